/*
 * Replaces personal data in report texts, names, paths, URLs and tags with fixed marks, and
 * decides which breadcrumbs to discard. Free text passes through the e-mail, token and phone
 * patterns in that order. Names, paths and URLs are first taken apart, so that each path segment
 * is judged alone, and then rebuilt with their separators. There is no state beyond the patterns
 * and the tag list, which do not change once built.
 */
#include "TandroVoice/basics/crash_scrub.hpp"

#include "base/text/regex.hpp"
#include "base/text/segments.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <set>
#include <vector>

namespace tandro {

namespace {

// Compiled once, on first use (function-local statics are initialised exactly once across threads).
const text::Regex& emailPattern() {
    static const text::Regex r("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}");
    return r;
}
const text::Regex& tokenPattern() {
    // Hyphens belong to the run, so a UUID in its usual form, 36 characters long, matches as a
    // whole.
    static const text::Regex r("\\b[A-Za-z0-9_-]{32,}\\b");
    return r;
}
const text::Regex& phonePattern() {
    // Needs at least 8 characters, a digit at each end. It also matches dates and version numbers,
    // which scrubText() sorts out afterwards.
    static const text::Regex r("\\+?\\d[\\d\\s().-]{6,}\\d");
    return r;
}
const text::Regex& isoDatePattern() {
    // The optional hour is there because the phone pattern runs across a space but stops at a
    // colon: from "2024-05-01 12:30" it takes "2024-05-01 12".
    static const text::Regex r("^\\d{4}-\\d{2}-\\d{2}(?:[ T]\\d{2})?$");
    return r;
}
const text::Regex& tokenSegmentPattern() {
    // Looser than the pattern for text: 24 characters are enough, and dots, tildes and equals
    // signs count, since the slashes already mark where a segment ends.
    static const text::Regex r("^[A-Za-z0-9_.~=-]{24,}$");
    return r;
}
const std::set<std::string, std::less<>>& allowedTags() {
    static const std::set<std::string, std::less<>> tags = {
        "environment", "release",       "dist",      "level",   "os",      "os.name",
        "device",      "device.family", "mechanism", "handled", "app.name"};
    return tags;
}

// Every match of the pattern replaced by what `replace` makes of it; text outside matches copied.
template <typename Replace>
std::string replaceMatches(const text::Regex& pattern, std::string_view text, Replace replace) {
    // Relies on matches that come from left to right without overlap; from is the end of the last
    // one.
    std::string out;
    std::size_t from = 0;
    for (const auto& m : pattern.allMatches(text)) {
        out.append(text.substr(from, m.begin - from));
        out.append(replace(m.text));
        from = m.end;
    }
    out.append(text.substr(from));
    return out;
}

std::size_t numericCount(std::string_view text) {
    std::size_t count = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    // U8_NEXT moves i forward itself. It yields a negative value for malformed UTF-8, which is not
    // counted.
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        if (c >= 0 && (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0)
            ++count;
    }
    return count;
}

std::string_view trimSpacesAndTabs(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Empty parts are kept and there is at least one part, so joining them with the same character
// restores the input: "/a//b" gives "", "a", "" and "b".
std::vector<std::string_view> split(std::string_view s, char at) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const auto i = s.find(at, from);
        if (i == std::string_view::npos) {
            parts.push_back(s.substr(from));
            return parts;
        }
        parts.push_back(s.substr(from, i - from));
        from = i + 1;
    }
}

std::string scrubSegments(std::string_view path) {
    std::string out;
    bool first = true;
    for (auto segment : split(path, '/')) {
        // A flag, not a test for empty output: the first segment of "/a" is empty, and such a test
        // would lose the leading slash.
        if (!first)
            out += '/';
        first = false;
        out += tokenSegmentPattern().matchesWhole(segment) ? std::string("[token]")
                                                           : CrashScrub::scrubText(segment);
    }
    return out;
}

std::string prefix(std::string_view text, std::size_t characters) {
    std::string out;
    std::size_t n = 0;
    // Counts grapheme clusters, not bytes, so a character is not cut in half.
    for (auto& g : text::graphemes(text)) {
        if (n++ == characters)
            break;
        out += g;
    }
    return out;
}

} // namespace

