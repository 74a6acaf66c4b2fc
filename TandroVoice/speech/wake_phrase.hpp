#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::voice {

/// A wake phrase found in recognised text.
struct WakeMatch {
    /// 0 to 1.
    double score = 0;
    /// A greeting came before the name.
    bool greeted = false;
    /// What followed the name, as recognised, without the separators around it.
    std::string rest;
    bool operator==(const WakeMatch&) const = default;
};

/// Whether recognised text addresses the assistant by its wake name (the brand's), and what it asked.
namespace WakePhrase {

/// One word of the text: folded (lower case, no accents, no apostrophes) with its byte range in the text.
struct Token {
    std::string word;
    std::size_t begin = 0;
    std::size_t end = 0;
    /// A full stop, "!", "?" or line feed stands between the previous word and this one.
    bool afterBoundary = false;
    bool operator==(const Token&) const = default;
};

const std::set<std::string>& greetings();
const std::set<std::string>& fillers();
inline constexpr double strongScore = 0.95;

/// 0.95 for sensitivity 0 (or below, or not a number) down to 0.5 for 1 and above.
double minScore(double sensitivity);
/// The wake phrase at the start of the text or of one of its sentences; the first good enough place wins.
std::optional<WakeMatch> match(std::string_view text, double minScore);
/// The best-scoring mention of the name anywhere in the text; the earliest among equals.
std::optional<WakeMatch> name(std::string_view text, double minScore);
/// What the person asked: the text after the wake phrase, or the whole text when it is not only greetings,
/// fillers and a cut-off name.
std::string request(std::string_view text);

std::vector<Token> tokenize(std::string_view text);
/// Edit distance over user-perceived characters.
std::int64_t levenshtein(std::string_view a, std::string_view b);
/// How well one folded word stands for the wake word.
double nameScore(std::string_view word);
std::optional<WakeMatch> match(const std::vector<Token>& tokens, std::size_t from, std::string_view text);

} // namespace WakePhrase

} // namespace tandro::voice
