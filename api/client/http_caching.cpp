/*
 * Works out how long an HTTP answer may be reused and turns it into file bytes and back.
 * StoredAnswer::of boils the caching headers down to freshUntil, an absolute time in seconds since
 * 1970; revalidated merges in the headers of a 304 and runs of again, so both follow the same
 * rules. The parsing helpers take a string_view by reference and consume what they match from its
 * front. Dates, numbers and files that cannot be read yield none instead of an exception.
 */
#include "api/client/http_caching.hpp"

#include "base/json/codec.hpp"
#include "base/json/json.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace tandro::stored_answer {

// The head of a stored answer's file.
struct FileHeader {
    std::string name;
    std::string value;
};
// Written as the single JSON line of the file. fromFile accepts version 1 alone, so a change that
// old files do not fit needs a new number in both file and fromFile.
struct FileHead {
    std::int64_t version;
    std::int64_t freshUntil;
    bool mustRevalidate;
    std::vector<FileHeader> headers;
};
// Boost.Describe sees just the members listed here; one added to a struct must be added to its
// list too.
BOOST_DESCRIBE_STRUCT(FileHeader, (), (name, value))
BOOST_DESCRIBE_STRUCT(FileHead, (), (version, freshUntil, mustRevalidate, headers))

} // namespace tandro::stored_answer

TANDRO_JSON_CODEC(tandro::stored_answer::FileHead)

