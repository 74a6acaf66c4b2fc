#pragma once

#include "TandroVoice/audio/live_mic_converter.hpp"
#include "TandroVoice/basics/live_wire.hpp"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

namespace tandro::voice {

/// The microphone audio the wake ear captured before the live line opened: the last 30 s of 100 ms PCM16
/// blocks, until the handover ends it once and for all. Pushes and the handover may come from any thread.
class LivePreroll {
public:
    enum class Handover { overlap, sequential, ended };
    static std::string_view rawValue(Handover handover);
    static constexpr std::size_t maxBlocks = 300;

    using Sink = std::function<void(const Bytes&)>;

    bool isOpen() const;
    std::size_t blockCount() const;
    std::optional<Handover> handover() const;
    std::optional<double> spliceGapMs() const;
    std::size_t deafened() const;
    /// The kept blocks, oldest first.
    std::vector<Bytes> pending() const;
    /// Once set, blocks go to the sink instead of being kept.
    void setSink(Sink sink);
    /// While open, in one step under the lock: takes the kept blocks (oldest first) and sets the sink, so no
    /// block is lost or reordered between the two. None once the preroll has ended.
    std::optional<std::vector<Bytes>> handOver(Sink sink);

    /// Observer of the handover, called on the main queue; set it before the preroll is shared.
    std::function<void(Handover)> onStepAside;

    void push(const platform::AudioBuffer& buffer);
    void push(Bytes pcm);
    void stepAside(Handover reason);

private:
    mutable std::mutex mutex_;
    LiveMicConverter converter_;
    std::deque<Bytes> pending_;
    Sink sink_;
    bool open_ = true;
    std::optional<rt::Instant> lastBlockAt_;
    std::size_t blocksTotal_ = 0;
    std::optional<Handover> stepAsideCalled_;
    std::optional<double> gapMs_;
    std::size_t deafBlocks_ = 0;
};

/// A push-to-talk press, and the release after it, held until they can be sent.
struct PendingPushToTalk {
    struct Key {
        bool down = false;
        bool send = false;
        bool operator==(const Key&) const = default;
    };

    bool pressed = false;
    std::optional<bool> released;

    bool operator==(const PendingPushToTalk&) const = default;

    bool isEmpty() const { return !pressed; }
    void press() {
        pressed = true;
        released.reset();
    }
    /// False when no press is held: the caller handles the release itself.
    bool release(bool send) {
        if (pressed) {
            released = send;
        }
        return pressed;
    }
    std::vector<Key> drain() {
        if (!pressed) {
            return {};
        }
        std::vector<Key> out{{true, true}};
        if (released) {
            out.push_back({false, *released});
        }
        clear();
        return out;
    }
    void clear() {
        pressed = false;
        released.reset();
    }
};

} // namespace tandro::voice
