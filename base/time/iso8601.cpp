/*
 * Converts between internet date-time text and nanosecond instants. Parsing moves a small cursor
 * over the text from left to right, gathers the fields, and checks their ranges before any of them
 * enters calendar arithmetic. The local time less its offset is then held against the
 * representable range in whole seconds, and the fraction is added last. Formatting goes the other
 * way, splitting an instant into a UTC day and a time of day.
 */
#include "base/time/iso8601.hpp"

#include <cstdio>

namespace tandro::iso8601 {

namespace {

using namespace std::chrono;

class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    bool done() const { return i_ == s_.size(); }
    bool peek(char c) const { return i_ < s_.size() && s_[i_] == c; }
    bool digitNext() const { return i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9'; }

    bool literal(char c) {
        if (!peek(c)) {
            return false;
        }
        ++i_;
        return true;
    }
    // A failed `literal` consumes nothing, so the second try sees the same character.
    bool either(char a, char b) { return literal(a) || literal(b); }

    // Exactly `width` digits.
    bool number(int width, int& out) {
        // On failure the digits already read stay consumed, so a caller must give up rather than
        // try another form from here.
        out = 0;
        for (int k = 0; k < width; ++k) {
            if (!digitNext()) {
                return false;
            }
            out = out * 10 + (s_[i_++] - '0');
        }
        return true;
    }

    // Does not check for the end: call it only after `peek` or `digitNext` has said yes.
    char next() { return s_[i_++]; }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

} // namespace

std::optional<WallTime> parse(std::string_view text) {
    Reader r(text);
    int year, month, day, hour, minute, second;
    if (!r.number(4, year) || !r.literal('-') || !r.number(2, month) || !r.literal('-') ||
        !r.number(2, day) || !r.either('T', 't') || !r.number(2, hour) || !r.literal(':') ||
        !r.number(2, minute) || !r.literal(':') || !r.number(2, second)) {
        return std::nullopt;
    }
    nanoseconds fraction{0};
    if (r.literal('.')) {
        if (!r.digitNext()) {
            return std::nullopt;
        }
        // The first digit counts 100,000,000 ns, so ".25" gives 200,000,000 + 50,000,000. After
        // nine digits the scale is 0, and further ones are consumed without adding anything.
        long long scale = 100'000'000;
        while (r.digitNext()) {
            const int digit = r.next() - '0';
            fraction += nanoseconds(digit * scale);
            scale /= 10;
        }
    }
    int offsetMinutes = 0;
    if (!r.either('Z', 'z')) {
        if (!r.peek('+') && !r.peek('-')) {
            return std::nullopt;
        }
        const int sign = r.next() == '-' ? -1 : 1;
        int oh, om;
        if (!r.number(2, oh)) {
            return std::nullopt;
        }
        // The result is ignored because the colon is optional.
        r.literal(':');
        if (!r.number(2, om) || oh > 23 || om > 59) {
            return std::nullopt;
        }
        // The sign covers hours and minutes alike: "-03:30" is -210.
        offsetMinutes = sign * (oh * 60 + om);
    }
    if (!r.done()) {
        return std::nullopt;
    }
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    // A second of 60 is refused, so a leap second does not parse.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    const auto local = sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
    // An offset east of UTC is ahead of it, so it is subtracted: 09:30 at +02:00 is 07:30 UTC.
    const sys_seconds instant = local - minutes(offsetMinutes);
    // Nanosecond instants span about 1678 to 2261; anything outside would overflow.
    const auto earliest = ceil<seconds>(WallTime::min().time_since_epoch());
    // One second is kept free at the top, so that adding a fraction of up to 999,999,999 ns cannot
    // overflow.
    const auto latest = floor<seconds>(WallTime::max().time_since_epoch()) - seconds(1);
    if (instant.time_since_epoch() < earliest || instant.time_since_epoch() > latest) {
        return std::nullopt;
    }
    return WallTime(instant) + fraction;
}

std::string format(WallTime time, Fraction fraction) {
    // Floor, not truncation towards zero, keeps the time of day from going negative before 1970:
    // one nanosecond before the epoch is 1969-12-31 at 23:59:59.999.
    const auto ms = floor<milliseconds>(time);
    const auto day = floor<days>(ms);
    const year_month_day date(day);
    const hh_mm_ss clock(ms - day);
    char buffer[48];
    int n =
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                      static_cast<int>(clock.seconds().count()));
    if (fraction == Fraction::milliseconds) {
        // Writing starts at `n`, over the terminating null of the first part.
        n += std::snprintf(buffer + n, sizeof buffer - static_cast<std::size_t>(n), ".%03d",
                           static_cast<int>(clock.subseconds().count()));
    }
    return std::string(buffer, static_cast<std::size_t>(n)) + "Z";
}

} // namespace tandro::iso8601
