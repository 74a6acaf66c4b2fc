/*
 * Turns keyboard events into an ordered list of actions for the host. Modifier changes and ticks
 * go through the hold gesture, whose result fromGesture checks against the gates; a chord hold key
 * skips the gesture and is tracked in `comboTalking` by comboDown and comboUp. A talk can
 * therefore be live in either place, and code that ends talks has to consider both. A schedule
 * output carries a time from the gesture, and tick hands the gesture the current time.
 */
#include "device/shell/look_talk_trigger.hpp"

#include <algorithm>

namespace tandro::device {

namespace {

using GO = HoldGesture::Output;
using Out = LookTalkTrigger::Output;

// Compares only the parameters, so a hold in progress isn't taken for a changed setting.
bool sameParameters(const HoldGesture& a, const HoldGesture& b) {
    return a.combo == b.combo && a.timing == b.timing && a.holdEnabled == b.holdEnabled &&
           a.doubleTapEnabled == b.doubleTapEnabled && a.mode == b.mode;
}

bool endsWithoutSending(const GO& out) {
    return out == GO::holdEnded(false);
}

} // namespace

// `gesture` is made from the member `settings`, which has to be declared before it because `s` has
// been moved from by then.
LookTalkTrigger::LookTalkTrigger(ShortcutSettings s)
    : settings(std::move(s)), gesture(HoldGesture::make(settings)) {}

std::vector<Out> LookTalkTrigger::fromGesture(GO out, Gates gates) {
    if (const auto* schedule = std::get_if<GO::Schedule>(&out.value)) {
        return {Out::schedule(schedule->at)};
    }
    if (const auto* ended = std::get_if<GO::HoldEnded>(&out.value)) {
        return {Out::talkEnded(ended->send)};
    }
    // The other two alternatives have returned above, so this std::get can't throw for them.
    switch (std::get<GO::Simple>(out.value)) {
    case GO::Simple::none:
        return {};
    case GO::Simple::holdBegan:
        if (gates.allowed && !gates.secureInput) {
            return {Out::talkBegan()};
        }
        // The gesture has already reported the hold as begun, so it must be told of the refusal;
        // talking() reads the gesture's own state.
        gesture.refuse();
        if (gates.secureInput) {
            return {Out::secureInputBlocked()};
        }
        return {};
    case GO::Simple::doubleTap:
        // A double tap is held back by secure input alone; `allowed` isn't consulted.
        return {gates.secureInput ? Out::secureInputBlocked() : Out::handsFree()};
    }
    return {};
}

std::vector<Out> LookTalkTrigger::flags(std::uint64_t cgFlags, double at, Gates gates) {
    return fromGesture(gesture.modifiers(settings.gestureHeld(cgFlags), at), gates);
}

std::vector<Out> LookTalkTrigger::tick(double at, Gates gates) {
    return fromGesture(gesture.tick(at), gates);
}

std::vector<Out> LookTalkTrigger::key(std::int64_t code, bool escape) {
    std::vector<Out> outputs;
    const bool ended = endsWithoutSending(gesture.key(escape));
    if (ended) {
        outputs.push_back(Out::talkEnded(false));
        // The cheat sheet opens only when its key breaks off a hold; pressed at other times it
        // gives nothing here.
        if (settings.cheatSheetKeyCode && *settings.cheatSheetKeyCode == code) {
            outputs.push_back(Out::cheatSheet());
        }
    }
    if (escape) {
        if (comboTalking) {
            comboTalking = false;
            // Escape drops a chord talk without sending. Otherwise it asks to stop talking, unless
            // the same press has just ended a hold.
            outputs.push_back(Out::talkEnded(false));
        } else if (!ended && settings.stopTalkingWatchesEscape) {
            outputs.push_back(Out::stopTalking());
        }
    }
    return outputs;
}

std::vector<Out> LookTalkTrigger::chord() {
    if (endsWithoutSending(gesture.chord())) {
        return {Out::talkEnded(false)};
    }
    return {};
}

std::vector<Out> LookTalkTrigger::pointer() {
    (void)gesture.pointer();
    return {};
}

std::vector<Out> LookTalkTrigger::tapReset() {
    std::vector<Out> outputs;
    // Must be asked before the reset, which would lose the answer. A chord talk is left running.
    if (gesture.talking()) {
        outputs.push_back(Out::talkEnded(false));
    }
    gesture.reset();
    return outputs;
}

std::vector<Out> LookTalkTrigger::comboDown(Gates gates) {
    if (!settings.holdKey.asChord() || !settings.holdEnabled) {
        return {};
    }
    if (comboTalking) {
        // In toggle mode the second press ends the talk and sends it; in hold mode a repeated down
        // event is ignored until comboUp.
        if (settings.lookTalkMode == LookTalkMode::toggle) {
            comboTalking = false;
            return {Out::talkEnded(true)};
        }
        return {};
    }
    if (gates.allowed && !gates.secureInput) {
        comboTalking = true;
        return {Out::talkBegan()};
    }
    if (gates.secureInput) {
        return {Out::secureInputBlocked()};
    }
    return {};
}

std::vector<Out> LookTalkTrigger::comboUp() {
    // In toggle mode the release does nothing, so the talk goes on until the next press.
    if (comboTalking && settings.lookTalkMode == LookTalkMode::hold) {
        comboTalking = false;
        return {Out::talkEnded(true)};
    }
    return {};
}

std::vector<Out> LookTalkTrigger::settingsChanged(const ShortcutSettings& next) {
    HoldGesture fresh = HoldGesture::make(next);
    // Both comparisons need the old values, so they run before `settings` and `gesture` are
    // replaced.
    const bool changed = !sameParameters(gesture, fresh);
    bool chordReset = true;
    if (next.holdKey == settings.holdKey && next.holdEnabled == settings.holdEnabled) {
        // With the same key and the same switch, a chord talk is broken off only by a change of
        // mode.
        chordReset = next.lookTalkMode != settings.lookTalkMode;
    }
    settings = next;
    std::vector<Out> outputs;
    if (changed) {
        if (gesture.talking()) {
            outputs.push_back(Out::talkEnded(false));
        }
        gesture = std::move(fresh);
    }
    if (chordReset && comboTalking) {
        comboTalking = false;
        // The gesture may have ended its talk just above; the host is then told once, not twice.
        if (std::find(outputs.begin(), outputs.end(), Out::talkEnded(false)) == outputs.end()) {
            outputs.push_back(Out::talkEnded(false));
        }
    }
    return outputs;
}

} // namespace tandro::device
