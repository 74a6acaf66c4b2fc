#pragma once

#include "platform/exception/platform_exception.hpp"
#include "platform/speech/speech_synthesizer.hpp"

#include <mutex>
#include <vector>

namespace tandro::platform {

/// "Speaks" a text as its own bytes (a zero added to make whole samples); texts listed in `failing` raise.
class FakeSpeechSynthesizer final : public SpeechSynthesizer {
public:
    std::vector<std::string> failing;

    double sampleRate() const override { return 24000; }
    Bytes synthesize(std::string_view text) override {
        std::lock_guard lock(mutex_);
        spoken_.emplace_back(text);
        for (const auto& f : failing) {
            if (f == text) {
                throw PlatformException("fake", "cannot say it");
            }
        }
        Bytes out(text.begin(), text.end());
        if (out.size() % 2 == 1) {
            out.push_back(0);
        }
        return out;
    }
    std::vector<std::string> spoken() const {
        std::lock_guard lock(mutex_);
        return spoken_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> spoken_;
};

} // namespace tandro::platform