namespace tandro {

namespace {

using stored_answer::FileHead;

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void skipSpaces(std::string_view& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
}

/// A run of exactly `width` digits (any count when `width` is 0) taken off the front.
std::optional<std::int64_t> number(std::string_view& s, std::size_t width = 0) {
    std::size_t n = 0;
    while (n < s.size() && isDigit(s[n]))
        ++n;
    // The whole run of digits is measured first, so "1994" with width 2 is refused rather than
    // read as 19. At most 9 digits are accepted, which keeps the value far from overflow. On
    // failure s is left as it was.
    if (n == 0 || (width && n != width) || n > 9)
        return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < n; ++i)
        value = value * 10 + (s[i] - '0');
    s.remove_prefix(n);
    return value;
}

bool take(std::string_view& s, char c) {
    if (s.empty() || s.front() != c)
        return false;
    s.remove_prefix(1);
    return true;
}

// Matches the exact case ("Nov", not "nov") and returns 1 to 12; s is untouched when nothing
// matches.
std::optional<int> monthOf(std::string_view& s) {
    static constexpr std::array<std::string_view, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (s.size() < 3)
        return std::nullopt;
    for (int i = 0; i < 12; ++i)
        if (s.substr(0, 3) == months[static_cast<std::size_t>(i)]) {
            s.remove_prefix(3);
            return i + 1;
        }
    return std::nullopt;
}

/// "08:49:37" as seconds into the day.
std::optional<std::int64_t> timeOfDay(std::string_view& s) {
    const auto h = number(s, 2);
    if (!h || !take(s, ':'))
        return std::nullopt;
    const auto m = number(s, 2);
    if (!m || !take(s, ':'))
        return std::nullopt;
    const auto sec = number(s, 2);
    // Second 60 is allowed for leap seconds: "23:59:60" gives 86400, which instant turns into the
    // first second of the next day.
    if (!sec || *h > 23 || *m > 59 || *sec > 60)
        return std::nullopt;
    return *h * 3600 + *m * 60 + *sec;
}

// The month must be 1 to 12, as it indexes the table unchecked.
int daysInMonth(std::int64_t year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}

/// Days from 1970-01-01 to a day of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // The year is counted from March, which puts the leap day at its very end: January and
    // February belong to the year before. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306
    // and doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // (153 * k + 2) / 5 is the number of days before the k-th month after March: 0, 31, 61, 92 and
    // so on.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Takes the optional results of the parsers as they are, so callers need not check each one: a
// missing part, or a day the month does not have, gives none. The month is tested first because
// daysInMonth needs a real one.
std::optional<std::int64_t> instant(std::int64_t year, std::optional<int> month,
                                    std::optional<std::int64_t> day, std::optional<std::int64_t> seconds) {
    if (!month || !day || !seconds || *day < 1 || *day > daysInMonth(year, *month))
        return std::nullopt;
    return daysFromCivil(year, *month, static_cast<int>(*day)) * 86400 + *seconds;
}

/// A day of the proleptic Gregorian calendar and the seconds into it, of seconds since 1970.
struct Civil {
    std::int64_t year;
    int month;
    std::int64_t day;
    std::int64_t seconds;
};

Civil civilOf(std::int64_t at) {
    // Rounds down, as plain division rounds toward zero. For at = -1 the day is -1 and the seconds
    // are 86399: the last second of 1969-12-31.
    const std::int64_t days = at / 86400 - (at % 86400 < 0 ? 1 : 0);
    // Days from 0000-03-01, in eras of 400 years.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The inverse of daysFromCivil. The three corrections take out the leap days up to doe, so
    // that dividing by 365 does not run into the next year near the end of one.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day, at - days * 86400};
}

/// An IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT") of seconds since 1970.
std::string httpDate(std::int64_t at) {
    // Starts with Thursday, the weekday of 1970-01-01.
    static constexpr std::array<std::string_view, 7> weekdays{"Thu", "Fri", "Sat", "Sun",
                                                              "Mon", "Tue", "Wed"};
    static constexpr std::array<std::string_view, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto [year, month, day, seconds] = civilOf(at);
    const std::int64_t days = at / 86400 - (at % 86400 < 0 ? 1 : 0);
    const auto two = [](std::int64_t v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    // The remainder is negative for days before 1970, so 7 is added: day -1 becomes index 6, a
    // Wednesday.
    std::string out(weekdays[static_cast<std::size_t>((days % 7 + 7) % 7)]);
    out += ", " + two(day) + " " + std::string(months[static_cast<std::size_t>(month - 1)]) + " ";
    out += std::string(year < 1000 ? 4 - std::to_string(year).size() : 0, '0') + std::to_string(year);
    out += " " + two(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60) + " GMT";
    return out;
}

/// Skips the day's name and what follows it (", " or " "); false when no name is there.
bool skipDayName(std::string_view& s) {
    std::size_t n = 0;
    while (n < s.size() && ((s[n] >= 'A' && s[n] <= 'Z') || (s[n] >= 'a' && s[n] <= 'z')))
        ++n;
    // Any run of three or more letters passes, and the name is not compared with the date. The
    // separator stays in s: parseHttpDate tells the formats apart by whether a comma or a space
    // follows.
    if (n < 3)
        return false;
    s.remove_prefix(n);
    return true;
}

/// A directive of Cache-Control: its name, and its value without quotes.
struct Directive {
    std::string name;
    std::optional<std::string> value;
};

// Reads every Cache-Control header in order as if they were one list. Names come out in lower
// case, so callers can compare them directly. Each round of the loop consumes at least one
// character or ends the text, so malformed input cannot stall it.
std::vector<Directive> directivesOf(const HttpHeaders& headers) {
    std::vector<Directive> out;
    for (const auto& [name, value] : headers) {
        if (!sameWord(name, "Cache-Control"))
            continue;
        std::string_view s = value;
        while (!s.empty()) {
            skipSpaces(s);
            if (take(s, ','))
                continue;
            Directive d;
            while (!s.empty() && s.front() != '=' && s.front() != ',' && s.front() != ' ' &&
                   s.front() != '\t') {
                d.name += lower(s.front());
                s.remove_prefix(1);
            }
            skipSpaces(s);
            if (take(s, '=')) {
                skipSpaces(s);
                std::string v;
                // Inside quotes a comma is part of the value: x="a, b" is one directive. A
                // backslash makes the next character literal, and a missing closing quote lets the
                // value run to the end of the header.
                if (take(s, '"')) {
                    while (!s.empty() && s.front() != '"') {
                        if (s.front() == '\\' && s.size() > 1)
                            s.remove_prefix(1);
                        v += s.front();
                        s.remove_prefix(1);
                    }
                    (void)take(s, '"');
                } else {
                    while (!s.empty() && s.front() != ',' && s.front() != ' ' && s.front() != '\t') {
                        v += s.front();
                        s.remove_prefix(1);
                    }
                }
                d.value = std::move(v);
            }
            // Whatever else stands before the next comma belongs to no directive.
            while (!s.empty() && s.front() != ',')
                s.remove_prefix(1);
            if (!d.name.empty())
                out.push_back(std::move(d));
        }
    }
    return out;
}

/// Delta-seconds: digits, a value past 2^31 read as 2^31; none for anything else.
std::optional<std::int64_t> deltaSeconds(std::string_view text) {
    constexpr std::int64_t most = std::int64_t{1} << 31;
    if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        // Returning at the limit also prevents overflow, however many digits follow.
        if (value >= most)
            return most;
    }
    return value;
}

/// The headers that caching reads, kept with a stored answer.
constexpr std::array<std::string_view, 6> keptHeaders{"Cache-Control", "Expires", "Date",
                                                      "Age",           "ETag",    "Last-Modified"};

// Visible ASCII, spaces and tabs: what the caching headers are made of (a value of other bytes is not
// kept, so a file holds what the server sent and a request sends it back unchanged).
bool plain(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '\t' || (c >= ' ' && c <= '~'); });
}

