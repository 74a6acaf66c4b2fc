/*
 * Strips markdown from an answer and passes the remaining words to the speech output, stopping
 * whatever it was saying before. `speak` gets its words from `plain` and returns before the stop
 * when none are left.
 */
#include "TandroApp/ask/answer_speaker.hpp"

#include "base/text/regex.hpp"
#include "base/text/trim.hpp"
#include "platform/speech/speech_output.hpp"

#include <algorithm>

namespace tandro {

namespace {

// `what` must not be empty, or the loop would never end. The search resumes where the text closed
// up.
void removeAll(std::string& text, std::string_view what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

} // namespace

AnswerSpeaker::AnswerSpeaker(std::shared_ptr<platform::SpeechOutput> synth, std::string localeId)
    : synth_(std::move(synth)), language_(std::move(localeId)) {
    // Turns a locale identifier such as "en_US" into the language tag "en-US".
    std::replace(language_.begin(), language_.end(), '_', '-');
}

void AnswerSpeaker::speak(std::string_view text) {
    const std::string words = plain(text);
    if (words.empty())
        return;
    synth_->stop();
    synth_->speak(words, language_);
}

void AnswerSpeaker::stop() {
    synth_->stop();
}

std::string AnswerSpeaker::plain(std::string_view text) {
    static const text::Regex link(R"(\[([^\]]+)\]\([^)]+\))");
    static const text::Regex bullet(R"(^\s*[-*]\s+)", text::Regex::Options{.anchorsMatchLines = true});
    std::string out = link.replacingAll(text, "$1");
    for (std::string_view mark : {"**", "__", "`", "#"})
        removeAll(out, mark);
    // Bullets go last because a mark before one hides it from the line start: "**- tea**" first
    // becomes "- tea", then "tea".
    out = bullet.replacingAll(out, "");
    return text::trimWhitespaceAndNewlines(out);
}

} // namespace tandro
