#pragma once

#include "base/async/async.hpp"
#include "base/codec/bytes.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro::voice {

/// The ordered prefetching queue between the sentences of a reply and the player: up to `ahead` fetches run
/// ahead of the player, audio comes out strictly in sentence order, and a dry queue waits for more at most
/// `idleTimeout`. Main thread only; one player at a time. Made with std::make_shared (its timers hold it
/// weakly).
class SpeechQueue : public std::enable_shared_from_this<SpeechQueue> {
public:
    /// Sentence text in, its audio out.
    using Fetch = std::function<rt::Task<Bytes>(std::string)>;

    struct Piece {
        std::int64_t index = 0;
        std::string text;
        Bytes data;
        bool operator==(const Piece&) const = default;
    };

    SpeechQueue(std::int64_t ahead, rt::Duration idleTimeout, Fetch fetch);

    void enqueue(const std::vector<std::string>& sentences);
    /// No more sentences will come.
    void finish();
    /// Stops at once: waiting fetches are cancelled, what is pending is dropped, the player's wait ends.
    void cancel();
    /// The next piece; none when there will be no more (or the wait for more timed out); throws the fetch's
    /// error for a sentence whose fetch failed.
    rt::Task<std::optional<Piece>> next();

    bool isFinished() const { return !open_; }
    const std::vector<std::string>& sentences() const { return sentences_; }
    std::int64_t handedOut() const { return handedOut_; }

private:
    struct Running {
        std::string text;
        rt::TaskHandle<Bytes> task;
    };

    void topUp();
    void wake(bool more);
    rt::Task<bool> waitForMore();
    static rt::Task<void> idleTimer(std::weak_ptr<SpeechQueue> weak, std::int64_t generation,
                                    rt::Duration after);

    Fetch fetch_;
    std::int64_t ahead_;
    rt::Duration idleTimeout_;
    std::deque<std::string> pending_;
    std::deque<Running> fetches_;
    bool open_ = true;
    bool cancelled_ = false;
    std::optional<rt::OneShot<bool>> waiter_;
    std::int64_t waitGeneration_ = 0;
    std::vector<std::string> sentences_;
    std::int64_t handedOut_ = 0;
};

} // namespace tandro::voice
