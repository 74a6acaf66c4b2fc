/*
 * Builds the phrase list handed to the speech recogniser. Saving and loading both go through
 * `merged`, which puts the brand's phrases ahead of the extras and filters the combined list. A
 * list saved by `store` therefore already holds the brand phrases, and the duplicate check drops
 * the repeats when `current` merges it again. `apply` hands that result to the module.
 */
#include "TandroVoice/speech/speech_vocabulary.hpp"

#include "base/text/segments.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "platform/speech/speech_module.hpp"

#include <algorithm>
#include <set>

namespace tandro::voice::SpeechVocabulary {

namespace {

constexpr std::size_t maxCharacters = 40;
constexpr std::size_t maxWords = 3;

// The pieces of a phrase between runs of whitespace (line breaks included), joined with single spaces.
std::string collapsed(std::string_view phrase) {
    std::string out;
    std::string word;
    for (const std::string& g : text::graphemes(phrase)) {
        if (text::trimWhitespaceAndNewlines(g).empty()) {
            if (!word.empty()) {
                out += out.empty() ? "" : " ";
                out += word;
                word.clear();
            }
        } else {
            word += g;
        }
    }
    // The loop stores a word when it meets whitespace, so a word that ends the phrase is still
    // pending here.
    if (!word.empty()) {
        out += out.empty() ? "" : " ";
        out += word;
    }
    return out;
}

} // namespace

std::vector<std::string> base() {
    return KitBrand::current().vocabulary;
}

std::vector<std::string> merged(const std::optional<std::vector<std::string>>& extras) {
    std::vector<std::string> candidates = base();
    if (extras) {
        candidates.insert(candidates.end(), extras->begin(), extras->end());
    }
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const std::string& candidate : candidates) {
        std::string phrase = collapsed(candidate);
        // Measured after collapsing, so padding does not count: "New   York" is 8 characters.
        if (phrase.empty() || text::graphemeCount(phrase) > maxCharacters) {
            continue;
        }
        // Collapsing leaves single spaces, so spaces plus one is the word count: "a b c d" has 3
        // spaces, hence 4 words, and is dropped.
        if (static_cast<std::size_t>(std::count(phrase.begin(), phrase.end(), ' ')) + 1 > maxWords) {
            continue;
        }
        // The lowercased form is just the key; the phrase goes out in its own case.
        if (!seen.insert(text::lowercased(phrase)).second) {
            continue;
        }
        out.push_back(std::move(phrase));
        // Rejected phrases do not use up the cap, and brand phrases fill it first.
        if (out.size() == maxPhrases) {
            break;
        }
    }
    return out;
}

void store(const std::optional<std::vector<std::string>>& phrases, SettingsStore& defaults) {
    if (phrases) {
        defaults.setStringList(key, merged(phrases));
    }
}

std::vector<std::string> current(const SettingsStore& defaults) {
    return merged(defaults.getStringList(key));
}

std::vector<std::string> context(const std::vector<std::string>& phrases) {
    return phrases;
}

void apply(platform::SpeechModule& module, const SettingsStore& defaults) {
    try {
        module.setContext(context(current(defaults)));
    } catch (const std::exception&) {
        // A recogniser that cannot take the phrases still recognises.
    }
}

} // namespace tandro::voice::SpeechVocabulary
