#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tandro {

namespace platform {
class SpeechOutput;
}

/// Reads finished answers aloud, without their markdown marks, in the voice of the current locale.
class AnswerSpeaker {
public:
    /// `localeId` is the current locale's identifier ("en_US").
    AnswerSpeaker(std::shared_ptr<platform::SpeechOutput> synth, std::string localeId);

    /// Cuts off any answer being spoken and speaks this one; an answer with nothing to say changes nothing.
    void speak(std::string_view text);
    void stop();

    /// The speakable form: links become their text; "**", "__", "`" and "#" go, and so do list bullets.
    static std::string plain(std::string_view text);

private:
    std::shared_ptr<platform::SpeechOutput> synth_;
    std::string language_;
};

} // namespace tandro
