#pragma once
// The configuration of the tests' own session buses (dbus-daemon --config-file=…): a session bus's, that
// starts only the machine's services a test names, from a folder of its own. A plain --session bus starts
// every service the machine has: its desktop portal, notification daemon or keyring would answer a test for
// the machine (the portal with the machine's settings, not the test's).

#include "tests/base/temp_dir.hpp"

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace tandro::test {

// The folders where a machine keeps the services its session buses start.
inline const std::vector<std::filesystem::path>& machineServiceFolders() {
    static const std::vector<std::filesystem::path> folders{"/usr/share/dbus-1/services",
                                                            "/usr/local/share/dbus-1/services"};
    return folders;
}

// Whether the machine has the service of that bus name ("org.a11y.Bus").
inline bool machineHasService(const std::string& name) {
    for (const auto& folder : machineServiceFolders())
        if (std::filesystem::exists(folder / (name + ".service")))
            return true;
    return false;
}

// The configuration file, written in `own`, of a session bus that starts only the services of `folder`.
inline std::string sessionBusConfigurationFor(const std::filesystem::path& own,
                                              const std::filesystem::path& folder) {
    const std::filesystem::path config = own / "session.conf";
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <keep_umask/>\n"
           "  <listen>unix:tmpdir=/tmp</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <servicedir>"
        << folder.string()
        << "</servicedir>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
    return config.string();
}

// The configuration file of a session bus that starts only `services` (bus names, such as "org.a11y.Bus",
// as the machine has them), kept for the test program's run.
inline std::string sessionBusConfiguration(const std::vector<std::string>& services = {}) {
    static TempDir dir;
    static std::map<std::vector<std::string>, std::string> made;
    if (const auto found = made.find(services); found != made.end())
        return found->second;
    const std::filesystem::path own = dir.path() / std::to_string(made.size());
    const std::filesystem::path folder = own / "services";
    std::filesystem::create_directories(folder);
    std::error_code ec;
    for (const auto& name : services)
        for (const auto& machine : machineServiceFolders())
            if (const auto file = machine / (name + ".service");
                std::filesystem::exists(file) && !std::filesystem::exists(folder / file.filename()))
                std::filesystem::copy_file(file, folder / file.filename(), ec);
    return made[services] = sessionBusConfigurationFor(own, folder);
}

// A runtime folder (XDG_RUNTIME_DIR) of its own for a test's session bus and the services it starts, kept
// for the test program's run. The accessibility bus's launcher names its socket by the runtime folder (or,
// without one, the home's cache folder) alone: a second bus on the same folder takes the first one's socket
// and removes it as it ends, and a desktop's own would be taken too.
inline std::string busRuntimeFolder() {
    static std::deque<TempDir> folders;
    return folders.emplace_back().path().string();
}

} // namespace tandro::test
