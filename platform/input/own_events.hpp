#pragma once

#include "base/async/time.hpp"

#include <cstdint>
#include <deque>
#include <mutex>

namespace tandro::platform::input {

/// What the program posted through XTEST, in order, so that the stop switch can tell its own events from
/// the owner's: X events carry no marker, and another XTEST client (xdotool) comes from the same device.
class OwnEvents {
public:
    enum class Kind : std::uint8_t { key, button, motion };
    struct Posted {
        Kind kind;
        std::uint32_t detail; ///< key code or button; 0 for motion
        rt::Instant at;
    };

    /// An entry unmatched for this long was lost on the way.
    static constexpr rt::Duration kLost = std::chrono::seconds(2);

    void posted(Kind kind, std::uint32_t detail, rt::Instant at);
    /// An event of the XTEST device: true when it is the oldest matching entry, which is then taken, together
    /// with anything older that never arrived.
    bool match(Kind kind, std::uint32_t detail, rt::Instant now);
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::deque<Posted> fifo_;
};

} // namespace tandro::platform::input
