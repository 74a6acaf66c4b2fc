#pragma once

#include "device/shortcuts/hold_gesture.hpp"
#include "device/shortcuts/shortcut_settings.hpp"

#include <cstdint>
#include <variant>
#include <vector>

// Look-and-talk from the keyboard: the hold key's gesture plus the gates (secure input, whether a talk may
// start), a chord hold key through its own down and up events, Escape, the cheat-sheet key and changes of
// the settings while talking. Every event returns what the host must do, in order; times are seconds.
namespace tandro::device {

struct LookTalkTrigger {
    struct Output {
        struct Schedule {
            double at = 0;
            bool operator==(const Schedule&) const = default;
        };
        struct TalkEnded {
            bool send = false;
            bool operator==(const TalkEnded&) const = default;
        };
        enum class Simple { talkBegan, handsFree, secureInputBlocked, cheatSheet, stopTalking };
        std::variant<Schedule, TalkEnded, Simple> value = Simple::talkBegan;

        static Output schedule(double at) { return {Schedule{at}}; }
        static Output talkEnded(bool send) { return {TalkEnded{send}}; }
        static Output talkBegan() { return {Simple::talkBegan}; }
        static Output handsFree() { return {Simple::handsFree}; }
        static Output secureInputBlocked() { return {Simple::secureInputBlocked}; }
        static Output cheatSheet() { return {Simple::cheatSheet}; }
        static Output stopTalking() { return {Simple::stopTalking}; }
        bool operator==(const Output&) const = default;
    };

    struct Gates {
        /// Secure keyboard input is on (a password field).
        bool secureInput = false;
        /// The host lets a talk start now.
        bool allowed = true;
        bool operator==(const Gates&) const = default;
    };

    ShortcutSettings settings{};
    HoldGesture gesture{};
    bool comboTalking = false;

    explicit LookTalkTrigger(ShortcutSettings settings);

    bool talking() const { return gesture.talking() || comboTalking; }

    std::vector<Output> settingsChanged(const ShortcutSettings& next);
    std::vector<Output> flags(std::uint64_t cgFlags, double at, Gates gates);
    std::vector<Output> tick(double at, Gates gates);
    std::vector<Output> key(std::int64_t code, bool escape);
    std::vector<Output> chord();
    /// Always empty.
    std::vector<Output> pointer();
    std::vector<Output> tapReset();
    std::vector<Output> comboDown(Gates gates);
    std::vector<Output> comboUp();

    bool operator==(const LookTalkTrigger&) const = default;

private:
    std::vector<Output> fromGesture(HoldGesture::Output out, Gates gates);
};

} // namespace tandro::device
