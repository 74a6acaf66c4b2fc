/*
 * Compiles a pattern once and runs it over UTF-8 text. The compiled pattern is only read after
 * construction, while each search makes a matcher of its own, because a matcher holds the position
 * and groups of the search in progress. The match methods run on the caller's bytes through
 * makeMatcher, and currentMatch copies what was found, so a result outlives the search. Replacing
 * goes through UTF-16 instead, since it returns a new text and no offsets.
 */
#include "base/text/regex.hpp"

#include "base/icu/icu_support.hpp"

#include <unicode/regex.h>
#include <unicode/utext.h>

namespace tandro::text {

using icu_support::check;
using icu_support::fromUtf8;
using icu_support::toStd;

namespace {

// Member order matters: input is destroyed after the matcher that was reset to it. The bytes under
// input are not copied, so the searched text must outlive the Matcher.
struct Matcher {
    icu::LocalUTextPointer input;
    std::unique_ptr<icu::RegexMatcher> matcher;
};

// Matching runs over the UTF-8 text itself, so ICU's native indices are byte offsets.
Matcher makeMatcher(const icu::RegexPattern& pattern, std::string_view text) {
    Matcher m;
    UErrorCode status = U_ZERO_ERROR;
    m.input.adoptInstead(utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    check(status, "regex input");
    m.matcher.reset(pattern.matcher(status));
    check(status, "regex matcher");
    // The matcher is made without any input, so this reset must come before the first match call.
    m.matcher->reset(m.input.getAlias());
    return m;
}

// Call this only after a successful find, as group positions exist only then.
RegexMatch currentMatch(icu::RegexMatcher& matcher, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    auto range = [&](int32_t group) -> std::optional<RegexMatch::Group> {
        const int64_t begin = matcher.start64(group, status);
        const int64_t end = matcher.end64(group, status);
        check(status, "regex group");
        // ICU gives -1 for a group that took no part: "(a)|(b)" over "b" leaves group 1 absent and
        // puts group 2 at 0 to 1. A group that matched empty text has begin equal to end and is
        // kept.
        if (begin < 0) {
            return std::nullopt;
        }
        const auto b = static_cast<std::size_t>(begin);
        const auto e = static_cast<std::size_t>(end);
        return RegexMatch::Group{b, e, std::string(text.substr(b, e - b))};
    };
    RegexMatch match;
    // Group 0 is the whole match and is present after every successful find, so it is read without
    // a test.
    const auto whole = range(0);
    match.begin = whole->begin;
    match.end = whole->end;
    match.text = whole->text;
    for (int32_t g = 1; g <= matcher.groupCount(); ++g) {
        match.groups.push_back(range(g));
    }
    return match;
}

uint32_t flagsOf(Regex::Options options) {
    uint32_t flags = 0;
    if (options.caseInsensitive) {
        flags |= UREGEX_CASE_INSENSITIVE;
    }
    if (options.anchorsMatchLines) {
        flags |= UREGEX_MULTILINE;
    }
    if (options.dotMatchesLineSeparators) {
        flags |= UREGEX_DOTALL;
    }
    return flags;
}

} // namespace

Regex::Regex(std::string_view pattern) : Regex(pattern, Options{}) {}

Regex::Regex(std::string_view pattern, Options options) : pattern_(pattern) {
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(fromUtf8(pattern), flagsOf(options), parseError, status));
    if (U_FAILURE(status)) {
        throw RegexError("invalid regular expression \"" + pattern_ + "\": " + u_errorName(status));
    }
    compiled_ = std::move(compiled);
    // The count belongs to the pattern, so a matcher over empty text can give it.
    groupCount_ = static_cast<std::size_t>(makeMatcher(*compiled_, {}).matcher->groupCount());
}

std::size_t Regex::groupCount() const {
    return groupCount_;
}

bool Regex::matchesWhole(std::string_view text) const {
    auto m = makeMatcher(*compiled_, text);
    UErrorCode status = U_ZERO_ERROR;
    const bool found = m.matcher->matches(status);
    check(status, "regex match");
    return found;
}

bool Regex::search(std::string_view text) const {
    auto m = makeMatcher(*compiled_, text);
    return m.matcher->find();
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const {
    auto m = makeMatcher(*compiled_, text);
    if (!m.matcher->find()) {
        return std::nullopt;
    }
    return currentMatch(*m.matcher, text);
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const {
    auto m = makeMatcher(*compiled_, text);
    std::vector<RegexMatch> out;
    // Each find goes on from the end of the last match, so "aa" over "aaaa" gives 0 to 2 and 2 to
    // 4. ICU steps on after an empty match, which lets the loop end.
    while (m.matcher->find()) {
        out.push_back(currentMatch(*m.matcher, text));
    }
    return out;
}

std::string Regex::replacingAll(std::string_view text, std::string_view replacement) const {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so it must stay a named local for as
    // long as the matcher is used.
    const auto input = fromUtf8(text);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->matcher(input, status));
    check(status, "regex matcher");
    const auto out = matcher->replaceAll(fromUtf8(replacement), status);
    // The template is read as matches are replaced, so a reference to a group the pattern lacks
    // fails here, and only if something matched.
    if (U_FAILURE(status)) {
        throw RegexError("invalid replacement \"" + std::string(replacement) + "\": " + u_errorName(status));
    }
    return toStd(out);
}

} // namespace tandro::text
