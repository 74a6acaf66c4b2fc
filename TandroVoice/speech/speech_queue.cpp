/*
 * Keeps a reply's audio in sentence order while several fetches run at once. Sentences move from
 * pending_ to fetches_ as room appears, and next awaits the front fetch, so a later one that
 * finishes early has to wait its turn. When both are empty the player parks on waiter_, which new
 * sentences, finish, cancel or the idle timer release.
 */
#include "TandroVoice/speech/speech_queue.hpp"

#include <algorithm>

namespace tandro::voice {

SpeechQueue::SpeechQueue(std::int64_t ahead, rt::Duration idleTimeout, Fetch fetch)
    : fetch_(std::move(fetch)), ahead_(std::max<std::int64_t>(ahead, 1)), idleTimeout_(idleTimeout) {}

void SpeechQueue::enqueue(const std::vector<std::string>& sentences) {
    if (sentences.empty() || cancelled_ || !open_) {
        return;
    }
    pending_.insert(pending_.end(), sentences.begin(), sentences.end());
    sentences_.insert(sentences_.end(), sentences.begin(), sentences.end());
    topUp();
    wake(true);
}

// A fetch holds its place in fetches_ until next takes it, finished or not, so audio that is ready
// but not yet collected also counts against ahead_.
void SpeechQueue::topUp() {
    while (static_cast<std::int64_t>(fetches_.size()) < ahead_ && !pending_.empty()) {
        std::string text = std::move(pending_.front());
        pending_.pop_front();
        auto task = rt::spawn(rt::mainQueue(), fetch_(text));
        fetches_.push_back({std::move(text), std::move(task)});
    }
}

void SpeechQueue::wake(bool more) {
    if (waiter_) {
        // The waiter is cleared before it is resolved, and the new generation makes this wait's
        // idle timer find a mismatch and do nothing when it fires later.
        auto waiter = std::move(*waiter_);
        waiter_.reset();
        ++waitGeneration_;
        waiter.resolve(more);
    }
}

void SpeechQueue::finish() {
    open_ = false;
    // True sends the player round its loop again, where it finds the queue empty and closed and
    // returns none. Sentences already queued still come out first.
    wake(true);
}

void SpeechQueue::cancel() {
    open_ = false;
    cancelled_ = true;
    for (const Running& running : fetches_) {
        running.task.cancel();
    }
    fetches_.clear();
    pending_.clear();
    wake(false);
}

rt::Task<void> SpeechQueue::idleTimer(std::weak_ptr<SpeechQueue> weak, std::int64_t generation,
                                      rt::Duration after) {
    co_await rt::sleepFor(after);
    if (auto self = weak.lock(); self && self->waitGeneration_ == generation) {
        self->wake(false);
    }
}

rt::Task<bool> SpeechQueue::waitForMore() {
    const std::int64_t generation = ++waitGeneration_;
    if (rt::cancelled() || cancelled_) {
        co_return false;
    }
    rt::OneShot<bool> shot;
    waiter_ = shot;
    rt::spawn(rt::mainQueue(), idleTimer(weak_from_this(), generation, idleTimeout_));
    const rt::detail::Woke why = co_await shot.waitUntil(std::nullopt, true);
    if (why == rt::detail::Woke::cancelled && !shot.resolved()) {
        // The player was cancelled while it waited: end this wait as a timeout would.
        wake(false);
    }
    const bool more = co_await shot.wait();
    co_return more;
}

rt::Task<std::optional<SpeechQueue::Piece>> SpeechQueue::next() {
    while (true) {
        if (cancelled_) {
            co_return std::nullopt;
        }
        topUp();
        if (!fetches_.empty()) {
            Running running = std::move(fetches_.front());
            fetches_.pop_front();
            // The awaited fetch has just left fetches_, so this refills its place: with ahead_ at
            // 2, sentences 1 and 2 can be fetched while the player waits for 0.
            topUp();
            const rt::detail::Woke why = co_await running.task.waitUntil(std::nullopt, true);
            if (why == rt::detail::Woke::cancelled) {
                running.task.cancel();
            }
            Bytes data = co_await running.task.join();
            // cancel() can run during the await and doesn't find this fetch in fetches_, so its
            // audio is dropped here.
            if (cancelled_) {
                co_return std::nullopt;
            }
            Piece piece{handedOut_, std::move(running.text), std::move(data)};
            ++handedOut_;
            co_return piece;
        }
        if (!open_) {
            co_return std::nullopt;
        }
        const bool more = co_await waitForMore();
        if (!more) {
            co_return std::nullopt;
        }
    }
}

} // namespace tandro::voice
