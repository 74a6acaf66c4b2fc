#include "TandroDesktop/launch_options.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

namespace tandro {

namespace {

std::optional<std::string> after(const std::vector<std::string>& args, const std::string& flag) {
    auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end() || std::next(it) == args.end())
        return std::nullopt;
    return *std::next(it);
}

// Desktops split a shortcut's command into words as a shell does: a word with anything else in it is quoted.
std::string shellWord(const std::string& word) {
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
    });
    if (plain)
        return word;
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

std::string LaunchOptions::askCommand(const std::filesystem::path& program, std::string_view searchPath) {
    const std::string name = program.filename().string();
    std::string_view rest = searchPath;
    while (!name.empty()) {
        const auto colon = rest.find(':');
        const std::filesystem::path dir(std::string(rest.substr(0, colon)));
        std::error_code ec;
        // A relative entry would depend on the folder the desktop starts the command in.
        if (dir.is_absolute() && std::filesystem::equivalent(dir / name, program, ec))
            return shellWord(name) + " " + std::string(askOption);
        // The first program of that name on the path is the one the command would start.
        if (dir.is_absolute() && std::filesystem::exists(dir / name, ec))
            break;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return shellWord(program.string()) + " " + std::string(askOption);
}

LaunchOptions LaunchOptions::parse(const std::vector<std::string>& arguments) {
    LaunchOptions o;
    o.screenshot = after(arguments, "-TandroScreenshot");
    o.appearance = after(arguments, "-TandroAppearance");
    o.hangAlert = after(arguments, "-TandroHangAlert");
    o.hangAlertQuiet =
        std::find(arguments.begin(), arguments.end(), "-TandroHangAlertQuiet") != arguments.end();
    if (auto pid = after(arguments, "-TandroRelaunchAfter")) {
        int value = 0;
        const auto [end, ec] = std::from_chars(pid->data(), pid->data() + pid->size(), value);
        if (ec == std::errc() && end == pid->data() + pid->size() && value > 0)
            o.relaunchAfter = value;
    }
    o.atLogin = std::find(arguments.begin(), arguments.end(), atLoginOption) != arguments.end();
    return o;
}

} // namespace tandro
