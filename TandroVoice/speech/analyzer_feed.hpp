#pragma once

#include "TandroVoice/speech/audio_converter.hpp"
#include "base/async/async_stream.hpp"
#include "platform/audio/audio_buffer.hpp"

#include <memory>
#include <mutex>
#include <optional>

namespace tandro::voice {

/// Brings every microphone buffer to the format the recogniser wants (the voice channel of a many-channel
/// microphone, then rate and layout) and writes it into the recogniser's input stream. Safe to call from
/// the audio thread; one lock guards it all.
class AnalyzerFeed {
public:
    using Input = platform::AudioBuffer;
    using Builder = rt::AsyncStream<Input>::Continuation;

    AnalyzerFeed() = default;
    AnalyzerFeed(const AnalyzerFeed&) = delete;
    AnalyzerFeed& operator=(const AnalyzerFeed&) = delete;

    bool isOpen() const;
    /// Feeds into `builder` from now on, in `format`. An input stream configured before is finished first,
    /// so that its reader does not wait for ever.
    void configure(const platform::AudioFormat& format, Builder builder);
    /// The next buffer builds a new converter.
    void resetConverter();
    /// Converts when needed and hands the buffer on; a buffer that cannot be handled is dropped.
    void feed(const platform::AudioBuffer& buffer);
    /// Ends the input stream.
    void finish();

private:
    mutable std::mutex lock_;
    std::unique_ptr<AudioConverter> converter_;
    std::optional<platform::AudioFormat> format_;
    std::optional<Builder> builder_;
};

} // namespace tandro::voice
