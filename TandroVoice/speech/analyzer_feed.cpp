/*
 * Passes microphone buffers on to the recogniser's stream, converting only those whose format
 * differs. A stream has to be configured first; before that, and after finish(), buffers are
 * ignored. The converter is built on demand and kept between buffers, because it carries resampler
 * state.
 */
#include "TandroVoice/speech/analyzer_feed.hpp"

#include "TandroVoice/audio/live_mic_converter.hpp"

namespace tandro::voice {

using platform::AudioBuffer;

bool AnalyzerFeed::isOpen() const {
    std::lock_guard lock(lock_);
    return builder_.has_value();
}

void AnalyzerFeed::configure(const platform::AudioFormat& format, Builder builder) {
    std::lock_guard lock(lock_);
    if (builder_) {
        builder_->finish();
    }
    format_ = format;
    builder_ = std::move(builder);
    converter_.reset();
}

void AnalyzerFeed::resetConverter() {
    std::lock_guard lock(lock_);
    converter_.reset();
}

void AnalyzerFeed::feed(const AudioBuffer& buffer) {
    std::lock_guard lock(lock_);
    if (!builder_ || !format_) {
        return;
    }
    const AudioBuffer* input = &buffer;
    std::optional<AudioBuffer> first;
    // Two channels are left for the converter to mix down; three or more are cut to the first, if
    // it can be extracted.
    if (format_->channels == 1 && buffer.format.channels >= 3) {
        first = MicChannel::firstChannel(buffer);
        if (first) {
            input = &*first;
        }
    }
    if (input->format == *format_) {
        builder_->yield(*input);
        return;
    }
    // A changed input format replaces the converter, along with any samples it still carried.
    if (!converter_ || converter_->inputFormat() != input->format) {
        // A converter that cannot be made leaves none, and the next buffer tries again.
        converter_ = AudioConverter::make(input->format, *format_);
        if (converter_) {
            converter_->downmix = true;
        }
    }
    if (!converter_) {
        return;
    }
    // A capacity beyond 32 bits (an absurd rate ratio) drops the buffer rather than wrapping.
    const auto capacity = AudioConverter::outputCapacity(input->format.rate, format_->rate, input->frames);
    if (!capacity) {
        return;
    }
    AudioBuffer out = makeBuffer(*format_, *capacity);
    if (!converter_->convert(*input, out, *capacity)) {
        return;
    }
    // A resampler may take input without giving any output yet, so empty results are not passed
    // on.
    if (out.frames > 0) {
        builder_->yield(std::move(out));
    }
}

// The format stays set, but without a builder feed() returns early.
void AnalyzerFeed::finish() {
    std::lock_guard lock(lock_);
    if (builder_) {
        builder_->finish();
    }
    builder_.reset();
    converter_.reset();
}

} // namespace tandro::voice
