/*
 * Turns a host's time-zone descriptions, the text of a rule and the bytes of a compiled zone file,
 * into plain structs, writes a rule back as text, and looks up a zone's region in a table. Two
 * small cursors, one over text and one over bytes, consume a view from its front, so their reads
 * must follow the order of the fields and the viewed data must outlive them. Any malformed part
 * makes the whole parse nullopt, except the rule at a zone file's end, which is simply left out.
 * Rule text counts offsets west of UTC and the structs count them east, so the sign flips once on
 * reading and once on writing.
 */
#include "base/time/zone_rules.hpp"

#include <algorithm>
#include <cstring>

namespace tandro {

namespace {

using Change = PosixZoneRule::Change;

// Plain ASCII comparison, so the result does not depend on the C locale and negative char values
// are fine.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/// Reads the text from its front, as the C library does.
class Reader {
public:
    explicit Reader(std::string_view text) : rest_(text) {}

    bool done() const { return rest_.empty(); }
    // Consumes the character only when it matches, so a call doubles as the test for an optional
    // separator.
    bool take(char c) {
        if (rest_.empty() || rest_.front() != c)
            return false;
        rest_.remove_prefix(1);
        return true;
    }
    // The end of the text and a NUL within it look alike here; done() tells them apart.
    char peek() const { return rest_.empty() ? '\0' : rest_.front(); }

    /// Three or more letters, or "<...>" of letters, digits, '+' and '-' (three or more inside).
    std::optional<std::string> name() {
        size_t n = 0;
        if (take('<')) {
            while (n < rest_.size() &&
                   (isAlpha(rest_[n]) || isDigit(rest_[n]) || rest_[n] == '+' || rest_[n] == '-'))
                ++n;
            // The length test comes before the character test, so a name with no closing bracket
            // never indexes past the end.
            if (n < 3 || n >= rest_.size() || rest_[n] != '>')
                return std::nullopt;
            std::string out(rest_.substr(0, n));
            // Drops the closing bracket too; "<+03>" yields "+03", and nameText puts the brackets
            // back.
            rest_.remove_prefix(n + 1);
            return out;
        }
        // Stops at the first non-letter, so "JST-9" gives "JST" and leaves "-9" for clock().
        while (n < rest_.size() && isAlpha(rest_[n]))
            ++n;
        if (n < 3)
            return std::nullopt;
        std::string out(rest_.substr(0, n));
        rest_.remove_prefix(n);
        return out;
    }

    /// A number of all the digits that follow, as the C library reads it ("001" is 1), none above `most`:
    /// digits left for the next field would read as something else there.
    std::optional<int> number(int most) {
        size_t n = 0;
        int value = 0;
        while (n < rest_.size() && isDigit(rest_[n])) {
            // The limit is checked after each digit, so a long run of digits is refused before the
            // int can overflow. With a limit of 24, "25" fails at its second digit.
            value = value * 10 + (rest_[n++] - '0');
            if (value > most)
                return std::nullopt;
        }
        if (n == 0)
            return std::nullopt;
        rest_.remove_prefix(n);
        return value;
    }

    /// [+-]hh[:mm[:ss]] in seconds, hours up to `hours`.
    std::optional<std::int32_t> clock(int hours) {
        // The comma expression consumes an optional '+' and still yields 1.
        const int sign = take('-') ? -1 : (take('+'), 1);
        const auto h = number(hours);
        if (!h)
            return std::nullopt;
        int m = 0, s = 0;
        if (take(':')) {
            const auto mm = number(59);
            if (!mm)
                return std::nullopt;
            m = *mm;
            if (take(':')) {
                const auto ss = number(59);
                if (!ss)
                    return std::nullopt;
                s = *ss;
            }
        }
        // The sign covers minutes and seconds as well: "-3:30" is -(10800 + 1800) = -12600.
        return sign * (*h * 3600 + m * 60 + s);
    }