std::string CrashScrub::scrubText(std::string_view text) {
    // E-mail addresses go first. If a local part of 40 letters became "[token]" before that, the
    // bracket ahead of the "@" would stop the e-mail pattern and leave the domain readable.
    std::string s =
        replaceMatches(emailPattern(), text, [](const std::string&) { return std::string("[email]"); });
    s = replaceMatches(tokenPattern(), s, [](const std::string&) { return std::string("[token]"); });
    return replaceMatches(phonePattern(), s, [](const std::string& m) {
        // Must come before the digit count, since a full date has 8 digits and would pass for a
        // phone number.
        if (isoDatePattern().matchesWhole(trimSpacesAndTabs(m)))
            return m;
        // "555-1234" has 7 digits and is replaced; "1.2.3.4.5.6" has 6 and stays.
        return numericCount(m) > 6 ? std::string("[phone]") : m;
    });
}

std::string CrashScrub::scrubName(std::string_view name) {
    std::string out;
    bool first = true;
    // Only a word that starts with a slash is treated as a path, so in "GET /a/b" the method goes
    // through scrubText(). Repeated spaces survive as empty pieces.
    for (auto piece : split(name, ' ')) {
        if (!first)
            out += ' ';
        first = false;
        out += piece.starts_with('/') ? scrubSegments(piece) : scrubText(piece);
    }
    return out;
}

std::string CrashScrub::scrubPath(std::string_view path) {
    return scrubSegments(path);
}

std::string CrashScrub::bareURL(std::string_view url) {
    auto parsed = boost::urls::parse_uri_reference(url);
    if (!parsed)
        return {};
    boost::urls::url u(*parsed);
    u.remove_userinfo();
    u.remove_query();
    u.remove_fragment();
    const std::string path(u.encoded_path());
    // Emptying the path leaves just what precedes it in the buffer. The scrubbed path is added as
    // plain text, because the brackets of "[token]" are not valid in a URL path. "/a?k=1#x" comes
    // out as "/a".
    u.set_encoded_path("");
    return std::string(u.buffer()) + scrubSegments(path);
}

std::optional<CrashScrub::Tags> CrashScrub::scrubTags(const std::optional<Tags>& tags) {
    if (!tags)
        return std::nullopt;
    Tags kept;
    for (const auto& [key, value] : *tags)
        if (allowedTags().contains(key))
            kept[key] = scrubText(value);
    if (kept.empty())
        return std::nullopt;
    return kept;
}

bool CrashScrub::dropBreadcrumb(const std::optional<std::string>& category,
                                const std::optional<std::string>& type, const std::optional<std::string>& url,
                                bool hasBody) {
    // Folds ASCII letters only and treats a missing value like an empty one.
    auto lower = [](const std::optional<std::string>& s) {
        std::string out = s.value_or("");
        for (auto& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    };
    const std::string cat = lower(category), typ = lower(type);
    const bool http =
        typ == "http" || cat == "http" || cat.starts_with("http.") || cat == "xhr" || cat == "fetch";
    const bool noise = cat == "console" || cat == "log" || typ == "debug";
    if (!http && !noise)
        return false;
    if (hasBody)
        return true;
    // Without a URL or a body, a network breadcrumb is kept and a log one is dropped. One that
    // counts as both is dropped.
    if (!url || url->empty())
        return noise;
    auto parsed = boost::urls::parse_uri_reference(*url);
    // A URL that does not parse cannot be checked for the parts below, so the breadcrumb goes.
    if (!parsed)
        return true;
    // A bare "?" or "#" with nothing after it does not count.
    return (parsed->has_query() && !parsed->encoded_query().empty()) ||
           (parsed->has_fragment() && !parsed->encoded_fragment().empty()) || parsed->has_userinfo() ||
           parsed->has_password();
}

std::string CrashScrub::release(std::string_view bundleID, std::string_view version, std::string_view sha) {
    // With version and commit both empty, the bundle "app" gives "app@0+dev".
    return std::string(bundleID) + "@" + (version.empty() ? std::string("0") : std::string(version)) + "+" +
           (sha.empty() ? std::string("dev") : prefix(sha, 12));
}

std::string CrashScrub::displaySHA(const std::optional<std::string>& sha) {
    // A leading "$(" marks a build variable that was left as text.
    if (!sha || sha->empty() || sha->starts_with("$("))
        return "dev";
    return prefix(*sha, 7);
}

} // namespace tandro
