#include "device/computer/accessibility_health.hpp"

#include "base/async/clock.hpp"
#include "base/log/logger.hpp"
#include "base/text/platform_words.hpp"
#include "core/kit_brand.hpp"
#include "platform/accessibility/accessible_desktop.hpp"

#include <chrono>

namespace tandro::device {

namespace {

const log::Logger& handsLog() {
    static const log::Logger logger(KitBrand::current().id, "hands");
    return logger;
}

std::string lw(std::string_view fixed) {
    return text::platformWords(fixed);
}

bool works(int code) {
    return code == AXError::success || code == AXError::attributeUnsupported || code == AXError::noValue;
}

/// When to try again: as soon as the bus is asked again, in whole minutes rounded up.
std::string tryAgain(rt::Duration wait) {
    if (wait <= rt::Duration::zero()) {
        return "Try again in a moment.";
    }
    const auto minutes = std::chrono::ceil<std::chrono::minutes>(wait).count();
    return minutes <= 1 ? "Try again in a minute." : "Try again in " + std::to_string(minutes) + " minutes.";
}

} // namespace

std::string_view rawValue(AccessibilityHealth health) {
    switch (health) {
    case AccessibilityHealth::ok:
        return "ok";
    case AccessibilityHealth::notAllowed:
        return "notAllowed";
    case AccessibilityHealth::blocked:
        return "blocked";
    case AccessibilityHealth::unanswered:
        return "unanswered";
    }
    return "ok";
}

AccessibilityHealthCheck::IO
AccessibilityHealthCheck::live(std::shared_ptr<platform::AccessibleDesktop> desktop) {
    IO io;
    io.trusted = [desktop] { return desktop->available(); };
    io.probeTargets = [desktop] {
        auto apps = desktop->applications();
        if (apps && apps->size() > 2) {
            apps->resize(2);
        }
        return apps;
    };
    io.pauseLeft = [desktop] { return desktop->pauseLeft(); };
    io.probe = [desktop](std::int32_t pid) {
        switch (desktop->probe(pid)) {
        case platform::AccessibleProbe::answered:
            return AXError::success;
        case platform::AccessibleProbe::unanswered:
            return AXError::cannotComplete;
        case platform::AccessibleProbe::notRegistered:
            return AXError::apiDisabled;
        }
        return AXError::cannotComplete;
    };
    return io;
}

AccessibilityHealthCheck::AccessibilityHealthCheck(IO io) : io_(std::move(io)) {}

std::optional<std::string> AccessibilityHealthCheck::message(AccessibilityHealth health, rt::Duration wait) {
    const std::string& name = KitBrand::current().name;
    switch (health) {
    case AccessibilityHealth::ok:
        return std::nullopt;
    case AccessibilityHealth::notAllowed:
        return name +
               lw(" needs Accessibility to click, type and read other apps. Turn it on in System Settings "
                  "\u203a Privacy & Security \u203a Accessibility.");
    case AccessibilityHealth::blocked:
        return lw("macOS says ") + name + " has Accessibility, but it isn't letting " + name +
               lw(" read other apps. In System Settings \u203a Privacy & Security, turn ") + name +
               // The original's note on its later releases' panel names has no counterpart here.
               lw(" off and on again under Accessibility, then try again.");
    case AccessibilityHealth::unanswered:
        // Accessibility is on: telling the person to turn it on would send them to a switch already set.
        return "The accessibility bus isn't answering, so " + name + " can't read other apps just now. " +
               tryAgain(wait);
    }
    return std::nullopt;
}

std::optional<std::string> AccessibilityHealthCheck::advice(AccessibilityHealth health) {
    return message(health, io_.pauseLeft ? io_.pauseLeft() : rt::Duration::zero());
}

AccessibilityHealth AccessibilityHealthCheck::verdict(bool trusted, const std::vector<int>& probes) {
    if (!trusted) {
        return AccessibilityHealth::notAllowed;
    }
    bool refused = false;
    for (int code : probes) {
        if (works(code)) {
            return AccessibilityHealth::ok;
        }
        refused = refused || code != AXError::cannotComplete;
    }
    // A probe that only timed out says nothing of what the desktop lets this program do.
    if (probes.empty()) {
        return AccessibilityHealth::ok;
    }
    return refused ? AccessibilityHealth::blocked : AccessibilityHealth::unanswered;
}

int AccessibilityHealthCheck::probe(std::int32_t pid) {
    return io_.probe(pid);
}

AccessibilityHealth AccessibilityHealthCheck::check() {
    std::vector<int> probes;
    const std::optional<bool> trusted = io_.trusted();
    std::optional<std::vector<std::int32_t>> targets;
    if (trusted.value_or(false)) {
        targets = io_.probeTargets();
    }
    if (targets) {
        if (targets->size() > 2) {
            targets->resize(2);
        }
        for (std::int32_t pid : *targets) {
            const int code = io_.probe(pid);
            probes.push_back(code);
            if (code == AXError::success) {
                break;
            }
        }
    }
    // Could not be read is no answer that Accessibility is off.
    const bool unread = !trusted || (*trusted && !targets);
    const AccessibilityHealth result = unread ? AccessibilityHealth::unanswered : verdict(*trusted, probes);
    {
        std::lock_guard hold(lock_);
        cached_ = Cached{result, rt::clock().now()};
    }
    if (result != AccessibilityHealth::ok) {
        std::string list = "[";
        for (std::size_t i = 0; i < probes.size(); ++i) {
            list += (i ? ", " : "") + std::to_string(probes[i]);
        }
        list += "]";
        handsLog().error("accessibility self-test: %{public}s (%{public}s)", std::string(rawValue(result)),
                         list);
    }
    return result;
}

AccessibilityHealth AccessibilityHealthCheck::current(double maxAge) {
    std::optional<Cached> copy;
    {
        std::lock_guard hold(lock_);
        copy = cached_;
    }
    if (copy && copy->verdict == AccessibilityHealth::ok && rt::clock().now() - copy->at < rt::secs(maxAge)) {
        return AccessibilityHealth::ok;
    }
    return check();
}

std::optional<std::string> AccessibilityHealthCheck::excluded(std::int32_t pid,
                                                              const std::optional<std::string>& app) {
    if (io_.probe(pid) != AXError::apiDisabled) {
        return std::nullopt;
    }
    const AccessibilityHealth health = current(60);
    if (health != AccessibilityHealth::ok) {
        return advice(health);
    }
    const std::string& name = KitBrand::current().name;
    return lw("macOS doesn't let ") + name + " use " + app.value_or("that app") +
           lw(". You can change that in System Settings \u203a Privacy & Security (Accessibility).");
}

} // namespace tandro::device