// Headers outside keptHeaders, such as Content-Type, are dropped. Repeated headers all stay, in
// their order and with their own spelling.
HttpHeaders keptOf(const HttpHeaders& headers) {
    HttpHeaders out;
    for (const auto& header : headers)
        if (plain(header.second) &&
            std::any_of(keptHeaders.begin(), keptHeaders.end(),
                        [&](std::string_view name) { return sameWord(name, header.first); }))
            out.push_back(header);
    return out;
}

// The newline belongs to the mark, so the JSON head starts right after it.
constexpr std::string_view fileMark = "tandro stored answer\n";

} // namespace

// Reads the three date formats of HTTP. The time now matters for the two-digit years of RFC 850
// alone. Since s is a copy of the view, the caller's text is not consumed.
std::optional<std::int64_t> parseHttpDate(std::string_view s, std::int64_t now) {
    skipSpaces(s);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    if (!skipDayName(s))
        return std::nullopt;
    std::optional<std::int64_t> result;
    if (take(s, ',')) {
        skipSpaces(s);
        // A day that fails to parse is not refused at once; instant rejects it at the end along
        // with other missing parts.
        const auto day = number(s, 2);
        if (take(s, '-')) {
            // RFC 850: "06-Nov-94 08:49:37 GMT"; its two-digit year is the latest year ending so that lies
            // no more than 50 years after now (one more than 50 years ahead is in the past century).
            const auto month = monthOf(s);
            if (!month || !take(s, '-'))
                return std::nullopt;
            const auto year = number(s, 2);
            if (!year || !take(s, ' '))
                return std::nullopt;
            const auto seconds = timeOfDay(s);
            const auto [nowYear, nowMonth, nowDay, nowSeconds] = civilOf(now);
            const std::int64_t last = nowYear + 50;
            // Finds the latest year up to last with the same two final digits. With now in 2025
            // last is 2075: "94" gives 2075 - 81 = 1994 and "75" gives 2075 itself.
            const std::int64_t full = last - ((last - *year) % 100 + 100) % 100;
            // The same moment 50 years ahead, with the day cut to the month's length: from 29
            // February 2024 it is 28 February 2074. In 2025, a "75" date later in the year than
            // now passes this limit and becomes 1975.
            const auto limit = instant(
                last, nowMonth, std::min<std::int64_t>(nowDay, daysInMonth(last, nowMonth)), nowSeconds);
            result = instant(full, month, day, seconds);
            if (result && limit && *result > *limit)
                result = instant(full - 100, month, day, seconds);
        } else {
            // IMF-fixdate: "06 Nov 1994 08:49:37 GMT".
            if (!take(s, ' '))
                return std::nullopt;
            const auto month = monthOf(s);
            if (!take(s, ' '))
                return std::nullopt;
            const auto year = number(s, 4);
            if (!year || !take(s, ' '))
                return std::nullopt;
            const auto seconds = timeOfDay(s);
            result = instant(*year, month, day, seconds);
        }
        // Shared end of both comma formats: the rest must be exactly "GMT", so trailing text makes
        // the date unreadable.
        if (!take(s, ' ') || s != "GMT")
            return std::nullopt;
        return result;
    }
    // asctime: "Nov  6 08:49:37 1994".
    if (!take(s, ' '))
        return std::nullopt;
    const auto month = monthOf(s);
    if (!take(s, ' '))
        return std::nullopt;
    (void)take(s, ' ');
    // No width here, because asctime pads a one-digit day with a second space, which was taken
    // just above if present.
    const auto day = number(s);
    if (!day || *day > 31 || !take(s, ' '))
        return std::nullopt;
    const auto seconds = timeOfDay(s);
    if (!take(s, ' '))
        return std::nullopt;
    const auto year = number(s, 4);
    // This format names no zone and ends with the year; the time is read as UTC like the others.
    if (!year || !s.empty())
        return std::nullopt;
    return instant(*year, month, day, seconds);
}

