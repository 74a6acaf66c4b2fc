#pragma once

#include "base/async/serial_queue.hpp"
#include "base/error.hpp"
#include "platform/audio/process_tap.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tandro::device {

/// Why a call's audio cannot be captured, as one sentence for the person.
class CallAudioError : public Error {
public:
    explicit CallAudioError(std::string message) : Error(message), message(std::move(message)) {}
    std::string message;
};

/// Records what other programs play (the far side of a call) as buffers for its owner. One owner calls
/// `start` and `stop`, one at a time; buffers arrive on the capture queue.
class ProcessTapCapture {
public:
    using Callback = std::function<void(platform::AudioBuffer)>;

    /// `processes`: the client ids (pids) to tap; empty taps everything but this program's own family.
    /// `ownFamily` tells which pids those are.
    ProcessTapCapture(std::vector<std::uint32_t> processes,
                      std::shared_ptr<platform::ProcessTapService> service,
                      std::function<bool(std::uint32_t)> ownFamily = nullptr);
    ~ProcessTapCapture();
    ProcessTapCapture(const ProcessTapCapture&) = delete;
    ProcessTapCapture& operator=(const ProcessTapCapture&) = delete;

    /// The format of the running or last started tap.
    std::optional<platform::AudioFormat> format() const { return format_; }
    bool isGlobal() const { return processes_.empty(); }

    /// Throws CallAudioError; after a failure the capture is idle and may be started again.
    void start(Callback callback);
    /// Ends the tap; returns once no callback can run. Never fails; any time, repeatedly.
    void stop();

    /// One cycle's input planes as a buffer of the format (plain byte copies, no conversion); none for an
    /// empty cycle or less than one frame.
    static std::optional<platform::AudioBuffer> copy(const std::vector<std::span<const std::uint8_t>>& input,
                                                     const platform::AudioFormat& format);

private:
    // What the cycles on the capture queue share; they check it before calling.
    struct Delivery {
        std::atomic<bool> live = true;
        Callback callback;
        platform::AudioFormat format;
    };

    std::vector<std::uint32_t> processes_;
    std::shared_ptr<platform::ProcessTapService> service_;
    std::function<bool(std::uint32_t)> ownFamily_;
    std::shared_ptr<rt::SerialQueue> queue_;
    std::unique_ptr<platform::ProcessTap> tap_;
    std::shared_ptr<Delivery> delivery_;
    std::optional<platform::AudioFormat> format_;
};

} // namespace tandro::device
