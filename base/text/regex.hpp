#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace tandro::text {

/// A pattern that ICU refused to compile.
class RegexError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// One match; offsets are byte offsets into the searched UTF-8 text.
struct RegexMatch {
    struct Group {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::string text;
        bool operator==(const Group&) const = default;
    };
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;
    /// Capture groups 1...n in pattern order; absent when a group took no part in the match.
    std::vector<std::optional<Group>> groups;
};

/// A compiled pattern in ICU regular-expression syntax. Immutable; copies share the compiled form, and one
/// Regex may be used from several threads at once.
class Regex {
public:
    struct Options {
        bool caseInsensitive = false;
        /// "^" and "$" also match at line starts and ends.
        bool anchorsMatchLines = false;
        /// "." also matches line terminators.
        bool dotMatchesLineSeparators = false;
    };

    /// Throws RegexError when the pattern does not compile.
    explicit Regex(std::string_view pattern);
    Regex(std::string_view pattern, Options options);

    const std::string& pattern() const { return pattern_; }
    std::size_t groupCount() const;

    /// Whether the whole text matches.
    bool matchesWhole(std::string_view text) const;
    /// Whether a match occurs anywhere in the text.
    bool search(std::string_view text) const;
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    /// Every non-overlapping match, left to right.
    std::vector<RegexMatch> allMatches(std::string_view text) const;
    /// Replaces every match; the template uses ICU syntax: "$1" or "${name}" for groups, "\$" for a dollar.
    /// Throws RegexError for a malformed template.
    std::string replacingAll(std::string_view text, std::string_view replacement) const;

private:
    std::string pattern_;
    std::shared_ptr<const icu::RegexPattern> compiled_;
    std::size_t groupCount_ = 0;
};

} // namespace tandro::text
