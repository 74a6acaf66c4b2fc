#include "device/calls/process_tap_capture.hpp"

#include "base/text/platform_words.hpp"
#include "core/kit_brand.hpp"

#include <algorithm>
#include <cstring>

namespace tandro::device {

ProcessTapCapture::ProcessTapCapture(std::vector<std::uint32_t> processes,
                                     std::shared_ptr<platform::ProcessTapService> service,
                                     std::function<bool(std::uint32_t)> ownFamily)
    : processes_(std::move(processes)), service_(std::move(service)), ownFamily_(std::move(ownFamily)),
      queue_(std::make_shared<rt::SerialQueue>(KitBrand::current().id + ".calltap")) {}

ProcessTapCapture::~ProcessTapCapture() {
    stop();
}

std::optional<platform::AudioBuffer>
ProcessTapCapture::copy(const std::vector<std::span<const std::uint8_t>>& input,
                        const platform::AudioFormat& format) {
    if (input.empty() || input.front().empty()) {
        return std::nullopt;
    }
    const std::size_t sample = platform::bytesPerSample(format.sample);
    const std::size_t perFrame = format.interleaved ? sample * format.channels : sample;
    const std::size_t bytes = input.front().size();
    if (perFrame == 0 || bytes < perFrame) {
        return std::nullopt;
    }
    const std::size_t frames = bytes / perFrame;
    platform::AudioBuffer out;
    out.format = format;
    out.frames = static_cast<std::uint32_t>(frames);
    out.planes.assign(format.interleaved ? 1 : format.channels, std::vector<std::uint8_t>(frames * perFrame));
    for (std::size_t i = 0; i < std::min(input.size(), out.planes.size()); ++i) {
        const std::size_t n = std::min(input[i].size(), out.planes[i].size());
        if (n > 0) {
            std::memcpy(out.planes[i].data(), input[i].data(), n);
        }
    }
    return out;
}

void ProcessTapCapture::start(Callback callback) {
    auto delivery = std::make_shared<Delivery>();
    delivery->callback = std::move(callback);
    platform::ProcessTapRequest request;
    request.processes = processes_;
    request.excluded = ownFamily_;
    request.name = KitBrand::current().name + " call notes";
    request.onFormat = [this, delivery](const platform::AudioFormat& format) {
        format_ = format;
        delivery->format = format;
    };
    // On the sound server's thread: the bytes are copied into a buffer and handed to the capture queue.
    request.onCycle = [queue = queue_,
                       weak = std::weak_ptr<Delivery>(delivery)](std::span<const std::uint8_t> bytes) {
        auto d = weak.lock();
        if (!d || !d->live) {
            return;
        }
        std::optional<platform::AudioBuffer> buffer = copy({bytes}, d->format);
        if (!buffer) {
            return;
        }
        queue->post([weak, buffer = std::move(*buffer)]() mutable {
            if (auto d = weak.lock(); d && d->live) {
                d->callback(std::move(buffer));
            }
        });
    };
    try {
        tap_ = service_->start(std::move(request));
    } catch (const platform::TapError& e) {
        stop();
        switch (e.kind) {
        case platform::TapError::Kind::noTap:
            throw CallAudioError(text::platformWords("macOS didn't make the audio tap."));
        case platform::TapError::Kind::badFormat:
            throw CallAudioError(text::platformWords("The call's audio format isn't readable."));
        case platform::TapError::Kind::noOutput:
            throw CallAudioError(text::platformWords("This Mac has no audio output."));
        case platform::TapError::Kind::noDevice:
            throw CallAudioError(text::platformWords("macOS didn't make the capture device."));
        case platform::TapError::Kind::notConnected:
            throw CallAudioError("Couldn't read the call's audio (error " + std::to_string(e.status) + ").");
        }
        throw CallAudioError(text::platformWords("macOS didn't make the audio tap."));
    }
    delivery_ = std::move(delivery);
}

void ProcessTapCapture::stop() {
    if (tap_) {
        // Under the server's lock: no cycle starts once this returns.
        tap_->stop();
        tap_.reset();
    }
    if (delivery_) {
        delivery_->live = false;
        // A callback under way on the capture queue finishes before stop returns.
        if (!queue_->isCurrent()) {
            (void)queue_->syncFor(rt::secs(5), [] {});
        }
        delivery_.reset();
    }
}

} // namespace tandro::device
