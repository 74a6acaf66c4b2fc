#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro::platform {

/// What does not change about one audio client while it lives.
struct AudioProcessFacts {
    std::int32_t pid = 0;
    std::optional<std::string> bundleID;
    std::optional<std::string> processName;
    /// The client is this program or one of its own processes.
    bool ours = false;
    bool operator==(const AudioProcessFacts&) const = default;
};

/// Whether a client runs audio input (a microphone) and output now.
struct AudioProcessActivity {
    bool input = false;
    bool output = false;
    bool operator==(const AudioProcessActivity&) const = default;
};

/// One listening registration; `cancel` (or destruction) stops it, and no call of its handler starts after
/// `cancel` returned. Any thread, any number of times.
class AudioListenerToken {
public:
    virtual ~AudioListenerToken() = default;
    virtual void cancel() = 0;
};

/// The sound server's audio clients, their facts and activity, and listeners for changes. Reads are
/// synchronous and never fail (empty, absent or false); handlers run on the source's own thread and must hop
/// to their owner's queue. A null token means the listener was refused.
class AudioProcessSource {
public:
    virtual ~AudioProcessSource() = default;
    virtual std::vector<std::uint32_t> processObjectIDs() = 0;
    virtual std::optional<AudioProcessFacts> facts(std::uint32_t objectID) = 0;
    virtual AudioProcessActivity activity(std::uint32_t objectID) = 0;
    virtual std::unique_ptr<AudioListenerToken> watchProcessList(std::function<void()> handler) = 0;
    virtual std::unique_ptr<AudioListenerToken> watchActivity(std::uint32_t objectID,
                                                              std::function<void()> handler) = 0;
    virtual std::unique_ptr<AudioListenerToken> watchServiceRestart(std::function<void()> handler) = 0;
};

struct PulseProcessSourceOptions {
    std::string applicationName = "tandro";
    /// Server address (none: the default, $PULSE_SERVER).
    std::optional<std::string> server;
    /// The label of the thread the handlers run on.
    std::string listenerLabel = "tandro.audioprocesses.listeners";
    /// The facts of a client's pid (its bundle id, name and family); absent when it cannot be identified.
    std::function<std::optional<AudioProcessFacts>(std::int32_t pid)> describe;
};

/// The clients of PulseAudio (or PipeWire's Pulse server) that have playback or record streams; a
/// client's object id is its pid. Running input is an uncorked record stream on a source that is not a
/// monitor; output an uncorked playback stream. One subscription to the server fans out to the listeners;
/// a lost connection counts as the server's restart and is tried again after 1, 2, 4 ... 30 s. Connects in
/// the background: never blocks its maker.
std::shared_ptr<AudioProcessSource> makePulseProcessSource(PulseProcessSourceOptions options);

/// The wait before the given reconnection attempt (1-based): 1, 2, 4, 8, 16, then 30 s.
double reconnectDelaySeconds(int attempt);

} // namespace tandro::platform
