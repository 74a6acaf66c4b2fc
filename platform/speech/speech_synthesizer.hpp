#pragma once

#include "base/codec/bytes.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tandro::platform {

/// Text to speech. `synthesize` blocks for about as long as the speech takes to compute: run it on a serial
/// queue. Safe to call from any thread.
class SpeechSynthesizer {
public:
    virtual ~SpeechSynthesizer() = default;
    /// Samples per second of what `synthesize` returns.
    virtual double sampleRate() const = 0;
    /// The spoken text as 16-bit signed little-endian PCM, one channel; raises PlatformException on failure.
    virtual Bytes synthesize(std::string_view text) = 0;
};

struct EspeakOptions {
    /// The voice name ("en-us").
    std::string voice = "en-us";
    /// Words per minute.
    int rate = 175;
};

/// Synthesis on eSpeak NG; null when the library cannot start (no voice data installed).
std::shared_ptr<SpeechSynthesizer> makeEspeakSynthesizer(EspeakOptions options = {});

} // namespace tandro::platform
