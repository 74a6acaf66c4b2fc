#include "TandroDesktop/launch_options.hpp"

#include <algorithm>
#include <charconv>

namespace tandro {

namespace {

std::optional<std::string> after(const std::vector<std::string>& args, const std::string& flag) {
    auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end() || std::next(it) == args.end())
        return std::nullopt;
    return *std::next(it);
}

} // namespace

LaunchOptions LaunchOptions::parse(const std::vector<std::string>& arguments) {
    LaunchOptions o;
    o.screenshot = after(arguments, "-TandroScreenshot");
    o.appearance = after(arguments, "-TandroAppearance");
    o.hangAlert = after(arguments, "-TandroHangAlert");
    if (auto pid = after(arguments, "-TandroRelaunchAfter")) {
        int value = 0;
        const auto [end, ec] = std::from_chars(pid->data(), pid->data() + pid->size(), value);
        if (ec == std::errc() && end == pid->data() + pid->size() && value > 0)
            o.relaunchAfter = value;
    }
    return o;
}

} // namespace tandro
