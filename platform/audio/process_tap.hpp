#pragma once

#include "platform/audio/audio_buffer.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tandro::platform {

/// Why a tap did not start.
class TapError : public std::runtime_error {
public:
    enum class Kind {
        /// No sound server to tap.
        noTap,
        /// The server's sample format is unusable.
        badFormat,
        /// There is no default output.
        noOutput,
        /// A record stream could not be made.
        noDevice,
        /// A record stream could not be connected; `status` is the server's error.
        notConnected,
    };
    TapError(Kind kind, int status, const std::string& what)
        : std::runtime_error(what), kind(kind), status(status) {}
    Kind kind;
    int status = 0;
};

struct ProcessTapRequest {
    /// The pids whose playback is tapped; empty: every playback stream of a program `excluded` refuses.
    std::vector<std::uint32_t> processes;
    /// For the global tap: this program's own family, left out.
    std::function<bool(std::uint32_t pid)> excluded;
    /// The name the streams carry.
    std::string name = "tandro call notes";
    /// Called with the interleaved bytes of each mixed cycle, on the sound server's thread; it must only
    /// hand the bytes on.
    std::function<void(std::span<const std::uint8_t>)> onCycle;
    /// The format of the cycles is known before the output is looked for (so a failure for want of an
    /// output still tells it).
    std::function<void(const AudioFormat&)> onFormat;
};

/// A running tap; `stop` (or destruction) ends it, and no `onCycle` runs once it returned.
class ProcessTap {
public:
    virtual ~ProcessTap() = default;
    virtual AudioFormat format() const = 0;
    virtual void stop() = 0;
};

/// Taps playback streams of other programs.
class ProcessTapService {
public:
    virtual ~ProcessTapService() = default;
    /// Blocking (a moment); throws TapError.
    virtual std::unique_ptr<ProcessTap> start(ProcessTapRequest request) = 0;
};

struct PulseTapOptions {
    std::optional<std::string> server;
    /// How long `start` waits for the server.
    double connectSeconds = 5;
    /// How often the streams are mixed into one cycle.
    double cycleSeconds = 0.02;
};

/// One record stream per chosen playback stream (a monitor of that stream alone), mixed to float stereo at
/// the server's rate; playback streams that appear later join when they are chosen.
std::shared_ptr<ProcessTapService> makePulseTapService(PulseTapOptions options = {});

} // namespace tandro::platform