    // The first character picks the kind, and a bare number falls to the last branch. "J0" is
    // refused because that form counts from 1, while "0" is a valid day of the other.
    std::optional<Change> change() {
        Change out;
        if (take('J')) {
            out.kind = Change::Kind::julian;
            const auto day = number(365);
            if (!day || *day < 1)
                return std::nullopt;
            out.day = *day;
        } else if (take('M')) {
            out.kind = Change::Kind::monthWeekDay;
            const auto month = number(12);
            if (!month || *month < 1 || !take('.'))
                return std::nullopt;
            const auto week = number(5);
            if (!week || *week < 1 || !take('.'))
                return std::nullopt;
            const auto day = number(6);
            if (!day)
                return std::nullopt;
            out.month = *month;
            out.week = *week;
            out.day = *day;
        } else {
            out.kind = Change::Kind::dayOfYear;
            const auto day = number(365);
            if (!day)
                return std::nullopt;
            out.day = *day;
        }
        // Without a "/time" the default of Change stands, two in the morning.
        if (take('/')) {
            const auto time = clock(167);
            if (!time)
                return std::nullopt;
            out.time = *time;
        }
        return out;
    }

private:
    std::string_view rest_;
};

// The inverse of Reader::clock. The sign is written first and the magnitude split afterwards,
// since -1800 / 3600 is 0 and would lose it: -1800 gives "-0:30", 12600 gives "3:30".
std::string clockText(std::int32_t seconds, bool signAlways) {
    std::string out = seconds < 0 ? "-" : (signAlways ? "+" : "");
    const std::int32_t s = seconds < 0 ? -seconds : seconds;
    out += std::to_string(s / 3600);
    if (s % 3600) {
        const auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
        out += ":" + two(s / 60 % 60);
        if (s % 60)
            out += ":" + two(s % 60);
    }
    return out;
}

// A name holding a digit or a sign needs brackets, or Reader::name would stop at that character
// when reading it back.
std::string nameText(const std::string& name) {
    return std::all_of(name.begin(), name.end(), isAlpha) ? name : "<" + name + ">";
}

std::string changeText(const Change& c) {
    std::string out;
    switch (c.kind) {
    case Change::Kind::julian:
        out = "J" + std::to_string(c.day);
        break;
    case Change::Kind::dayOfYear:
        out = std::to_string(c.day);
        break;
    case Change::Kind::monthWeekDay:
        out = "M" + std::to_string(c.month) + "." + std::to_string(c.week) + "." + std::to_string(c.day);
        break;
    }
    // The time is written even when it is the default, so "M3.5.0" comes back as "M3.5.0/2", which
    // parses to an equal Change.
    return out + "/" + clockText(c.time, false);
}

/// Reads big-endian numbers off a zone file.
class Bytes {
public:
    explicit Bytes(std::string_view bytes) : rest_(bytes) {}

