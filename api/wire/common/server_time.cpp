/*
 * Reads the service's timestamps in two steps: a strict check of the text's layout, then the
 * shared ISO 8601 parser, which sees only text that passed.
 */
#include "api/wire/common/server_time.hpp"

#include "base/time/iso8601.hpp"

#include <algorithm>
#include <cctype>

namespace tandro {

namespace {

bool digits(std::string_view text, std::size_t from, std::size_t count) {
    if (from + count > text.size())
        return false;
    return std::all_of(text.begin() + from, text.begin() + from + count,
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Exactly date, "T", time, an optional fraction and "Z" or "+HHMM"; the reading itself is the shared one.
bool serverForm(std::string_view text) {
    // Twenty is the 19 characters through the seconds plus at least one for the zone, so text[19]
    // below is in range.
    if (text.size() < 20 || !digits(text, 0, 4) || text[4] != '-' || !digits(text, 5, 2) || text[7] != '-' ||
        !digits(text, 8, 2) || text[10] != 'T' || !digits(text, 11, 2) || text[13] != ':' ||
        !digits(text, 14, 2) || text[16] != ':' || !digits(text, 17, 2))
        return false;
    std::size_t at = 19;
    if (text[at] == '.') {
        const std::size_t start = ++at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        if (at == start)
            return false;
    }
    // With nothing left after the fraction, the zone is empty and matches neither form.
    const std::string_view zone = text.substr(at);
    if (zone == "Z")
        return true;
    // Only the layout counts here: "+9999" passes and goes on to the parser.
    return zone.size() == 5 && (zone[0] == '+' || zone[0] == '-') && digits(zone, 1, 4);
}

} // namespace

std::optional<WallTime> ServerTime::date(std::string_view text) {
    if (!serverForm(text))
        return std::nullopt;
    return iso8601::parse(text);
}

} // namespace tandro
