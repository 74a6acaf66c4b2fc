/*
 * Works out the process's start as the system's boot time plus the clock ticks from boot to start,
 * both read from /proc. The two parsers take the file text as an argument, so they work without
 * /proc. A missing file, field or number gives none all the way up, never a partial result.
 */
#include "platform/live_system/process_start.hpp"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace tandro::platform {

namespace {

// Read to the end of the stream, because files in /proc report a size of 0.
std::optional<std::string> slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the digits at the front and ignores what follows, so "42\n" gives 42. No digits, a leading
// blank or a value too large for long long gives none.
std::optional<long long> number(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<long long> startTicksFromStat(std::string_view stat) {
    // The command name (field 2) is in parentheses and may hold blanks and parentheses: count after the last.
    const auto close = stat.rfind(')');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = stat.substr(close + 1);
    // The text after the parenthesis starts with field 3, and the counter is raised before it is
    // compared: in "7 (a) b) S 1", S is 3 and 1 is 4.
    int field = 2;
    while (!rest.empty()) {
        const auto start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(start);
        const auto end = rest.find(' ');
        const std::string_view token = rest.substr(0, end);
        if (++field == 22) {
            return number(token);
        }
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

std::optional<long long> bootTimeFromStat(std::string_view stat) {
    for (std::size_t at = 0; at < stat.size();) {
        const auto end = stat.find('\n', at);
        // The last line may lack a newline; npos as the length then takes the rest.
        const std::string_view line = stat.substr(at, end == std::string_view::npos ? end : end - at);
        if (line.starts_with("btime ")) {
            return number(line.substr(6));
        }
        if (end == std::string_view::npos) {
            break;
        }
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<rt::WallTime> processStartTime() {
    const auto self = slurp("/proc/self/stat");
    const auto system = slurp("/proc/stat");
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!self || !system || ticksPerSecond <= 0) {
        return std::nullopt;
    }
    const auto ticks = startTicksFromStat(*self);
    const auto boot = bootTimeFromStat(*system);
    if (!ticks || !boot) {
        return std::nullopt;
    }
    // With a boot time of 1000, 250 ticks and 100 ticks a second, this gives 1002.5.
    const double seconds = static_cast<double>(*boot) + static_cast<double>(*ticks) / ticksPerSecond;
    return rt::WallTime(rt::secs(seconds));
}

} // namespace tandro::platform
