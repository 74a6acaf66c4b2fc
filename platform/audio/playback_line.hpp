#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace tandro::platform {

/// The playback side shared by the backends: scheduled samples waiting for the device, and the completions
/// that wait for the play position (in frames since the line began) to pass their end. Not locked: the
/// backend guards it.
class PlaybackLine {
public:
    void schedule(std::vector<float> samples, std::function<void()> played) {
        queued_.insert(queued_.end(), samples.begin(), samples.end());
        end_ += samples.size();
        pending_.push_back({end_, std::move(played)});
    }

    /// Up to `n` queued samples for the device, oldest first.
    std::vector<float> take(std::size_t n) {
        n = std::min(n, queued_.size());
        std::vector<float> out(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(n));
        queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(n));
        taken_ += n;
        return out;
    }

    /// Drops what waits for the device and every completion; the position catches up with `taken`.
    void discard() {
        queued_.clear();
        pending_.clear();
        end_ = taken_;
    }

    /// The completions whose audio lies at or before `position`, in order; they are forgotten.
    std::vector<std::function<void()>> due(std::uint64_t position) {
        std::vector<std::function<void()>> out;
        while (!pending_.empty() && pending_.front().end <= position) {
            out.push_back(std::move(pending_.front().played));
            pending_.pop_front();
        }
        return out;
    }

    std::size_t queuedFrames() const { return queued_.size(); }
    std::uint64_t taken() const { return taken_; }

private:
    struct Pending {
        std::uint64_t end;
        std::function<void()> played;
    };
    std::deque<float> queued_;
    std::deque<Pending> pending_;
    std::uint64_t end_ = 0;
    std::uint64_t taken_ = 0;
};

} // namespace tandro::platform
