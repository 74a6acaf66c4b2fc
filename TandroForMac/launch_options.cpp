/*
 * Picks the program's own flags out of the argument list, each looked up separately, so their
 * order does not matter.
 */
#include "TandroForMac/launch_options.hpp"

#include <algorithm>

namespace tandro {

namespace {

// {"tandro", "-TandroAppearance", "dark"} gives "dark"; a flag that is missing or comes last gives
// nothing.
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
    o.signIn = after(arguments, "-TandroSignIn");
    return o;
}

} // namespace tandro
