/*
 * Decides whether a chord or a hold key may be used, and words the reason when it may not.
 * validate(chord) runs its tests in a fixed order and the first match gives the answer: unusable
 * keys, then the two tables of taken chords, then rules by modifier. The overloads for an action
 * and for a hold key add a limit on held modifiers and pass chords on to it. The tables are built
 * once, on first use, and handed out by reference for the rest of the run.
 */
#include "device/shortcuts/shortcut_rules.hpp"

#include "core/kit_brand.hpp"

namespace tandro::device::ShortcutRules {

namespace {

constexpr ChordModifiers kCtrl = ChordModifiers::control;
constexpr ChordModifiers kOpt = ChordModifiers::option;
constexpr ChordModifiers kShift = ChordModifiers::shift;
constexpr ChordModifiers kCmd = ChordModifiers::command;
constexpr ChordModifiers kNone{0};

using S = Reason::Simple;

// Counts a HeldModifiers raw value through ChordModifiers, which works only while both types give
// the modifiers the same bits.
int coreCount(std::int64_t raw) {
    return ChordModifiers{raw}.count();
}

} // namespace

std::string Reason::message() const {
    if (const auto* r = std::get_if<Reserved>(&value))
        return r->chord.symbols() + " is " + r->meaning + ". Pick another.";
    if (const auto* w = std::get_if<OwnWindowKey>(&value)) {
        return w->chord.symbols() + " is " + w->meaning + " in " + KitBrand::current().name +
               "’s windows. Pick another.";
    }
    if (const auto* q = std::get_if<Required>(&value))
        return q->text + " Type a new key, or Esc to keep this one.";
    // The three cases with data have returned by now, so std::get cannot throw for a variant that
    // holds a value. Each enumerator returns its text; a new one needs a case here, or it falls
    // through to the empty string.
    switch (std::get<Simple>(value)) {
    case S::noModifier:
        return "Add ⌃, ⌥ or ⌘. A letter on its own would stop you typing it.";
    case S::shiftOnly:
        return "⇧ alone just types capitals. Add ⌃, ⌥ or ⌘.";
    case S::optionTypes:
        return "⌥ with a letter types a character (like ß). Add ⌃ or ⌘.";
    case S::optionEdits:
        return "⌥ with that key is used for typing. Add ⌃ or ⌘.";
    case S::modifiersOnly:
        return "Only the hold key can be modifiers alone. Add a key.";
    case S::capsLock:
        return "Caps Lock can’t be part of a shortcut.";
    case S::fnWithoutFunctionKey:
        return "🌐 only works with an F-key. Add ⌃, ⌥ or ⌘ instead.";
    // validate() uses this one as a warning and not a block, so the text does not ask for another
    // key.
    case S::brightnessOrVolume:
        return "Your Mac may use this for brightness or volume.";
    case S::holdSingleModifier:
        return "One key on the left would fire on every shortcut. Pick two keys, or a right-hand key.";
    case S::holdShiftCommand:
        return "⇧⌘ starts the screenshot keys. Pick another.";
    case S::holdTooMany:
        return "Three keys together are unreliable to hold. Pick two.";
    }
    return {};
}

const std::map<KeyChord, std::string>& reserved() {
    static const std::map<KeyChord, std::string> table = [] {
        std::map<KeyChord, std::string> t;
        // A chord matches only with exactly these modifiers, which is why code 48 is listed with ⌘
        // and again with ⇧⌘. emplace keeps the first meaning if a chord is added twice.
        const auto add = [&](std::int64_t code, ChordModifiers m, const char* meaning) {
            t.emplace(KeyChord{code, m}, meaning);
        };
        add(12, kCmd, "how every app quits");
        add(13, kCmd, "how every app closes a window");
        add(48, kCmd, "the app switcher");
        add(48, kShift | kCmd, "the app switcher");
        add(50, kCmd, "how every app switches windows");
        add(4, kCmd, "how every app hides");
        add(4, kOpt | kCmd, "Hide Others in every app");
        add(46, kCmd, "how every app minimizes");
        add(43, kCmd, "Settings in every app");
        add(8, kCmd, "Copy in every app");
        add(9, kCmd, "Paste in every app");
        add(7, kCmd, "Cut in every app");
        add(6, kCmd, "Undo in every app");
        add(6, kShift | kCmd, "Redo in every app");
        add(0, kCmd, "Select All in every app");
        add(1, kCmd, "Save in every app");
        add(31, kCmd, "Open in every app");
        add(45, kCmd, "New in every app");
        add(35, kCmd, "Print in every app");
        add(3, kCmd, "Find in every app");
        add(17, kCmd, "New Tab in most apps");
        add(44, kShift | kCmd, "Help in every app");
        add(47, kCmd, "how every app cancels");
        add(53, kOpt | kCmd, "Force Quit");
        add(12, kCtrl | kCmd, "Lock Screen");
        add(3, kCtrl | kCmd, "full screen in every app");
        add(49, kCtrl | kCmd, "the emoji picker");
        add(2, kOpt | kCmd, "how the Dock hides");
        add(96, kCmd, "VoiceOver");
        add(96, kOpt | kCmd, "the Accessibility shortcuts panel");
        add(122, kCtrl, "how the keyboard reaches the F-keys");
        for (const auto code : {120, 99, 118, 96, 97, 98, 100}) {
            add(code, kCtrl, "a keyboard navigation key");
        }
        add(48, kCtrl, "how apps move between tabs");
        add(48, kCtrl | kShift, "how apps move between tabs");
        add(28, kOpt | kCmd, "Zoom");
        add(28, kCtrl | kOpt | kCmd, "Invert Colors");
        add(43, kCtrl | kOpt | kCmd, "Decrease Contrast");
        add(47, kCtrl | kOpt | kCmd, "Increase Contrast");
        for (const auto code : {20, 21, 23}) {
            add(code, kShift | kCmd, "a macOS screenshot key");
        }
        // Code 23 is left out here, so with ⌃⇧⌘ it is not reserved, unlike with ⇧⌘.
        for (const auto code : {20, 21}) {
            add(code, kCtrl | kShift | kCmd, "a macOS screenshot key");
        }
        return t;
    }();
    return table;
}

const std::map<KeyChord, std::string>& ownWindowKeys() {
    static const std::map<KeyChord, std::string> table = [] {
        std::map<KeyChord, std::string> t;
        // The name is read when the table is first built and stays in it from then on.
        t.emplace(KeyChord{38, kCmd}, "Open " + KitBrand::current().name);
        t.emplace(KeyChord{3, kShift | kCmd}, "Files");
        // Entry N-1 belongs to page N, and the codes do not simply rise: page 5 is 23 and page 6
        // is 22. Sorting this list would mix up the pages.
        const std::int64_t digits[] = {18, 19, 20, 21, 23, 22, 26, 28, 25};
        for (int page = 1; page <= 9; ++page) {
            t.emplace(KeyChord{digits[page - 1], kCmd}, "Go to page " + std::to_string(page));
        }
        return t;
    }();
    return table;
}

// The keys that validate() accepts with ⌥ or ⌥⇧ alone; for other keys those modifiers are taken up
// by typing.
const std::set<std::int64_t>& optionAllowedKeys() {
    static const std::set<std::int64_t> set = [] {
        std::set<std::int64_t> s{49, 36, 76};
        s.insert(KeyCode::lowFunctionKeys().begin(), KeyCode::lowFunctionKeys().end());
        s.insert(KeyCode::highFunctionKeys().begin(), KeyCode::highFunctionKeys().end());
        s.insert(KeyCode::arrows().begin(), KeyCode::arrows().end());
        return s;
    }();
    return set;
}

const std::vector<HoldKey>& holdChoices() {
    // Four modifier bits make six pairs: 3, 5, 6, 9, 10 and 12. Five are offered; 12 is absent
    // because validate(HoldKey) blocks it as ⇧⌘.
    static const std::vector<HoldKey> list{
        HoldKey::modifiers(HeldModifiers{3}), HoldKey::modifiers(HeldModifiers{10}),
        HoldKey::modifiers(HeldModifiers{9}), HoldKey::modifiers(HeldModifiers{5}),
        HoldKey::modifiers(HeldModifiers{6}), HoldKey::fn(),
        HoldKey::side(SideKey::rightCommand), HoldKey::side(SideKey::rightOption),
        HoldKey::side(SideKey::rightControl)};
    return list;
}

Verdict validate(const KeyChord& chord) {
    const auto code = chord.keyCode;
    // Tested before the modifier keys, so that Caps Lock gets its own message and not the one
    // about modifiers alone.
    if (chord.modifiers.contains(ChordModifiers::capsLock) || code == KeyCode::capsLock) {
        return Verdict::blocked(Reason::simple(S::capsLock));
    }
    if (KeyCode::modifierKeys().contains(code)) {
        return Verdict::blocked(Reason::simple(S::modifiersOnly));
    }
    const bool lowF = KeyCode::lowFunctionKeys().contains(code);
    const bool highF = KeyCode::highFunctionKeys().contains(code);
    // Looks at the modifiers as given, before they are reduced to the core ones for the lookups
    // below.
    if (chord.modifiers.contains(ChordModifiers::function) && !lowF && !highF) {
        return Verdict::blocked(Reason::simple(S::fnWithoutFunctionKey));
    }
    const KeyChord core{code, chord.modifiers.core()};
    // Both tables must be searched before the modifier rules, since those accept whatever has ⌃ or
    // ⌘. Code 12 with ⌘, "how every app quits", would otherwise pass as ok.
    if (const auto it = reserved().find(core); it != reserved().end()) {
        return Verdict::blocked(Reason{Reason::Reserved{core, it->second}});
    }
    if (const auto it = ownWindowKeys().find(core); it != ownWindowKeys().end()) {
        return Verdict::blocked(Reason{Reason::OwnWindowKey{core, it->second}});
    }
    const auto m = core.modifiers;
    // Without modifiers only F-keys are allowed: the high ones freely, the low ones with a warning
    // that does not stop the save.
    if (m == kNone) {
        if (highF)
            return Verdict::ok();
        if (lowF)
            return Verdict::warn(Reason::simple(S::brightnessOrVolume));
        return Verdict::blocked(Reason::simple(S::noModifier));
    }
    // ⌥ with code 49 is in the allowed set and passes. For a refused key, typesCharacter() only
    // picks which of two messages is shown.
    if (m == kOpt || m == (kOpt | kShift)) {
        if (optionAllowedKeys().contains(code))
            return Verdict::ok();
        return Verdict::blocked(Reason::simple(core.typesCharacter() ? S::optionTypes : S::optionEdits));
    }
    if (m == kShift) {
        // With ⇧ the low F-keys pass without the warning they get on their own.
        if (lowF || highF)
            return Verdict::ok();
        return Verdict::blocked(Reason::simple(S::shiftOnly));
    }
    // What is left contains ⌃ or ⌘ and is in neither table.
    return Verdict::ok();
}

Verdict validate(const KeyChord& chord, ShortcutAction action) {
    if (action == ShortcutAction::lookTalk && chord.modifiers.count() > 2) {
        return Verdict::blocked(Reason::simple(S::holdTooMany));
    }
    return validate(chord);
}

Verdict validate(const HoldKey& hold) {
    if (const auto* m = hold.asModifiers()) {
        // Raw value 3 has two bits and passes, 8 has one and is refused as a single modifier, 7
        // has three and is too many. An empty set counts 0 and gets the single-modifier message.
        const int n = coreCount(m->rawValue);
        if (n < 2)
            return Verdict::blocked(Reason::simple(S::holdSingleModifier));
        if (n == 2) {
            return m->rawValue == 12 ? Verdict::blocked(Reason::simple(S::holdShiftCommand)) : Verdict::ok();
        }
        return Verdict::blocked(Reason::simple(S::holdTooMany));
    }
    if (const auto* c = hold.asChord()) {
        // The same limit that Look & talk has in the overload above, checked before the general
        // rules so that its message wins.
        if (c->modifiers.count() > 2)
            return Verdict::blocked(Reason::simple(S::holdTooMany));
        return validate(*c);
    }
    // Holds that are neither a modifier set nor a chord, such as fn or a right-hand key, have no
    // further rule.
    return Verdict::ok();
}

} // namespace tandro::device::ShortcutRules
