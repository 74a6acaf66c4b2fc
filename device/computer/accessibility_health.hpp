#pragma once

#include "base/async/time.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::platform {
class AccessibleDesktop;
}

namespace tandro::device {

/// The result codes of one accessibility request, as the readers' interface numbers them.
namespace AXError {
inline constexpr int success = 0;
inline constexpr int invalidElement = -25202;
inline constexpr int cannotComplete = -25204;
inline constexpr int attributeUnsupported = -25205;
inline constexpr int apiDisabled = -25211;
inline constexpr int noValue = -25212;
} // namespace AXError

/// Whether reading other programs works: a self-test, its last good answer kept for a while, and the advice
/// shown when it does not. `unanswered`: the accessibility bus is there but isn't answering (it could not be
/// read, or every probe only timed out).
enum class AccessibilityHealth { ok, notAllowed, blocked, unanswered };
std::string_view rawValue(AccessibilityHealth health);

/// The self-test. On this desktop "trusted" means the accessibility bus answers; the probes are the first
/// two programs registered on it; a program that never joined the bus is shut out of accessibility
/// (`AXError::apiDisabled`), one that did not answer in time could not complete.
class AccessibilityHealthCheck {
public:
    struct IO {
        /// None when the bus could not be read.
        std::function<std::optional<bool>()> trusted;
        /// The processes to probe, in order (at most two are probed); none when they could not be read.
        std::function<std::optional<std::vector<std::int32_t>>()> probeTargets;
        /// The code of reading a process's role within a second.
        std::function<int(std::int32_t pid)> probe;
        /// How long the bus is not asked again after it stopped answering; unset: it is asked each time.
        std::function<rt::Duration()> pauseLeft;
    };
    static IO live(std::shared_ptr<platform::AccessibleDesktop> desktop);

    explicit AccessibilityHealthCheck(IO io);

    /// None for `ok`. `wait`: how long until the bus is asked again, for `unanswered`.
    static std::optional<std::string> message(AccessibilityHealth health,
                                              rt::Duration wait = rt::Duration::zero());
    /// As `message`, with the wait of this check's bus.
    std::optional<std::string> advice(AccessibilityHealth health);
    static AccessibilityHealth verdict(bool trusted, const std::vector<int>& probes);

    int probe(std::int32_t pid);
    AccessibilityHealth check();
    AccessibilityHealth current(double maxAge);
    /// The advice when the desktop keeps that program out of accessibility; none otherwise.
    std::optional<std::string> excluded(std::int32_t pid, const std::optional<std::string>& app);

private:
    IO io_;
    std::mutex lock_;
    struct Cached {
        AccessibilityHealth verdict;
        rt::Instant at;
    };
    std::optional<Cached> cached_;
};

} // namespace tandro::device
