#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tandro::voice {

/// The assistant's chunks and the service's marks in the order they came, so that a mark is handed back
/// only once the audio in front of it has played.
struct LivePlaybackQueue {
    struct Audio {
        std::int64_t id = 0;
        std::string mark;
        bool operator==(const Audio&) const = default;
    };
    struct Marker {
        std::string text;
        bool operator==(const Marker&) const = default;
    };
    using Item = std::variant<Audio, Marker>;

    std::vector<Item> items;
    std::int64_t nextId = 0;

    bool operator==(const LivePlaybackQueue&) const = default;

    /// Queues a chunk; its id (the first is 1).
    std::int64_t audio(std::string mark);
    /// Queues a mark of its own; the marks reached now.
    std::vector<std::string> marker(std::string text);
    /// A chunk finished playing; the marks reached now (empty texts for chunks without a mark).
    std::vector<std::string> played(std::int64_t id);

    std::size_t pendingAudio() const;
    bool isEmpty() const { return items.empty(); }

private:
    void drainMarkers(std::vector<std::string>& out);
};

/// Whether the assistant's playback is dipped while the person talks over it.
struct LiveDuck {
    static constexpr float gain = 0.25f;
    static constexpr double onMs = 60.0;
    static constexpr double releaseMs = 700.0;
    static constexpr float speechRMS = 0.02f;

    bool ducked = false;
    double speechMs = 0;
    double quietMs = 0;

    bool operator==(const LiveDuck&) const = default;

    void step(bool speech, bool playing, double dtMs);
    void reset() { *this = LiveDuck{}; }
};

} // namespace tandro::voice
