#pragma once

#include "base/async/serial_queue.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tandro::platform {
class AccessibleDesktop;
}

namespace tandro::device {

/// Switches other programs' accessibility trees on before they are read and back off when they are no longer
/// needed, touching only what it turned on. On this desktop the switches are the accessibility bus's own
/// (programs publish their trees while it says a client wants them): "AXManualAccessibility" is its
/// "enabled" switch and "AXEnhancedUserInterface" its "screen reader" one. The record stays per process, so
/// the release still says what was turned on for whom. One per process, made by the engine.
class AXTreeSwitch {
public:
    /// The three operations on the desktop; callable from any thread.
    struct IO {
        std::function<std::optional<bool>(std::int32_t pid, const std::string& attribute)> read;
        std::function<void(std::int32_t pid, const std::string& attribute, bool on)> write;
        std::function<bool(std::int32_t pid)> alive;
    };
    /// The accessibility bus's switches (half a second each) and the null signal.
    static IO live(std::shared_ptr<platform::AccessibleDesktop> desktop);

    static constexpr const char* manual = "AXManualAccessibility";
    static constexpr const char* enhanced = "AXEnhancedUserInterface";
    /// The Chromium family, the accessibility reader's six browsers first.
    static const std::vector<std::string>& chromium();

    explicit AXTreeSwitch(IO io);

    void enable(std::int32_t pid, const std::optional<std::string>& bundleId);
    void releaseAll();
    /// `releaseAll` on the switch's own queue, for callers that must not block (the session's clean-up).
    void releaseAllLater();
    /// After `seconds`, releases everything unless a newer request came or `stillNeeded` answers true. The
    /// delayed job runs on the switch's own queue.
    void releaseSoon(double seconds, std::function<bool()> stillNeeded);
    std::map<std::int32_t, std::set<std::string>> active();

private:
    std::mutex lock_;
    IO io_;
    std::map<std::int32_t, std::set<std::string>> turnedOn_;
    std::uint64_t generation_ = 0;
    std::shared_ptr<rt::SerialQueue> queue_;
};

} // namespace tandro::device
