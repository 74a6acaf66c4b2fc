#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

// What the launch arguments ask of the desktop program itself.
struct LaunchOptions {
    // Write a picture of the main window here once it shows, then quit (for machines without a display).
    std::optional<std::string> screenshot;
    // "light" or "dark" forces the appearance; anything else follows the desktop.
    std::optional<std::string> appearance;
    // "-TandroHangAlert <name>": this process only shows the restart offer of a stuck instance.
    std::optional<std::string> hangAlert;
    // With it, "-TandroHangAlertQuiet": the stuck instance did not have the keyboard.
    bool hangAlertQuiet = false;
    // "-TandroRelaunchAfter <pid>": a restart; wait for that process to end first.
    std::optional<int> relaunchAfter;
    // Started by the desktop's autostart entry as the person logs in, not by the person.
    bool atLogin = false;

    // The value after the first occurrence of each flag ("-TandroScreenshot", "-TandroAppearance", ...).
    static LaunchOptions parse(const std::vector<std::string>& arguments);

    // Opens the quick Ask over the current app: a later start hands it to the running program, as it does
    // links and files. Takes no value.
    static constexpr std::string_view askOption = "--ask";
    // What a later start that hands nothing else over sends: the person started the program again (the
    // desktop's menu, a launcher) and expects its main window in front. Not read from a command line.
    static constexpr std::string_view showOption = "--show";
    // What a later start adds to what it hands over, with the launch token the desktop started it with
    // ("--launch-token=" and the token), for the window the running program brings forward. Not read from a
    // command line.
    static constexpr std::string_view launchTokenItem = "--launch-token=";
    // What the autostart entry starts the program with: a start nobody asked for just then, whose windows
    // leave the keyboard where the person has it. Takes no value.
    static constexpr std::string_view atLoginOption = "--at-login";
    // The command a desktop shortcut runs to open Ask, as it can be pasted into the desktop's keyboard
    // settings: the program's name where `searchPath` (as $PATH) finds this very program, else its full path,
    // quoted for the shell's word rules when it needs to be.
    static std::string askCommand(const std::filesystem::path& program, std::string_view searchPath);
};

} // namespace tandro
