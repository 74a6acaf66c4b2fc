#include "base/time/day.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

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

std::optional<Day> read(std::string_view text) {
    std::vector<std::int64_t> numbers;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t dash = std::min(text.find('-', from), text.size());
        std::string_view piece = text.substr(from, dash - from);
        from = dash + 1;
        // A decimal integer: an optional plus sign, then digits, as many as there are; past any year, month
        // or day a text names, its value is held (so a long piece is still one of the numbers counted).
        if (!piece.empty() && piece.front() == '+')
            piece.remove_prefix(1);
        if (piece.empty())
            continue;
        constexpr std::int64_t held = 1'000'000;
        std::int64_t value = 0;
        bool number = true;
        for (const char c : piece) {
            if (c < '0' || c > '9') {
                number = false;
                break;
            }
            value = std::min(held, value * 10 + (c - '0'));
        }
        if (number)
            numbers.push_back(value);
    }
    // Years beyond what a calendar day holds are no day, not a wrapped one.
    if (numbers.size() != 3 || numbers[0] > 9999 || numbers[1] > 12 || numbers[2] > 31)
        return std::nullopt;
    return make(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]), static_cast<int>(numbers[2]));
}

std::string format(Day day) {
    const std::chrono::year_month_day date(day);
    const int year = static_cast<int>(date.year());
    char out[32];
    // A year before 0 takes the minus sign (U+2212) rather than a hyphen, which `read` drops as a separator:
    // so it reads as no day, never as the year after 0 with its digits.
    const int n = std::snprintf(out, sizeof out,
                                year >= 0 && year <= 9999 ? "%04d-%02u-%02u"
                                : year > 0                ? "+%04d-%02u-%02u"
                                                          : "\u2212%04d-%02u-%02u",
                                year < 0 ? -year : year, static_cast<unsigned>(date.month()),
                                static_cast<unsigned>(date.day()));
    return std::string(out, static_cast<std::size_t>(n));
}

} // namespace tandro::calendar_day
