/*
 * Runs each labelled job on a serial queue with a timer beside it on the shared pool. A job still
 * going when the timer fires is entered in the books, and the report goes to the stall handler or,
 * without one, to the log. The books have their own mutex, so the stall count can be read from
 * other threads while a job is stuck.
 */
#include "TandroVoice/audio/live_audio_control.hpp"

#include "TandroVoice/basics/live_log.hpp"
#include "base/async/clock.hpp"

#include <atomic>

namespace tandro::voice {
namespace {

std::int64_t wholeMs(rt::Duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

} // namespace

LiveAudioControl::LiveAudioControl(std::string label, double watchdog)
    : watchdog_(watchdog), queue_(std::move(label)) {}

void LiveAudioControl::async(std::string label, std::function<void()> job) {
    queue_.send([this, label = std::move(label), job = std::move(job)] { run(label, job); });
}

void LiveAudioControl::run(const std::string& label, const std::function<void()>& job) {
    const rt::Instant start = rt::clock().now();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // The watchdog holds the books weakly: once the queue is gone it does nothing.
    std::weak_ptr<Books> weak = books_;
    // The check runs on the pool because the control queue is held up by the very job being timed.
    // It captures copies and the weak books, not `this`.
    rt::pool().at(rt::after(start, rt::secs(watchdog_)), [weak, start, label, finished] {
        auto books = weak.lock();
        if (!books || finished->load()) {
            return;
        }
        const rt::Duration ran = rt::clock().now() - start;
        StallHandler handler;
        {
            std::lock_guard lock(books->mutex);
            ++books->stallCount;
            books->lastStallLabel = label;
            handler = books->onStall;
        }
        // Called after the lock is released, so a handler may use stalls() or setOnStall() without
        // locking the same mutex twice.
        if (handler) {
            handler(label, rt::toSecs(ran));
        } else {
            liveLog().fault(
                "[audio] watchdog: %{public}s has run %ld ms on the audio control queue (the engine "
                "may be wedged)",
                label, wholeMs(ran));
        }
    });
    job();
    finished->store(true);
    const std::int64_t ms = wholeMs(rt::clock().now() - start);
    // Compared in whole milliseconds: with a watchdog of 1.0, a job of 999 ms passes quietly and
    // one of 1000 ms is logged.
    if (static_cast<double>(ms) / 1000.0 >= watchdog_) {
        liveLog().error("[audio] %{public}s finished after %ld ms", label, ms);
    }
}

void LiveAudioControl::timedOutLine(const std::string& label, double timeout) {
    liveLog().fault("[audio] %{public}s didn't finish within %ld ms; carrying on without waiting", label,
                    wholeMs(rt::secs(timeout)));
}

bool LiveAudioControl::drain(double timeout) {
    // Called on the queue itself, sync runs the job inline, so this returns true at once without
    // waiting.
    return !sync("drain", timeout, [] { return true; }).timedOut();
}

std::int64_t LiveAudioControl::stalls() const {
    std::lock_guard lock(books_->mutex);
    return books_->stallCount;
}

std::optional<std::string> LiveAudioControl::lastStall() const {
    std::lock_guard lock(books_->mutex);
    return books_->lastStallLabel;
}

LiveAudioControl::StallHandler LiveAudioControl::onStall() const {
    std::lock_guard lock(books_->mutex);
    return books_->onStall;
}

void LiveAudioControl::setOnStall(StallHandler handler) {
    std::lock_guard lock(books_->mutex);
    books_->onStall = std::move(handler);
}

} // namespace tandro::voice
