#include "base/time/day.hpp"

#include <cstdio>

namespace tandro::calendar_day {

namespace {

bool digits(std::string_view text, std::size_t from, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

std::optional<Day> make(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok())
        return std::nullopt;
    return Day(date);
}

std::optional<Day> parse(std::string_view text) {
    int year = 0, month = 0, day = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(text, 0, 4, year) ||
        !digits(text, 5, 2, month) || !digits(text, 8, 2, day))
        return std::nullopt;
    return make(year, month, day);
}

std::optional<Day> leading(std::string_view text) {
    if (text.size() > 10 && (text[10] == 'T' || text[10] == 't'))
        text = text.substr(0, 10);
    return parse(text);
}

std::string format(Day day) {
    const std::chrono::year_month_day date(day);
    const int year = static_cast<int>(date.year());
    char out[32];
    const int n =
        std::snprintf(out, sizeof out, year >= 0 && year <= 9999 ? "%04d-%02u-%02u" : "%+05d-%02u-%02u", year,
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return std::string(out, static_cast<std::size_t>(n));
}

} // namespace tandro::calendar_day
