// The crash file the fatal-signal handler left, read at the next start (whatever is in the file by then):
// reading never throws, a crash read writes to a file that reads the same, and its report has one frame per
// address, the home folder shown as "~", and survives the scrub.
#include "TandroDesktop/crash/crash_handler.hpp"
#include "TandroDesktop/crash/crash_reporting.hpp"
#include "fuzz/support/target.hpp"

#include <cstdio>

using namespace tandro;

namespace {

std::string hexText(std::uintptr_t v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%jx", static_cast<std::uintmax_t>(v));
    return buffer;
}

// The file as the handler writes it.
std::string written(const CrashHandler::Crash& crash) {
    std::string out = "tandro-crash 1\nsignal " + std::to_string(crash.signal) + "\n";
    for (const auto frame : crash.frames)
        out += "frame " + hexText(frame) + "\n";
    out += "maps\n";
    for (const auto& m : crash.maps)
        out += hexText(m.begin).substr(2) + "-" + hexText(m.end).substr(2) + " r-xp " +
               hexText(m.offset).substr(2) + " 00:00 0 " + m.path + "\n";
    return out;
}

bool same(const CrashHandler::Crash& a, const CrashHandler::Crash& b) {
    if (a.signal != b.signal || a.frames != b.frames || a.maps.size() != b.maps.size())
        return false;
    for (std::size_t i = 0; i < a.maps.size(); ++i)
        if (a.maps[i].begin != b.maps[i].begin || a.maps[i].end != b.maps[i].end ||
            a.maps[i].offset != b.maps[i].offset || a.maps[i].path != b.maps[i].path)
            return false;
    return true;
}

} // namespace

TANDRO_FUZZ_TARGET(crash_file) {
    const auto crash = CrashHandler::parse(input);
    if (!crash)
        return;
    const auto again = CrashHandler::parse(written(*crash));
    fuzz::require(again && same(*again, *crash), "a crash written reads the same");

    const std::string home = "/home/fuzz";
    const CrashEvent event = CrashHandler::event(*crash, home);
    fuzz::require(event.exceptions.size() == 1 && event.exceptions[0].frames.size() == crash->frames.size(),
                  "one exception, one frame per address");
    fuzz::require(event.exceptions[0].type == CrashHandler::signalName(crash->signal),
                  "the exception is named after the signal");
    for (const auto& frame : event.exceptions[0].frames)
        fuzz::require(!frame.starts_with(home + "/"), "the home folder is shown as ~");
    const CrashEvent scrubbed = CrashReporting::scrub(event);
    fuzz::require(scrubbed.exceptions.size() == 1 &&
                      scrubbed.exceptions[0].frames.size() == crash->frames.size(),
                  "the scrub keeps every frame");
}
