/*
 * Repeats a sleep and a poll until cancelled, ignoring the poll's bool: false does not end the
 * loop.
 */
#include "TandroApp/inbox/poll_every.hpp"

#include "base/async/sleep.hpp"

namespace tandro {

rt::Task<void> pollEvery(rt::Duration every, std::function<rt::Task<bool>()> poll) {
    while (true) {
        if (rt::cancelled())
            co_return;
        auto pause = rt::sleepFor(every);
        (void)co_await std::move(pause);
        // Keeps a sleep ended by cancellation from starting one more poll.
        if (rt::cancelled())
            co_return;
        auto polling = poll();
        (void)co_await std::move(polling);
    }
}

} // namespace tandro
