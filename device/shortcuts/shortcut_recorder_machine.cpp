/*
 * Turns key events, clash answers and cancellations into a new `state` plus a list of effects for
 * the host. start() pauses the hotkeys, and each way out of a recording (save, cancelled or
 * confirmOff) hands back resumeHotkeys, so the two stay paired. key() sends a typed chord through
 * the caller's check and ends in save, in refuse or in a Clash that choose() or recheck() settles.
 * A call that does not fit the current state returns no effects and changes nothing.
 */
#include "device/shortcuts/shortcut_recorder_machine.hpp"

namespace tandro::device {

namespace {

using Effect = ShortcutRecorderMachine::Effect;
using Effects = ShortcutRecorderMachine::Effects;
using State = ShortcutRecorderMachine::State;

Effect simple(Effect::Simple s) {
    return Effect{s};
}
Effect announce(std::string text, bool high) {
    return Effect{Effect::Announce{std::move(text), high}};
}

} // namespace

// `chord` must not refer into `state`: the first assignment replaces the held case, and `chord` is
// read again after it. The lead effect comes first so that the host has dealt with the new key
// before the hotkeys resume. Updating oldKey makes a later recording compare against the key just
// saved.
Effects ShortcutRecorderMachine::save(Effect lead, const KeyChord& chord) {
    state.value = State::Saved{chord};
    oldKey = chord;
    return {std::move(lead), simple(Effect::Simple::resumeHotkeys),
            announce(title(action) + " is now " + chord.words(), false)};
}

Effects ShortcutRecorderMachine::cancelled() {
    // In these two states the hotkeys already run, so a second resumeHotkeys is not sent.
    if (state.is<State::Saved>() || state.is<State::Idle>()) {
        return {};
    }
    state.value = State::Idle{};
    return {simple(Effect::Simple::resumeHotkeys)};
}

Effects ShortcutRecorderMachine::refuse(ShortcutRules::Reason reason, const KeyChord& attempted) {
    // The text is taken before `reason` is moved into the state. Invalid still captures keys and
    // the hotkeys stay paused, so the person can type another chord straight away.
    std::string message = reason.message();
    state.value = State::Invalid{std::move(reason), attempted};
    return {simple(Effect::Simple::shake), announce(std::move(message), true)};
}

Effects ShortcutRecorderMachine::start() {
    // Saved is accepted too, so a new recording can begin before savedShown() has brought the
    // state back to Idle.
    if (!state.is<State::Idle>() && !state.is<State::Saved>()) {
        return {};
    }
    state.value = State::Recording{};
    return {simple(Effect::Simple::pauseHotkeys),
            announce("Recording. Type the new keys, or Escape to cancel.", false)};
}

Effects ShortcutRecorderMachine::flags(ChordModifiers modifiers) {
    if (!state.is<State::Recording>() && !state.is<State::Holding>() && !state.is<State::Invalid>()) {
        return {};
    }
    const auto core = modifiers.core();
    // Letting go of all core modifiers leads back to Recording, which also ends a shown refusal.
    if (core.isEmpty()) {
        state.value = State::Recording{};
    } else {
        state.value = State::Holding{core};
    }
    return {};
}

Effects ShortcutRecorderMachine::key(std::int64_t keyCode, ChordModifiers modifiers,
                                     const CheckFunction& check) {
    const bool noCore = modifiers.core().isEmpty();
    // A clash is settled through choose() or recheck(); here a plain Escape returns to recording
    // and other keys are swallowed.
    if (state.is<State::Clash>()) {
        if (keyCode == KeyCode::escape && noCore) {
            state.value = State::Recording{};
        }
        return {};
    }
    if (!state.is<State::Recording>() && !state.is<State::Holding>() && !state.is<State::Invalid>()) {
        return {};
    }
    // Modifier presses are followed through flags(), so they are no chord yet. Caps Lock goes on,
    // so that the check can refuse it with its own reason.
    if (KeyCode::modifierKeys().contains(keyCode) && keyCode != KeyCode::capsLock) {
        return {};
    }
    // macOS sets the fn flag by itself for keys such as the arrows. Left in, it would make
    // ShortcutRules::validate block them as fn without an F-key, and the comparison with oldKey
    // could fail.
    const KeyChord candidate{keyCode,
                             modifiers.subtracting(ChordModifiers::function | ChordModifiers::capsLock)};
    if (noCore) {
        if (keyCode == KeyCode::escape || keyCode == KeyCode::tab) {
            return cancelled();
        }
        if (keyCode == KeyCode::delete_) {
            // Without an old key there is nothing to turn off, so Delete just ends the recording.
            if (!oldKey) {
                return cancelled();
            }
            if (canTurnOff) {
                state.value = State::ConfirmOff{};
                return {announce("Turn off " + title(action) + "? The key is kept for later.", false)};
            }
            const std::string why = requiredWhy(action).value_or("This one can’t be turned off.");
            return refuse(ShortcutRules::Reason{ShortcutRules::Reason::Required{why}}, candidate);
        }
    }
    // Typing the current key again ends without a Save. This comes before the check, so a clash or
    // block that the old key already has is not raised.
    if (oldKey && candidate == *oldKey) {
        return cancelled();
    }
    auto result = check(candidate);
    // A blocked verdict must carry a reason, since it is dereferenced here; Verdict::blocked()
    // sees to that.
    if (result.verdict.isBlocked()) {
        return refuse(*result.verdict.reason(), candidate);
    }
    if (!result.clashes.empty()) {
        // The title is read before the clash is moved into the state.
        std::string headline = result.clashes.front().title();
        state.value = State::Clash{std::move(result.clashes.front()), candidate};
        return {announce(std::move(headline), true)};
    }
    return save(Effect{Effect::Save{candidate, result.verdict.reason()}}, candidate);
}

Effects ShortcutRecorderMachine::cancel() {
    return cancelled();
}

Effects ShortcutRecorderMachine::choose(ClashChoice choice) {
    const auto* clash = state.as<State::Clash>();
    if (clash == nullptr) {
        return {};
    }
    const auto* own = clash->clash.as<ShortcutClash::Own>();
    // For an essential action of the app neither swap, useHere nor useAnyway applies, which leaves
    // picking another key or opening the keyboard settings.
    const bool ordinaryOwn = own != nullptr && !own->essential;
    // A copy, because save() replaces the Clash that `clash` and `own` point into. The effect
    // arguments read `own` before that call starts.
    const KeyChord candidate = clash->candidate;
    switch (choice) {
    case ClashChoice::swap:
        if (ordinaryOwn && canSwap()) {
            return save(Effect{Effect::Swap{candidate, own->action}}, candidate);
        }
        return {};
    case ClashChoice::useHere:
        if (ordinaryOwn) {
            return save(Effect{Effect::UseHere{candidate, own->action}}, candidate);
        }
        return {};
    case ClashChoice::pickAnother:
        state.value = State::Recording{};
        return {};
    case ClashChoice::openKeyboardShortcuts:
        return {simple(Effect::Simple::openKeyboardShortcuts)};
    case ClashChoice::useAnyway:
        if (own == nullptr) {
            return save(Effect{Effect::SaveForced{candidate}}, candidate);
        }
        return {};
    }
    return {};
}

Effects ShortcutRecorderMachine::recheck(const CheckFunction& check) {
    const auto* clash = state.as<State::Clash>();
    if (clash == nullptr) {
        return {};
    }
    const KeyChord candidate = clash->candidate;
    auto result = check(candidate);
    if (result.verdict.isBlocked()) {
        return refuse(*result.verdict.reason(), candidate);
    }
    if (result.clashes.empty()) {
        return save(Effect{Effect::Save{candidate, result.verdict.reason()}}, candidate);
    }
    // A clash that remains, or a different one, replaces the old one without an announcement.
    state.value = State::Clash{std::move(result.clashes.front()), candidate};
    return {};
}

Effects ShortcutRecorderMachine::confirmOff(bool yes) {
    if (!state.is<State::ConfirmOff>()) {
        return {};
    }
    state.value = State::Idle{};
    if (!yes) {
        return {simple(Effect::Simple::resumeHotkeys)};
    }
    // turnOff precedes resumeHotkeys so that the action is off before the hotkeys come back.
    return {simple(Effect::Simple::turnOff), simple(Effect::Simple::resumeHotkeys),
            announce(title(action) + " is off", false)};
}

void ShortcutRecorderMachine::savedShown() {
    // A late call, after a new recording has started, must not throw that recording away.
    if (state.is<State::Saved>()) {
        state.value = State::Idle{};
    }
}

bool ShortcutRecorderMachine::canSwap() const {
    return oldKey && !ShortcutRules::validate(*oldKey).isBlocked();
}

} // namespace tandro::device
