#pragma once

#include "base/settings/settings_store.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tandro::platform {
class SpeechModule;
}

namespace tandro::voice {

/// The phrases the recogniser is told to expect: the brand's own words first, then the stored ones, cleaned
/// and capped.
namespace SpeechVocabulary {

inline constexpr const char* key = "speech.vocabulary";
inline constexpr std::size_t maxPhrases = 100;

/// The brand vocabulary, read each time.
std::vector<std::string> base();
/// Base phrases then extras, each with its whitespace collapsed; at most 40 characters and 3 words; the
/// first form of phrases equal but for case wins; at most `maxPhrases`.
std::vector<std::string> merged(const std::optional<std::vector<std::string>>& extras);
/// Saves the merged list; none leaves a stored list as it is.
void store(const std::optional<std::vector<std::string>>& phrases, SettingsStore& defaults);
/// The merged stored list (just the base when nothing, or no list of strings, is stored).
std::vector<std::string> current(const SettingsStore& defaults);
/// The recogniser's expected phrases, exactly this list.
std::vector<std::string> context(const std::vector<std::string>& phrases);
/// Gives the recogniser the current vocabulary; a refusal is not reported.
void apply(platform::SpeechModule& module, const SettingsStore& defaults);

} // namespace SpeechVocabulary

} // namespace tandro::voice
