#pragma once

#include "TandroDesktop/crash/crash_event.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// The fatal-signal handler. `install` opens the crash file once (mode 0600) and sets the handler on an
/// alternate stack; on a crash the handler writes the signal, the raw return addresses and the process's
/// memory map into that file with plain system calls (no allocation, no locks), then lets the signal end
/// the process as it would have. The next start reads the file back with `read`.
class CrashHandler {
public:
    /// The contents of a crash file.
    struct Crash {
        int signal = 0;
        std::vector<std::uintptr_t> frames;
        struct Mapping {
            std::uintptr_t begin = 0;
            std::uintptr_t end = 0;
            std::uintptr_t offset = 0;
            std::string path;
        };
        std::vector<Mapping> maps;
    };

    /// Installs the handler writing to `file` (replaced). False when the file cannot be opened.
    static bool install(const std::filesystem::path& file);
    /// Reads and parses a crash file; none when it is missing, empty or not a crash file.
    static std::optional<Crash> read(const std::filesystem::path& file);
    /// Parses the text of a crash file.
    static std::optional<Crash> parse(std::string_view text);

    /// The report of a crash: one exception named after the signal, its frames as "<module>+0x<offset>"
    /// with the home folder shown as "~"; not yet scrubbed.
    static CrashEvent event(const Crash& crash, const std::string& home);
    /// "SIGSEGV" and the like; "signal <n>" for others.
    static std::string signalName(int signal);
};

} // namespace tandro
