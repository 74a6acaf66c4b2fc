/*
 * Measures how long the main thread leaves a queued ping unanswered. The thread made in start()
 * calls tick(), which posts a ping when none is outstanding and otherwise compares the ping's age
 * with the limits. The posted block calls pong(), which clears the ping so that the next tick can
 * send another. The ping's time and the two reported flags are shared under lock_; events leave
 * through a serial queue after that lock is released.
 */
#include "TandroDesktop/hang/hang_watch.hpp"

#include "base/async/clock.hpp"

#include <pthread.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace tandro {

HangWatch::HangWatch(Limits limits, Post main, std::function<void(Event)> onEvent)
    : limits_(limits), main_(std::move(main)), onEvent_(std::move(onEvent)) {}

std::shared_ptr<HangWatch> HangWatch::make(Limits limits, Post main, std::function<void(Event)> onEvent) {
    return std::shared_ptr<HangWatch>(new HangWatch(limits, std::move(main), std::move(onEvent)));
}

bool HangWatch::begin() {
    std::lock_guard guard(lock_);
    if (running_)
        return false;
    running_ = true;
    return true;
}

void HangWatch::start() {
    if (!begin())
        return;
    // The loop holds the watch weakly, one pass at a time, and sleeps on its own pause: it must go on while
    // the main thread is blocked.
    thread_ = std::thread([weak = weak_from_this(), pause = pause_] {
        pthread_setname_np(pthread_self(), "tandro.hangwatc"); // the kernel keeps 15 characters
        for (;;) {
            double beat = 0;
            {
                auto watch = weak.lock();
                if (!watch || !watch->tick())
                    return;
                // Copied out because the watch may be gone by the time the sleep below needs it.
                beat = watch->limits_.beat;
            }
            std::unique_lock guard(pause->lock);
            // The predicate ends the wait at once when the stop came before it, and sends a
            // spurious wake-up back to sleep.
            if (pause->woken.wait_for(guard, rt::secs(beat), [&] { return pause->stopped; }))
                return;
        }
    });
}

void HangWatch::stop() {
    {
        std::lock_guard guard(lock_);
        running_ = false;
    }
    {
        // Set under the pause's own lock, or the change could fall between the sleeper's test and
        // its wait, and the notification would be lost.
        std::lock_guard guard(pause_->lock);
        pause_->stopped = true;
    }
    pause_->woken.notify_all();
}

HangWatch::~HangWatch() {
    stop();
    if (!thread_.joinable())
        return;
    // The thread's own hold may be the last: it ends by itself right after.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

bool HangWatch::tick() {
    const rt::Instant now = rt::clock().now();
    std::vector<Event> collected;
    bool ping = false;
    {
        std::lock_guard guard(lock_);
        if (!running_)
            return false;
        if (!pingSentAt_) {
            pingSentAt_ = now;
            ping = true;
        } else {
            // With the default limits, a ping sent at 0 s gives a hang event at the first tick
            // from 2 s on and a stuck one from 8 s on. If no tick ran in between, one tick
            // collects both, hang first.
            const double silence = rt::toSecs(now - *pingSentAt_);
            if (silence >= limits_.hang && !reportedHang_) {
                reportedHang_ = true;
                collected.push_back({Event::Kind::hang, silence});
            }
            if (silence >= limits_.stuck && !reportedStuck_) {
                reportedStuck_ = true;
                collected.push_back({Event::Kind::stuck, silence});
            }
        }
    }
    // Posted with lock_ released: pong() takes it too, so a Post that ran the block at once would
    // deadlock.
    if (ping)
        main_([weak = weak_from_this()] {
            if (auto watch = weak.lock())
                watch->pong();
        });
    for (const auto& e : collected)
        deliver(e);
    return true;
}

void HangWatch::pong() {
    const rt::Instant now = rt::clock().now();
    std::optional<double> silence;
    {
        std::lock_guard guard(lock_);
        // An answer that comes before a hang was reported leaves this empty, and no recovery is
        // sent.
        if (reportedHang_ && pingSentAt_)
            silence = rt::toSecs(now - *pingSentAt_);
        pingSentAt_.reset();
        reportedHang_ = false;
        reportedStuck_ = false;
    }
    if (silence)
        deliver({Event::Kind::recovered, *silence});
}

bool HangWatch::mainIsResponding() const {
    const rt::Instant now = rt::clock().now();
    std::lock_guard guard(lock_);
    return !pingSentAt_ || rt::toSecs(now - *pingSentAt_) < limits_.hang;
}

void HangWatch::deliver(Event event) {
    events_.post([onEvent = onEvent_, event] {
        if (onEvent)
            onEvent(event);
    });
}

bool HangWatch::tracedIn(std::string_view status) {
    std::istringstream in{std::string(status)};
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("TracerPid:")) {
            // The label is 10 characters long, so the search starts right after it: a tab and "0"
            // give false, a tab and "4321" give true.
            const auto value = line.find_first_not_of(" \t", 10);
            return value != std::string::npos && line.substr(value) != "0";
        }
    return false;
}

bool HangWatch::debuggerAttached() {
    std::ifstream in("/proc/self/status");
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    return tracedIn(s.str());
}

} // namespace tandro
