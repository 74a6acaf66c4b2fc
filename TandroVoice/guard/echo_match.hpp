#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::voice {

/// Tells from recognised words whether what the microphone heard is only the assistant's own words coming
/// back, whole or in its first words. Pure functions.
namespace EchoMatch {

inline constexpr double coverage = 0.6;
inline constexpr double strictCoverage = 0.75;
inline constexpr std::size_t maxHeardWords = 24;
inline constexpr std::size_t referenceWordCap = 240;

struct Verdict {
    bool echo = false;
    std::string rest;
    bool operator==(const Verdict&) const = default;
};

const std::set<std::string, std::less<>>& stopWords();

Verdict check(std::string_view heard, const std::vector<std::string>& refs,
              double coverage = EchoMatch::coverage);
std::vector<std::string> words(std::string_view text);
std::string soundKey(std::string_view word);
bool alike(std::string_view a, std::string_view b);
std::ptrdiff_t editDistance(std::string_view a, std::string_view b);
std::vector<bool> align(const std::vector<std::string>& heard, const std::vector<std::string>& ref);
bool covers(const std::vector<std::string>& words, const std::vector<bool>& matched,
            const std::set<std::string, std::less<>>& said, double coverage);
std::string dropWords(std::string_view text, std::ptrdiff_t n);

} // namespace EchoMatch

} // namespace tandro::voice
