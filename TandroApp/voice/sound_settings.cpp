#include "TandroApp/voice/sound_settings.hpp"

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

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

void start(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return;
    // Reaped in the background, so the settings window may stay open as long as the person likes.
    std::thread([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
    }).detach();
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