// Gives none for no-store alone; unreadable headers merely shorten the fresh time. The status is
// not looked at. Example: max-age=600, a Date 100 seconds ago and Age 250 make the age 250, so
// freshUntil is now + 350.
std::optional<StoredAnswer> StoredAnswer::of(const HttpResponse& answer, std::int64_t now) {
    bool noCache = false;
    bool mustRevalidate = false;
    // The outer optional tells whether a max-age was seen, the inner one whether it was a number.
    // A broken max-age therefore still outranks Expires and Last-Modified. The first max-age wins
    // over later ones.
    std::optional<std::optional<std::int64_t>> maxAge;
    for (const auto& d : directivesOf(answer.headers)) {
        if (d.name == "no-store")
            return std::nullopt;
        if (d.name == "no-cache")
            noCache = true;
        else if (d.name == "must-revalidate")
            mustRevalidate = true;
        // "proxy-revalidate" and "s-maxage" bind shared caches only: this one is private.
        else if (d.name == "max-age" && !maxAge)
            maxAge = d.value ? deltaSeconds(*d.value) : std::nullopt;
    }
    const auto date = [&]() -> std::optional<std::int64_t> {
        if (auto header = answer.header("Date"))
            return parseHttpDate(*header, now);
        return std::nullopt;
    }();
    // Without a readable Date the answer counts as sent now, so its age then comes from the Age
    // header alone.
    const std::int64_t sent = date.value_or(now);
    std::int64_t lifetime = 0;
    if (maxAge) {
        // A max-age that is not a number makes the answer stale.
        lifetime = maxAge->value_or(0);
    } else if (auto expires = answer.header("Expires")) {
        // An Expires that is not a date ("0") means already expired.
        if (const auto at = parseHttpDate(*expires, now))
            lifetime = *at - sent;
    } else if (auto modified = answer.header("Last-Modified")) {
        // No stated lifetime: a tenth of the time since the last change, at most a day. A page
        // changed 50 hours before it was sent stays fresh for 5 hours; a change dated after
        // sending gives 0.
        if (const auto at = parseHttpDate(*modified, now))
            lifetime = std::clamp<std::int64_t>((sent - *at) / 10, 0, 86400);
    }
    // How old the answer already is: what the caches on the way say, or how long ago the server dated it.
    std::int64_t age = std::max<std::int64_t>(0, now - sent);
    if (auto header = answer.header("Age"))
        if (const auto said = deltaSeconds(*header))
            age = std::max(age, *said);
    StoredAnswer stored;
    stored.body = answer.body;
    stored.headers = keptOf(answer.headers);
    stored.mustRevalidate = mustRevalidate || noCache;
    // With no-cache there is no fresh time at all, whatever max-age says. Otherwise an age beyond
    // the lifetime is cut off at 0, so freshUntil never lies before now.
    stored.freshUntil = noCache ? now : now + std::max<std::int64_t>(0, lifetime - age);
    return stored;
}

