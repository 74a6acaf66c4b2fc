#include "device/bridges/device_format.hpp"

#include "base/text/date_formatter.hpp"
#include "base/text/unicode.hpp"
#include "base/time/calendar.hpp"
#include "base/time/iso8601.hpp"
#include "base/time/time_zone.hpp"

#include <cctype>

namespace tandro::device::DeviceFormat {

namespace {

// Built once, on first use from any thread, and never changed.
const text::DateFormatter& dayFormatter() {
    static const text::DateFormatter formatter =
        text::DateFormatter::fromPattern("yyyy-MM-dd", text::Locale("en_CA"), systemTimeZoneId());
    return formatter;
}

const text::DateFormatter& stampFormatter() {
    static const text::DateFormatter formatter =
        text::DateFormatter::fromPattern("yyyy-MM-dd HH:mm", text::Locale("en_CA"), systemTimeZoneId());
    return formatter;
}

const Calendar& localCalendar() {
    static const Calendar calendar(systemTimeZoneId());
    return calendar;
}

/// "yyyy-MM-dd" strictly: four digits, then one or two for the month and the day, in range.
std::optional<WallTime> parseDay(std::string_view text) {
    auto number = [&](std::size_t& at, std::size_t least, std::size_t most) -> std::optional<int> {
        std::size_t digits = 0;
        int value = 0;
        while (at < text.size() && digits < most && std::isdigit(static_cast<unsigned char>(text[at]))) {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits < least)
            return std::nullopt;
        return value;
    };
    std::size_t at = 0;
    const auto year = number(at, 4, 4);
    if (!year || at >= text.size() || text[at++] != '-')
        return std::nullopt;
    const auto month = number(at, 1, 2);
    if (!month || at >= text.size() || text[at++] != '-')
        return std::nullopt;
    const auto day = number(at, 1, 2);
    if (!day || at != text.size() || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    const auto midnight = localCalendar().date(*year, *month, *day);
    if (!midnight || localCalendar().components(*midnight).day != *day)
        return std::nullopt;
    return midnight;
}

} // namespace

std::string iso(WallTime time) {
    return iso8601::format(time, iso8601::Fraction::none);
}

std::string isoFractional(WallTime time) {
    return iso8601::format(time, iso8601::Fraction::milliseconds);
}

std::string day(WallTime time) {
    return dayFormatter().format(time);
}

std::string stamp(WallTime time) {
    return stampFormatter().format(time);
}

std::optional<WallTime> date(const std::optional<std::string>& text) {
    if (!text || text->empty())
        return std::nullopt;
    if (auto parsed = iso8601::parse(*text))
        return parsed;
    return parseDay(text::graphemePrefix(*text, 10));
}

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\r')
            out += ' ';
        else if (c == '\n')
            out += " \u23CE ";
        else
            out += c;
    }
    return out;
}

std::string clip(std::string_view text, std::size_t max) {
    if (text::graphemeCount(text) <= max)
        return std::string(text);
    return text::graphemePrefix(text, max) + "\u2026";
}

} // namespace tandro::device::DeviceFormat
