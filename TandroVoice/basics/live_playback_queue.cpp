/*
 * Keeps audio chunks and marks in arrival order and hands marks back once the audio before them
 * has played; a second type times the dip in playback while the person speaks. `marker` and
 * `played` both end by draining leading marks, so between calls the front item is a chunk or the
 * queue is empty.
 */
#include "TandroVoice/basics/live_playback_queue.hpp"

#include <algorithm>

namespace tandro::voice {

std::int64_t LivePlaybackQueue::audio(std::string mark) {
    ++nextId;
    items.emplace_back(Audio{nextId, std::move(mark)});
    return nextId;
}

void LivePlaybackQueue::drainMarkers(std::vector<std::string>& out) {
    auto it = items.begin();
    while (it != items.end() && std::holds_alternative<Marker>(*it)) {
        out.push_back(std::get<Marker>(*it).text);
        ++it;
    }
    items.erase(items.begin(), it);
}

std::vector<std::string> LivePlaybackQueue::marker(std::string text) {
    items.emplace_back(Marker{std::move(text)});
    std::vector<std::string> out;
    drainMarkers(out);
    return out;
}

// Finishing a chunk also finishes what stands before it. With chunk 1 marked "a", marker "b" and
// chunk 2 marked "c", `played(2)` returns a, b, c. An id no longer queued changes nothing, so a
// repeated report is harmless.
std::vector<std::string> LivePlaybackQueue::played(std::int64_t id) {
    const auto hit = std::find_if(items.begin(), items.end(), [&](const Item& item) {
        const auto* a = std::get_if<Audio>(&item);
        return a && a->id == id;
    });
    if (hit == items.end()) {
        return {};
    }
    std::vector<std::string> out;
    for (auto it = items.begin(); it != hit + 1; ++it) {
        out.push_back(std::visit(
            [](const auto& x) {
                if constexpr (std::is_same_v<std::decay_t<decltype(x)>, Audio>) {
                    return x.mark;
                } else {
                    return x.text;
                }
            },
            *it));
    }
    items.erase(items.begin(), hit + 1);
    drainMarkers(out);
    return out;
}

std::size_t LivePlaybackQueue::pendingAudio() const {
    return static_cast<std::size_t>(std::count_if(
        items.begin(), items.end(), [](const Item& i) { return std::holds_alternative<Audio>(i); }));
}

// Speech must add up to 60 ms without a quiet step: with 20 ms steps the third one ducks. Release
// then takes 700 ms of unbroken quiet, and stopped playback resets at once.
void LiveDuck::step(bool speech, bool playing, double dtMs) {
    if (!playing) {
        reset();
    } else if (speech) {
        speechMs += dtMs;
        quietMs = 0;
        if (speechMs >= onMs) {
            ducked = true;
        }
    } else if (ducked) {
        speechMs = 0;
        quietMs += dtMs;
        if (quietMs >= releaseMs) {
            reset();
        }
    } else {
        speechMs = 0;
        quietMs = 0;
    }
}

} // namespace tandro::voice