// Call this when the server answered 304: the body stays and the headers and fresh time are
// renewed. A stored Cache-Control or ETag that the 304 does not repeat remains in force.
void StoredAnswer::revalidated(const HttpHeaders& fresh, std::int64_t now) {
    // The headers of the 304 replace the stored ones of the same names.
    HttpHeaders merged;
    const HttpHeaders given = keptOf(fresh);
    for (const auto& header : headers)
        if (std::none_of(given.begin(), given.end(),
                         [&](const auto& g) { return sameWord(g.first, header.first); }))
            merged.push_back(header);
    merged.insert(merged.end(), given.begin(), given.end());
    // An Age of the stored answer does not carry over to the one the server just vouched for, nor its Date:
    // a 304 without one is dated when it came (the recipient's clock).
    const auto given304 = [&](std::string_view name) {
        return std::any_of(given.begin(), given.end(),
                           [&](const auto& g) { return sameWord(g.first, name); });
    };
    if (!given304("Age"))
        removeHeader(merged, "Age");
    // With the old Date left in, the age would count from the first answer: max-age=60 with a Date
    // an hour old would be stale at once instead of fresh for another minute.
    if (!given304("Date")) {
        removeHeader(merged, "Date");
        merged.emplace_back("Date", httpDate(now));
    }
    // A stand-alone answer with no body, built just so that of can work out the new times from the
    // merged headers.
    HttpResponse again{200, merged, {}};
    if (auto next = of(again, now)) {
        freshUntil = next->freshUntil;
        mustRevalidate = next->mustRevalidate;
    } else {
        // of gave none, so the merged headers say no-store. The object cannot remove itself; it
        // stops being fresh now and mustRevalidate keeps its earlier value.
        freshUntil = now;
    }
    headers = std::move(merged);
}

std::optional<std::string> StoredAnswer::etag() const {
    return findHeader(headers, "ETag");
}

std::optional<std::string> StoredAnswer::lastModified() const {
    return findHeader(headers, "Last-Modified");
}

// Turns a request into a conditional one. Both conditions are sent when both are known; a server
// that understands If-None-Match ignores the date. With neither value usable, nothing is added and
// the request stays as it was.
void StoredAnswer::askWhetherItHolds(HttpRequest& request) const {
    if (auto tag = etag(); tag && !tag->empty() && isSafeHeaderValue(*tag))
        request.setHeader("If-None-Match", *tag);
    if (auto modified = lastModified(); modified && !modified->empty() && isSafeHeaderValue(*modified))
        request.setHeader("If-Modified-Since", *modified);
}

std::string StoredAnswer::file() const {
    FileHead head{1, freshUntil, mustRevalidate, {}};
    for (const auto& [name, value] : headers)
        head.headers.push_back({name, value});
    // The head must encode to one line, since fromFile ends it at the first newline. The body goes
    // last and unescaped, so it may hold any bytes, newlines included.
    return std::string(fileMark) + json::encode(head) + "\n" + body;
}

// Any mismatch gives none, so a caller can treat a damaged or foreign file like an absent one.
std::optional<StoredAnswer> StoredAnswer::fromFile(std::string_view bytes) {
    if (!bytes.starts_with(fileMark))
        return std::nullopt;
    bytes.remove_prefix(fileMark.size());
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    FileHead head;
    try {
        // decode throws on broken JSON or members that do not fit; the exception stops here.
        head = json::decode<FileHead>(bytes.substr(0, end));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (head.version != 1)
        return std::nullopt;
    StoredAnswer stored;
    stored.freshUntil = head.freshUntil;
    stored.mustRevalidate = head.mustRevalidate;
    for (auto& h : head.headers) {
        // Checked again although keptOf filtered the values before writing, because the file may
        // have changed since. One bad header discards the whole answer, as its caching rules could
        // no longer be relied on.
        if (!plain(h.name) || !plain(h.value))
            return std::nullopt;
        stored.headers.emplace_back(std::move(h.name), std::move(h.value));
    }
    // Everything after the head's newline is the body; none at all gives an empty one.
    stored.body = std::string(bytes.substr(end + 1));
    return stored;
}

} // namespace tandro
