#include "TandroApp/voice/sound_settings.hpp"

#include "base/error.hpp"
#include "platform/process/program_start.hpp"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace tandro {

namespace {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (dir.empty())
            continue;
        const std::filesystem::path candidate = std::filesystem::path(dir) / program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// The person's sound settings, in a session of their own; reaped in the background, so the settings window
// may stay open as long as the person likes.
void start(const std::vector<std::string>& command) {
    try {
        platform::reapWhenEnded(platform::startProgram(
            command.front(), {command.begin() + 1, command.end()},
            {.lookup = platform::ProgramLookup::path, .group = platform::ProgramGroup::ownSession}));
    } catch (const Error&) {
        // It did not start: there is nothing more to do.
    }
}

} // namespace

std::optional<std::vector<std::string>>
soundSettingsCommand(const std::function<bool(const std::string& program)>& find) {
    static const std::vector<std::vector<std::string>> candidates{
        {"gnome-control-center", "sound"},
        {"pavucontrol"},
        {"kcmshell6", "kcm_pulseaudio"},
        {"kcmshell5", "kcm_pulseaudio"},
    };
    for (const auto& command : candidates)
        if (find ? find(command.front()) : onPath(command.front()))
            return command;
    return std::nullopt;
}

std::function<void()> soundSettingsOpener() {
    static const std::optional<std::vector<std::string>> command = soundSettingsCommand();
    if (!command)
        return {};
    return [] { start(*command); };
}

} // namespace tandro
