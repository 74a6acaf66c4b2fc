// Launch arguments (any program can start the client with any): the value after a flag is the one after its
// first occurrence, the launch mode is one of the three names only in a development build, and the program's
// own options follow the same rule, with a restart's process id a positive number written in digits.
#include "TandroApp/session/launch.hpp"
#include "TandroDesktop/launch_options.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

#include <algorithm>
#include <array>
#include <cctype>

using namespace tandro;

namespace {

// What the rule says the value after `flag` is, walking the arguments.
std::optional<std::string> expected(std::string_view flag, const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (arguments[i] == flag)
            return i + 1 < arguments.size() ? std::optional<std::string>(arguments[i + 1]) : std::nullopt;
    return std::nullopt;
}

} // namespace

TANDRO_FUZZ_TARGET(launch_arguments) {
    static const std::array<std::string_view, 6> flags{"-TandroLaunch",     "-TandroOpen",
                                                       "-TandroScreenshot", "-TandroAppearance",
                                                       "-TandroHangAlert",  "-TandroRelaunchAfter"};
    fuzz::Input in(input);
    std::vector<std::string> arguments;
    while (!in.empty() && arguments.size() < 64) {
        // A byte from 1 to 6 stands for one of the known flags, so that the fuzzer finds them.
        const std::string_view field = in.field();
        const auto byte = field.size() == 1 ? static_cast<unsigned char>(field[0]) : 0u;
        if (byte >= 1 && byte <= flags.size())
            arguments.emplace_back(flags[byte - 1]);
        else
            arguments.emplace_back(field);
    }

    for (const auto flag : flags)
        fuzz::require(Launch::value(flag, arguments) == expected(flag, arguments),
                      "the value after a flag is the one after its first occurrence");
    if (!arguments.empty())
        fuzz::require(Launch::value(arguments.front(), arguments) == expected(arguments.front(), arguments),
                      "any argument works as a flag");

    AppEnvironment release;
    release.isDev = false;
    fuzz::require(Launch::mode(release, arguments) == Launch::Mode::normal,
                  "a release build starts normally");
    AppEnvironment dev;
    dev.isDev = true;
    const auto named = expected("-TandroLaunch", arguments);
    const auto mode = Launch::mode(dev, arguments);
    fuzz::require(mode == (named == "signedIn" ? Launch::Mode::signedIn
                           : named == "demo"   ? Launch::Mode::demo
                           : named == "freeze" ? Launch::Mode::freeze
                                               : Launch::Mode::normal),
                  "a launch mode is one of three exact names");

    const auto options = LaunchOptions::parse(arguments);
    fuzz::require(options.screenshot == expected("-TandroScreenshot", arguments) &&
                      options.appearance == expected("-TandroAppearance", arguments) &&
                      options.hangAlert == expected("-TandroHangAlert", arguments),
                  "each option is the value after its flag");
    const auto pid = expected("-TandroRelaunchAfter", arguments);
    if (options.relaunchAfter) {
        fuzz::require(*options.relaunchAfter > 0, "a restart waits for a positive process id");
        fuzz::require(
            pid && !pid->empty() &&
                std::all_of(pid->begin(), pid->end(), [](unsigned char c) { return std::isdigit(c); }),
            "a process id is written in digits only");
        const std::string digits = std::to_string(*options.relaunchAfter);
        fuzz::require(pid->size() >= digits.size() && pid->ends_with(digits) &&
                          std::all_of(pid->begin(), pid->end() - static_cast<std::ptrdiff_t>(digits.size()),
                                      [](char c) { return c == '0'; }),
                      "the process id is the number written");
    } else if (pid && !pid->empty() && pid->size() < 10 &&
               std::all_of(pid->begin(), pid->end(), [](unsigned char c) { return std::isdigit(c); })) {
        fuzz::require(std::all_of(pid->begin(), pid->end(), [](char c) { return c == '0'; }),
                      "a positive process id in digits is taken");
    }
}
