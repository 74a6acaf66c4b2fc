/*
 * Turns key presses and button clicks into steps of the recorder machine and carries out the
 * effects each step returns. Every input goes through `run`, which stores the new machine state
 * and then hands the effects to `apply`. From there a new chord goes through `take` to the
 * settings, to the local copy and to the host. The status line is shared by all of these steps and
 * the last writer wins, so the order of writes matters. `start` must come before the keys, since
 * it takes the conflict snapshot they are checked against.
 */
#include "TandroDesktopApp/ask_shortcut_recorder.hpp"

#include "base/settings/settings_store.hpp"
#include "device/shortcuts/ask_shortcut.hpp"

#include <algorithm>

namespace tandro {

using device::ShortcutRecorderMachine;
using Effect = ShortcutRecorderMachine::Effect;

// `current_` is copied into both the machine and `own_`, so it must not be moved into either. With
// no host at construction the status line stays empty.
AskShortcutRecorder::AskShortcutRecorder(std::optional<device::KeyChord> current_,
                                         std::shared_ptr<SettingsStore> defaults,
                                         std::weak_ptr<device::AskShortcutHost> host, SnapshotSource snapshot,
                                         std::shared_ptr<Announcer> announcer,
                                         KeyboardSettings keyboardSettings, std::string askCommand)
    : machine(ShortcutRecorderMachine::make(device::ShortcutAction::summon, current_, true)),
      snapshot_(std::move(snapshot)), defaults_(std::move(defaults)), host_(std::move(host)),
      announcer_(std::move(announcer)), keyboardSettings_(std::move(keyboardSettings)),
      askCommand_(std::move(askCommand)), own_(current_) {
    // Where no key can work over other apps, the row says so, whether a key is stored or not.
    if (auto h = host_.lock(); h && !h->takesKeys())
        line = std::string(noGrabLine);
}

// A living host decides even when it has no chord: the answer is then none, and `own_` is not
// consulted.
std::optional<device::KeyChord> AskShortcutRecorder::current() const {
    if (const auto h = host_.lock())
        return h->chord();
    return own_();
}

// With no host there is nobody to refuse a key, so the answer is true.
bool AskShortcutRecorder::takesKeys() const {
    const auto h = host_.lock();
    return !h || h->takesKeys();
}

std::optional<device::ShortcutClash> AskShortcutRecorder::clash() const {
    if (const auto* c = machine().state.as<ShortcutRecorderMachine::State::Clash>())
        return c->clash;
    return std::nullopt;
}

std::vector<device::ClashChoice> AskShortcutRecorder::choices() const {
    const auto c = clash();
    if (!c)
        return {};
    // The clash lists its answers according to whether a key is in effect now. Opening the
    // settings is then struck out unless the last `start` found them, so it is also missing before
    // any `start`.
    auto out = c->choices(current().has_value());
    if (!keyboardSettingsFound_())
        std::erase(out, device::ClashChoice::openKeyboardShortcuts);
    return out;
}

std::string AskShortcutRecorder::refusedLine(const device::KeyChord& chord, bool takesKeys) {
    if (!takesKeys)
        return noGrabLine;
    return "Another app already has " + chord.symbols() + ". Pick another.";
}

// Only the modifiers are known here, because the other program got the key itself; the ellipsis
// stands in its place.
std::string AskShortcutRecorder::takenElsewhereLine(device::ChordModifiers held) {
    return "Another app already has that " + held.symbols() + "\u2026 key. Pick another.";
}

// The operation works on a copy, which is stored before the effects run. `apply` reads the stored
// machine for the clash and for the reason a key is invalid, so applying first would show the
// previous state's text.
template <class F> void AskShortcutRecorder::run(F operation) {
    auto m = machine.peek();
    const auto effects = operation(m);
    machine = std::move(m);
    apply(effects);
}

void AskShortcutRecorder::start() {
    // A key recorded where none works over other apps would only be said to work.
    if (!takesKeys())
        return;
    // Taken once per recording: every key typed until the next `start` is checked against this
    // same snapshot.
    snap_ = snapshot_();
    keyboardSettingsFound_ = keyboardSettings_.available && keyboardSettings_.available();
    // Cleared before the machine runs, so that a line written by the effects of starting is kept.
    line = std::nullopt;
    // The key may have been changed elsewhere since the last recording; typing it again changes nothing.
    const auto now = current();
    run([&now](ShortcutRecorderMachine& m) {
        // Only a resting machine gets the fresh key. In any other state it keeps the old key it
        // already holds.
        if (now && (m.state.is<ShortcutRecorderMachine::State::Idle>() ||
                    m.state.is<ShortcutRecorderMachine::State::Saved>()))
            m.oldKey = now;
        return m.start();
    });
}
void AskShortcutRecorder::cancel() {
    run([](ShortcutRecorderMachine& m) { return m.cancel(); });
}
void AskShortcutRecorder::flags(device::ChordModifiers modifiers) {
    run([&](ShortcutRecorderMachine& m) { return m.flags(modifiers); });
}
void AskShortcutRecorder::choose(device::ClashChoice choice) {
    run([&](ShortcutRecorderMachine& m) { return m.choose(choice); });
}
void AskShortcutRecorder::confirmOff(bool yes) {
    run([&](ShortcutRecorderMachine& m) { return m.confirmOff(yes); });
}
void AskShortcutRecorder::key(std::int64_t keyCode, device::ChordModifiers modifiers) {
    // The key in effect and the snapshot are read before the machine moves, and the check holds
    // its own copies of both.
    const auto now = current();
    const auto snap = snap_.peek();
    const auto check = [now, snap](const device::KeyChord& candidate) {
        return device::AskShortcut::check(candidate, now, snap);
    };
    run([&](ShortcutRecorderMachine& m) { return m.key(keyCode, modifiers, check); });
}

// Does nothing outside a recording, so a late report from the key capture cannot overwrite the
// status line.
void AskShortcutRecorder::takenElsewhere(device::ChordModifiers held) {
    if (!isRecording())
        return;
    // The release of the modifiers was not seen, so the machine is told that none are held;
    // otherwise it would go on as if they were down. The line is written afterwards because the
    // effects of this step may write it too.
    run([](ShortcutRecorderMachine& m) { return m.flags(device::ChordModifiers{}); });
    line = takenElsewhereLine(held);
    if (announcer_)
        announcer_->announce(*line.peek(), true);
}

// Stores the chord first and offers it to the host second. A refusal changes only the status line:
// the chord stays stored and stays in `own_`. Callers must set or clear the line before calling,
// or they would wipe out the refusal.
void AskShortcutRecorder::take(const device::KeyChord& chord) {
    device::AskShortcut::save(chord, *defaults_);
    own_ = chord;
    if (auto host = host_.lock())
        if (!host->useShortcut(chord))
            line = refusedLine(chord, host->takesKeys());
}

// Takes the default chord without going through the machine's effects, then replaces the machine
// with a fresh one built on that chord. Nothing is resumed here, so call it only when no recording
// is under way; the row shows its button only then.
void AskShortcutRecorder::reset(bool isDev) {
    if (!takesKeys())
        return;
    const auto chord = isDev ? device::AskShortcut::controlSpace : device::AskShortcut::optionSpace;
    take(chord);
    machine = ShortcutRecorderMachine::make(device::ShortcutAction::summon, chord, true);
}

// Effects are carried out in the order the machine gave them. A clash is handled after the loop,
// so its text replaces whatever line the effects left.
void AskShortcutRecorder::apply(const ShortcutRecorderMachine::Effects& effects) {
    for (const auto& effect : effects) {
        if (const auto* save = effect.as<Effect::Save>()) {
            // A saved chord may carry a warning, which becomes the line; without one, any older
            // line goes away. `take` follows and may replace it with a refusal.
            line = save->warning ? std::optional(save->warning->message()) : std::nullopt;
            take(save->chord);
        } else if (const auto* forced = effect.as<Effect::SaveForced>()) {
            line = std::nullopt;
            take(forced->chord);
        } else if (const auto* swap = effect.as<Effect::Swap>()) {
            line = std::nullopt;
            take(swap->chord);
        } else if (const auto* here = effect.as<Effect::UseHere>()) {
            line = std::nullopt;
            take(here->chord);
        } else if (const auto* said = effect.as<Effect::Announce>()) {
            if (announcer_)
                announcer_->announce(said->text, said->high);
        } else if (const auto* simple = effect.as<Effect::Simple>()) {
            switch (*simple) {
            case Effect::Simple::pauseHotkeys:
                if (auto host = host_.lock())
                    host->pauseShortcut();
                break;
            case Effect::Simple::resumeHotkeys:
                // A chord taken while paused is registered only now; say so when it was refused.
                if (auto host = host_.lock())
                    if (!host->resumeShortcut() && current())
                        line = refusedLine(*current(), host->takesKeys());
                break;
            case Effect::Simple::turnOff:
                // The off flag is stored beside the chord, and nothing here removes the stored
                // chord itself. The host is given none, which leaves no Ask key.
                defaults_->setBool(device::AskShortcut::offKey, true);
                own_ = std::nullopt;
                if (auto host = host_.lock())
                    host->useShortcut(std::nullopt);
                line = std::string("Off. Open Ask tandro from the menu bar or with ⌘K in tandro.");
                break;
            case Effect::Simple::openKeyboardShortcuts:
                // Uses what the last `start` found instead of asking again, so the action agrees
                // with the choices on offer.
                if (keyboardSettingsFound_.peek() && keyboardSettings_.open)
                    keyboardSettings_.open();
                break;
            case Effect::Simple::shake:
                // The reason is shown only if the stored machine is in the invalid state;
                // otherwise the line stays as it is.
                if (const auto* invalid = machine.peek().state.as<ShortcutRecorderMachine::State::Invalid>())
                    line = invalid->reason.message();
                break;
            }
        }
    }
    // Asks the clash for its unfiltered choices, because `choices()` has already dropped the
    // settings answer where there are none. Example: the clash offers the settings and
    // `keyboardSettingsFound_` is false, so the line is `noKeyboardSettingsLine`; if it is true,
    // the clash's own body is used.
    if (const auto c = clash()) {
        // The body sends the person to the desktop's keyboard settings; where there are none, it says so.
        const auto offered = c->choices(current().has_value());
        const bool sendsToSettings = std::find(offered.begin(), offered.end(),
                                               device::ClashChoice::openKeyboardShortcuts) != offered.end();
        line = sendsToSettings && !keyboardSettingsFound_.peek()
                   ? std::string(noKeyboardSettingsLine)
                   : c->body(device::ShortcutAction::summon, current());
    }
}

} // namespace tandro