    bool has(size_t n) const { return rest_.size() >= n; }
    // Returns fewer bytes than asked when the data runs out, so callers check has() first.
    std::string_view take(size_t n) {
        const auto out = rest_.substr(0, n);
        rest_.remove_prefix(std::min(n, rest_.size()));
        return out;
    }
    // Takes 1 to 8 bytes; zero would shift by the full 64 bits, which is undefined. Four bytes FF
    // FF C7 C0 give -14400. A single byte of 0x80 or more comes out negative, which is why callers
    // mask byte fields with 0xff.
    std::int64_t integer(size_t n) {
        std::uint64_t value = 0;
        for (const char c : take(n))
            value = value << 8 | static_cast<unsigned char>(c);
        // Sign-extended from its n bytes.
        const unsigned shift = static_cast<unsigned>(64 - 8 * n);
        return static_cast<std::int64_t>(value << shift) >> shift;
    }
    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

struct Header {
    char version = 0;
    std::uint32_t isut = 0, isstd = 0, leap = 0, times = 0, types = 0, chars = 0;
};

// The 44 bytes are 4 of magic, 1 of version, 15 skipped and six 4-byte counts. Casting each count
// back to unsigned turns a negative reading into a huge value, which the limits below refuse.
std::optional<Header> header(Bytes& in) {
    if (!in.has(44) || in.take(4) != "TZif")
        return std::nullopt;
    Header h;
    h.version = in.take(1).front();
    in.take(15);
    h.isut = static_cast<std::uint32_t>(in.integer(4));
    h.isstd = static_cast<std::uint32_t>(in.integer(4));
    h.leap = static_cast<std::uint32_t>(in.integer(4));
    h.times = static_cast<std::uint32_t>(in.integer(4));
    h.types = static_cast<std::uint32_t>(in.integer(4));
    h.chars = static_cast<std::uint32_t>(in.integer(4));
    // The format's own limits: a type for each index, the indicators one per type or none.
    if (h.types < 1 || h.types > 256 || (h.isut != 0 && h.isut != h.types) ||
        (h.isstd != 0 && h.isstd != h.types) || h.chars < 1 || h.times > 1u << 20 || h.leap > 1u << 16 ||
        h.chars > 1u << 16)
        return std::nullopt;
    return h;
}

// Each transition takes a time and a one-byte type index, each type 6 bytes (offset 4, daylight
// flag 1, name index 1), each leap second a time and a 4-byte correction. With 4-byte times, 2
// transitions, 2 types and 8 name characters make 8 + 2 + 12 + 8 = 30.
size_t bodySize(const Header& h, size_t timeSize) {
    return h.times * timeSize + h.times + h.types * 6 + h.chars + h.leap * (timeSize + 4) + h.isstd + h.isut;
}

std::optional<ZoneFile> body(Bytes& in, const Header& h, size_t timeSize) {
    // This one check covers every read below, which together consume exactly bodySize bytes.
    if (!in.has(bodySize(h, timeSize)))
        return std::nullopt;
    ZoneFile out;
    for (std::uint32_t i = 0; i < h.times; ++i)
        out.transitions.push_back({in.integer(timeSize), 0});
    // The file stores all the times first and all the type indexes after them, hence a second
    // pass.
    for (auto& t : out.transitions) {
        t.type = static_cast<size_t>(in.integer(1) & 0xff);
        if (t.type >= h.types)
            return std::nullopt;
    }
    // Times must rise strictly; two transitions at the same instant reject the file.
    for (size_t i = 1; i < out.transitions.size(); ++i)
        if (out.transitions[i].at <= out.transitions[i - 1].at)
            return std::nullopt;
    std::vector<size_t> nameAt;
    for (std::uint32_t i = 0; i < h.types; ++i) {
        ZoneFile::LocalTime type;
        const auto offset = in.integer(4);
        // Within a day and a few hours of UTC, as every zone is.
        if (offset < -89999 || offset > 93599)
            return std::nullopt;
        type.offset = static_cast<std::int32_t>(offset);
        const auto daylight = in.integer(1) & 0xff;
        if (daylight > 1)
            return std::nullopt;
        type.daylight = daylight == 1;
        // Names come after all the types, so the index is kept until the name block has been read.
        nameAt.push_back(static_cast<size_t>(in.integer(1) & 0xff));
        out.types.push_back(std::move(type));
    }
    const std::string_view names = in.take(h.chars);
    for (size_t i = 0; i < out.types.size(); ++i) {
        if (nameAt[i] >= names.size())
            return std::nullopt;
        const auto name = names.substr(nameAt[i]);
        // An index may point into the middle of a longer name: in "CEST\0", 0 reads "CEST" and 1
        // reads "EST". A name without a closing NUL runs to the end of the block.
        out.types[i].name = std::string(name.substr(0, std::min(name.find('\0'), name.size())));
    }
    // Leap seconds are not kept, but must be skipped for the indicators to be read at the right
    // place.
    in.take(h.leap * (timeSize + 4));
    // Sized by the types rather than the indicator counts, so `written` matches `types` even when
    // the file has no indicators.
    out.written.resize(out.types.size());
    for (std::uint32_t i = 0; i < h.isstd; ++i)
        out.written[i].standard = (in.integer(1) & 0xff) != 0;
    for (std::uint32_t i = 0; i < h.isut; ++i)
        out.written[i].universal = (in.integer(1) & 0xff) != 0;
    return out;
}

} // namespace

std::optional<PosixZoneRule> parsePosixZoneRule(std::string_view text) {
    Reader in(text);
    PosixZoneRule rule;
    auto name = in.name();
    const auto offset = name ? in.clock(24) : std::nullopt;
    if (!offset)
        return std::nullopt;
    rule.name = *std::move(name);
    // "CET-1" reads as -3600 and is stored as 3600, east of UTC.
    rule.offset = -*offset;
    if (in.done())
        return rule;
    auto daylight = in.name();
    if (!daylight)
        return std::nullopt;
    PosixZoneRule::Daylight dst;
    dst.name = *std::move(daylight);
    // Daylight time is one hour ahead unless the text gives its own offset, which replaces this
    // just below.
    dst.offset = rule.offset + 3600;
    if (!in.done() && in.peek() != ',') {
        const auto own = in.clock(24);
        if (!own)
            return std::nullopt;
        dst.offset = -*own;
    }
    // Accepts "CET-1CEST" and "CET-1CEST," alike. The test also consumes the comma, so the other
    // branch starts at the first day.
    if (in.done() || (in.take(',') && in.done())) {
        dst.start = {Change::Kind::monthWeekDay, 3, 2, 0, 2 * 3600};
        dst.end = {Change::Kind::monthWeekDay, 11, 1, 0, 2 * 3600};
        dst.daysUnsaid = true;
    } else {
        auto start = in.change();
        auto end = start && in.take(',') ? in.change() : std::nullopt;
        // Text left over after the second day makes the whole rule invalid.
        if (!end || !in.done())
            return std::nullopt;
        dst.start = *start;
        dst.end = *end;
    }
    rule.daylight = std::move(dst);
    return rule;
}

std::string posixZoneText(const PosixZoneRule& rule) {
    std::string out = nameText(rule.name) + clockText(-rule.offset, false);
    if (!rule.daylight)
        return out;
    const auto& d = *rule.daylight;
    out += nameText(d.name);
    // Left out when it equals the parser's default, so "CET-1CEST" does not gain a "-2".
    if (d.offset != rule.offset + 3600)
        out += clockText(-d.offset, false);
    if (d.daysUnsaid)
        return out;
    return out + "," + changeText(d.start) + "," + changeText(d.end);
}

std::optional<ZoneFile> parseZoneFile(std::string_view bytes) {
    Bytes in(bytes);
    const auto first = header(in);
    if (!first)
        return std::nullopt;
    if (first->version == '\0')
        return body(in, *first, 4);
    // Version 2 on: the 32-bit data is for older readers; the same again with 64-bit times follows, then
    // the rule for later times on a line of its own.
    if (!in.has(bodySize(*first, 4)))
        return std::nullopt;
    // The first block is only measured and skipped; its contents are not checked.
    in.take(bodySize(*first, 4));
    const auto second = header(in);
    auto wide = second ? body(in, *second, 8) : std::nullopt;
    if (!wide)
        return std::nullopt;
    const auto footer = in.rest();
    if (footer.size() >= 2 && footer.front() == '\n') {
        const auto end = footer.find('\n', 1);
        // An empty line, "\n\n", means no rule. Text that does not parse also leaves the footer
        // empty while the file's transitions are kept.
        if (end != std::string_view::npos && end > 1)
            wide->footer = parsePosixZoneRule(footer.substr(1, end - 1));
    }
    return wide;
}

std::optional<std::string> regionInZoneTable(std::string_view table, std::string_view zone) {
    while (!table.empty()) {
        const size_t end = std::min(table.find('\n'), table.size());
        const std::string_view line = table.substr(0, end);
        // Both bounds are clamped so that a last line without a newline is still read and the loop
        // ends.
        table.remove_prefix(std::min(end + 1, table.size()));
        if (line.empty() || line.front() == '#')
            continue;
        const size_t codesEnd = line.find('\t');
        const size_t placeEnd = codesEnd == std::string_view::npos ? codesEnd : line.find('\t', codesEnd + 1);
        if (placeEnd == std::string_view::npos)
            continue;
        // A carriage return ends the zone as well, so tables with CRLF line ends match.
        const size_t zoneEnd = std::min(line.find_first_of("\t\r", placeEnd + 1), line.size());
        if (line.substr(placeEnd + 1, zoneEnd - placeEnd - 1) != zone)
            continue;
        // A comma beyond the first tab belongs to a later field, so the smaller position wins:
        // "CL,AQ" gives "CL".
        const std::string_view code = line.substr(0, std::min(line.find(','), codesEnd));
        const bool capitals = code.size() == 2 && std::all_of(code.begin(), code.end(),
                                                              [](char c) { return c >= 'A' && c <= 'Z'; });
        // The first line naming the zone decides; later lines are not tried even when its code is
        // unusable.
        return capitals ? std::optional(std::string(code)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace tandro
