/*
 * Logs each text with its language and counts the stops, without producing sound.
 */
#pragma once

#include "platform/speech/speech_output.hpp"

#include <string>
#include <utility>
#include <vector>

namespace tandro::platform {

/// Records what it was asked to say, for tests.
class FakeSpeechOutput final : public SpeechOutput {
public:
    void speak(const std::string& text, const std::string& language) override {
        spoken.emplace_back(text, language);
        // Stays true until stop() is called, since nothing here plays to an end.
        speaking = true;
    }
    void stop() override {
        ++stops;
        speaking = false;
    }

    std::vector<std::pair<std::string, std::string>> spoken;
    int stops = 0;
    bool speaking = false;
};

} // namespace tandro::platform
