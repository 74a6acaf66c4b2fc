/*
 * Classifies file names by prefix, ending or pattern, and extracts a capture time from names that
 * carry one. The date path finds the matching stretch with a regular expression, pulls the
 * integers out of it, applies the AM or PM marker, checks the ranges, and only then asks the
 * calendar for a time. The functions keep no state beyond their compiled patterns.
 */
#include "core/shot_names.hpp"

#include "base/text/regex.hpp"
#include "base/text/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace tandro {
namespace {

bool endsWithAny(std::string_view text, std::initializer_list<std::string_view> endings) {
    for (auto ending : endings) {
        if (text.ends_with(ending)) {
            return true;
        }
    }
    return false;
}

bool startsWithAny(std::string_view text, std::initializer_list<std::string_view> starts) {
    for (auto start : starts) {
        if (text.starts_with(start)) {
            return true;
        }
    }
    return false;
}

// Maximal runs of number characters, each read as a decimal integer; runs that do not read (digits of other
// scripts, values too large) are dropped.
std::vector<int> numbersIn(std::string_view text) {
    std::vector<int> numbers;
    std::string run;
    bool runReads = true;
    auto flush = [&] {
        // A run that overflows int fails in from_chars and adds nothing, which shifts later
        // numbers one place forward in the result.
        if (!run.empty() && runReads) {
            int value = 0;
            auto [end, error] = std::from_chars(run.data(), run.data() + run.size(), value);
            if (error == std::errc() && end == run.data() + run.size()) {
                numbers.push_back(value);
            }
        }
        run.clear();
        runReads = true;
    };
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        std::int32_t start = i;
        UChar32 c = 0;
        // Moves i past one whole code point. Malformed bytes give a negative c and end the run
        // like any other non-digit.
        U8_NEXT(text.data(), i, length, c);
        if (c >= 0 && u_isdigit(c)) {
            run.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
            // A digit of another script stays in the run but spoils it, so the whole run is
            // dropped and not split into two numbers.
            runReads = runReads && c >= '0' && c <= '9';
        } else {
            flush();
        }
    }
    // Text that ends in a digit has its last run still pending here.
    flush();
    return numbers;
}

bool isLeapYear(int year) {
    // 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Needs a month from 1 to 12; the caller tests the month earlier in its || chain, so
    // short-circuiting keeps the index in range.
    return month == 2 && isLeapYear(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

} // namespace

bool ShotNames::isSystemScreenshot(std::string_view name) {
    if (name.starts_with(".")) {
        return false;
    }
    const std::string lower = text::lowercased(name);
    // The prefixes include their trailing space, so "Screenshot.png" doesn't match while
    // "Screenshot 1.png" does.
    return endsWithAny(lower, {".png", ".jpg", ".jpeg", ".heic", ".tiff"}) &&
           startsWithAny(lower, {"screenshot ", "screen shot ", "cleanshot "});
}

bool ShotNames::isPhoneScreenshot(std::string_view name) {
    static const text::Regex pattern("^IMG_\\d{3,5}( \\d+)?\\.(PNG|png)$");
    return pattern.search(name);
}

bool ShotNames::isSystemRecording(std::string_view name) {
    const std::string lower = text::lowercased(name);
    // No space is required after the prefix here, so "Screen Recording.mov" matches.
    return lower.starts_with("screen recording") && endsWithAny(lower, {".mov", ".mp4"});
}

std::optional<WallTime> ShotNames::date(std::string_view name, const Calendar& calendar) {
    static const text::Regex pattern(
        "(\\d{4})-(\\d{2})-(\\d{2}) at (\\d{1,2})\\.(\\d{2})\\.(\\d{2})(\\s?[AaPp][Mm])?");
    auto match = pattern.firstMatch(name);
    if (!match) {
        return std::nullopt;
    }
    auto numbers = numbersIn(match->text);
    // Guards the six indexed reads below, since numbersIn may drop runs.
    if (numbers.size() < 6) {
        return std::nullopt;
    }
    int year = numbers[0], month = numbers[1], day = numbers[2];
    int hour = numbers[3], minute = numbers[4], second = numbers[5];
    const std::string lower = text::lowercased(match->text);
    // 9 PM becomes 21 and 12 PM stays 12; 12 AM becomes 0. An hour of 13 or more with a PM marker
    // is left as it is.
    if (lower.ends_with("pm") && hour < 12) {
        hour += 12;
    } else if (lower.ends_with("am") && hour == 12) {
        hour = 0;
    }
    // The calendar would roll month 13 into the next year; a name like that holds no date at all.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59) {
        return std::nullopt;
    }
    // Reached only with fields in range: 2024-02-29 gets here, 2023-02-29 does not.
    return calendar.date(year, month, day, hour, minute, second);
}

} // namespace tandro
