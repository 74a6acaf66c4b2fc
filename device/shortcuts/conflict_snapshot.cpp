/*
 * Holds tables of keys that the system and other apps use, and the readers that turn raw forms of
 * a shortcut into a KeyChord. Three encodings of modifiers are read, each by its own rules: the
 * signs of a key equivalent, a menu item's mask and the parameters of a system hot key. One list
 * of system hot keys feeds both the name map and the default chords, which identify uses to trace
 * a chord to its hot key. The app tables are filtered by a predicate from the caller. Tables are
 * built on first use and then shared by reference.
 */
#include "device/shortcuts/conflict_snapshot.hpp"

#include "base/text/unicode.hpp"

namespace tandro::device {

namespace {

constexpr ChordModifiers kCtrl = ChordModifiers::control;
constexpr ChordModifiers kOpt = ChordModifiers::option;
constexpr ChordModifiers kShift = ChordModifiers::shift;
constexpr ChordModifiers kCmd = ChordModifiers::command;

OtherAppKey key(std::int64_t code, ChordModifiers modifiers, std::optional<std::string> meaning) {
    return OtherAppKey{KeyChord{code, modifiers}, std::move(meaning)};
}

// Both tests are needed, because a digit or a sign equals its own uppercase form. “A” passes; “a”
// fails the first test and “1” the second.
bool isUppercaseLetter(std::string_view character) {
    return text::uppercased(character) == character && text::lowercased(character) != character;
}

} // namespace

// An id found in the table decides the name. The title serves when there is no id, as for the
// shortcuts ConflictReader lists, or when the table lacks the id; the result can still be none.
std::optional<std::string> SystemHotkey::name() const {
    if (!id) {
        return title;
    }
    const auto& names = SystemHotkeyNames::table();
    if (const auto it = names.find(*id); it != names.end()) {
        return it->second;
    }
    return title;
}

// Takes modifier signs from the front until one character is left, and that character is the key.
// “@$k” collects command and shift and leaves “k” to be looked up. Signs may come in any order,
// and a repeated one changes nothing.
std::optional<KeyChord> UserKeyEquivalent::parse(std::string_view text) {
    ChordModifiers modifiers;
    std::string_view rest = text;
    // Stopping at one character lets a sign be the key itself: in “@@” the first is command and
    // the second is looked up as the key. It also means that front() has something to read.
    while (text::graphemeCount(rest) > 1) {
        const char sign = rest.front();
        if (sign == '@') {
            modifiers.insert(kCmd);
        } else if (sign == '~') {
            modifiers.insert(kOpt);
        } else if (sign == '^') {
            modifiers.insert(kCtrl);
        } else if (sign == '$') {
            modifiers.insert(kShift);
        } else {
            break;
        }
        // The four signs take one byte each, so dropping one byte drops the whole sign.
        rest.remove_prefix(1);
    }
    // Refuses empty text, and text where the loop met something other than a sign too early: “@ab”
    // stops with “ab” left.
    if (text::graphemeCount(rest) != 1) {
        return std::nullopt;
    }
    // A capital letter implies shift even without the “$” sign.
    if (isUppercaseLetter(rest)) {
        modifiers.insert(kShift);
    }
    const auto code = KeyCode::codeForCharacter(rest);
    if (!code) {
        return std::nullopt;
    }
    return KeyChord{*code, modifiers};
}

// Builds the modifiers from the mask, then finds the key by character first and by virtual key
// second. None results when neither gives a key; the modifiers alone are not enough.
std::optional<KeyChord> MenuItemShortcut::chordFrom(const std::optional<std::string>& cmdChar,
                                                    std::optional<std::int64_t> virtualKey,
                                                    std::int64_t mask) {
    ChordModifiers modifiers;
    if (mask & 1)
        modifiers.insert(kShift);
    if (mask & 2)
        modifiers.insert(kOpt);
    if (mask & 4)
        modifiers.insert(kCtrl);
    // Command is the one inverted bit: when it is set, the chord has no command. Mask 0 is command
    // alone, 1 is shift and command, and 12 (8 + 4) is control alone.
    if (!(mask & 8))
        modifiers.insert(kCmd);
    if (cmdChar) {
        // Lowercased before the lookup, so a capital does not add shift here as it does in
        // UserKeyEquivalent::parse; shift comes from the mask alone.
        const std::string first = text::graphemePrefix(text::lowercased(*cmdChar), 1);
        if (const auto code = KeyCode::codeForCharacter(first)) {
            return KeyChord{*code, modifiers};
        }
    }
    // Reached when there is no character or it has no key code. Zero counts as no key here, so a
    // chord with key code 0 can come only from the character.
    if (virtualKey && *virtualKey > 0) {
        return KeyChord{*virtualKey, modifiers};
    }
    return std::nullopt;
}

std::optional<FnUsage> fnUsageFrom(std::int64_t raw) {
    // The check comes before the cast so that only 0 to 3 become an FnUsage. A further usage with
    // a higher number would need this bound raised as well as a case in words.
    if (raw < 0 || raw > 3) {
        return std::nullopt;
    }
    return static_cast<FnUsage>(raw);
}

std::string words(FnUsage usage) {
    switch (usage) {
    case FnUsage::doNothing:
        return "do nothing";
    case FnUsage::changeInputSource:
        return "change the input source";
    case FnUsage::emoji:
        return "show emoji";
    case FnUsage::dictation:
        return "start dictation";
    }
    // A value that no case names gives an empty string.
    return {};
}

namespace SystemHotkeyNames {

namespace {
// A row without a chord has a known name but no default key, so identify can find it only through
// the list passed in.
struct Row {
    std::int64_t id;
    const char* name;
    std::optional<KeyChord> chord;
};

const std::vector<Row>& rows() {
    static const std::vector<Row> list = [] {
        const auto c = [](std::int64_t code, ChordModifiers m) {
            return std::optional<KeyChord>(KeyChord{code, m});
        };
        const std::optional<KeyChord> none;
        // The number inside c is a key code, not an id: row 28 has key code 20, while key code 28
        // belongs to rows 15 and 21. Ids must be unique, because the maps built from this list
        // keep the first of two equal ids and silently drop the second. Names may repeat, as in
        // rows 79 and 80.
        return std::vector<Row>{
            {7, "Move focus to the menu bar", c(120, kCtrl)},
            {8, "Move focus to the Dock", c(99, kCtrl)},
            {9, "Move focus to active or next window", c(118, kCtrl)},
            {10, "Move focus to the window toolbar", c(96, kCtrl)},
            {11, "Move focus to the floating window", c(97, kCtrl)},
            {12, "Turn keyboard access on or off", c(122, kCtrl)},
            {13, "Change the way Tab moves focus", c(98, kCtrl)},
            {15, "Turn zoom on or off", c(28, kOpt | kCmd)},
            {17, "Zoom in", c(24, kOpt | kCmd)},
            {19, "Zoom out", c(27, kOpt | kCmd)},
            {21, "Invert colors", c(28, kCtrl | kOpt | kCmd)},
            {23, "Turn image smoothing on or off", none},
            {25, "Increase contrast", c(47, kCtrl | kOpt | kCmd)},
            {26, "Decrease contrast", c(43, kCtrl | kOpt | kCmd)},
            {27, "Move focus to next window", c(50, kCmd)},
            {28, "Save picture of screen as a file", c(20, kShift | kCmd)},
            {29, "Copy picture of screen to the clipboard", c(20, kCtrl | kShift | kCmd)},
            {30, "Save picture of selected area as a file", c(21, kShift | kCmd)},
            {31, "Copy picture of selected area to the clipboard", c(21, kCtrl | kShift | kCmd)},
            {32, "Mission Control", c(126, kCtrl)},
            {33, "Application windows", c(125, kCtrl)},
            {36, "Show Desktop", none},
            {52, "Turn Dock hiding on or off", c(2, kOpt | kCmd)},
            {57, "Move focus to status menus", c(100, kCtrl)},
            {59, "Turn VoiceOver on or off", c(96, kCmd)},
            {60, "Select the previous input source", c(49, kCtrl)},
            {61, "Select next source in Input menu", c(49, kCtrl | kOpt)},
            {64, "Show Spotlight search", c(49, kCmd)},
            {65, "Show Finder search window", c(49, kOpt | kCmd)},
            {79, "Move left a space", c(123, kCtrl)},
            {80, "Move left a space", none},
            {81, "Move right a space", c(124, kCtrl)},
            {82, "Move right a space", none},
            {98, "Show Help menu", c(44, kShift | kCmd)},
            {118, "Switch to Desktop 1", c(18, kCtrl)},
            {119, "Switch to Desktop 2", c(19, kCtrl)},
            {120, "Switch to Desktop 3", c(20, kCtrl)},
            {121, "Switch to Desktop 4", c(21, kCtrl)},
            {160, "Show Launchpad", none},
            {162, "Show Accessibility controls", c(96, kOpt | kCmd)},
            {163, "Show Notification Center", none},
            {175, "Turn Do Not Disturb on or off", none},
            {184, "Screenshot and recording options", c(23, kShift | kCmd)},
            {190, "Quick Note", none},
        };
    }();
    return list;
}
} // namespace

const std::map<std::int64_t, std::string>& table() {
    static const std::map<std::int64_t, std::string> map = [] {
        std::map<std::int64_t, std::string> m;
        for (const auto& row : rows()) {
            m.emplace(row.id, row.name);
        }
        return m;
    }();
    return map;
}

// Smaller than table(), since rows without a chord are skipped. An id absent here may still have a
// name there.
const std::map<std::int64_t, KeyChord>& defaultChords() {
    static const std::map<std::int64_t, KeyChord> map = [] {
        std::map<std::int64_t, KeyChord> m;
        for (const auto& row : rows()) {
            if (row.chord) {
                m.emplace(row.id, *row.chord);
            }
        }
        return m;
    }();
    return map;
}

// Takes the key code from the second number and the modifier mask from the third; the first is not
// looked at, nor are any after the third. {32, 49, 1048576} gives key code 49 with command, as
// 1048576 is 0x100000.
std::optional<KeyChord> chord(const std::vector<std::int64_t>& parameters) {
    if (parameters.size() < 3) {
        return std::nullopt;
    }
    const auto code = parameters[1];
    const auto mask = parameters[2];
    // These values stand for no usable chord, so the caller gets none instead of a chord with an
    // odd key code.
    if (code == 65535 || code < 0 || mask < 0) {
        return std::nullopt;
    }
    // These bits differ from those in MenuItemShortcut::chordFrom, and here a set bit adds its
    // modifier in every case. Mask 0x60000 gives control and shift; bits other than the five
    // tested are ignored.
    ChordModifiers modifiers;
    if (mask & 0x40000)
        modifiers.insert(kCtrl);
    if (mask & 0x80000)
        modifiers.insert(kOpt);
    if (mask & 0x20000)
        modifiers.insert(kShift);
    if (mask & 0x100000)
        modifiers.insert(kCmd);
    if (mask & 0x10000)
        modifiers.insert(ChordModifiers::capsLock);
    return KeyChord{code, modifiers};
}

// Finds the hot key that a chord belongs to. The listed chords are searched before the defaults,
// so a hot key moved onto this chord wins over one that has it by default.
std::optional<std::int64_t> identify(const KeyChord& chord, const std::map<std::int64_t, KeyChord>& plist) {
    for (const auto& [id, listed] : plist) {
        if (listed == chord) {
            return id; // the map is ordered, so the first is the smallest
        }
    }
    for (const auto& [id, listed] : defaultChords()) {
        // A listed id no longer counts with its default chord. If 64 is listed with option-space,
        // command-space is not traced to it, although that is its default.
        if (listed == chord && !plist.contains(id)) {
            return id;
        }
    }
    return std::nullopt;
}

} // namespace SystemHotkeyNames

namespace KnownAppShortcuts {

// The last key has no meaning text: the chord is known to be in use but not for what, so code that
// shows a meaning must cope with none.
const std::vector<OtherAppKey>& rectangleRecommended() {
    static const std::vector<OtherAppKey> keys = [] {
        const auto co = ChordModifiers::controlOption;
        return std::vector<OtherAppKey>{key(123, co, "left half"),
                                        key(124, co, "right half"),
                                        key(126, co, "top half"),
                                        key(125, co, "bottom half"),
                                        key(32, co, "top-left quarter"),
                                        key(34, co, "top-right quarter"),
                                        key(38, co, "bottom-left quarter"),
                                        key(40, co, "bottom-right quarter"),
                                        key(36, co, "maximize"),
                                        key(24, co, "make larger"),
                                        key(27, co, "make smaller"),
                                        key(8, co, "center"),
                                        key(51, co, "restore"),
                                        key(2, co, "first third"),
                                        key(14, co, "first two thirds"),
                                        key(3, co, "center third"),
                                        key(17, co, "last two thirds"),
                                        key(5, co, "last third"),
                                        key(15, co, std::nullopt)};
    }();
    return keys;
}

// Supplies the Spectacle entry in entries(); the Rectangle entry takes the recommended list
// instead. These keys use option and command, so they share no chord with that list.
const std::vector<OtherAppKey>& rectangleSpectacle() {
    static const std::vector<OtherAppKey> keys = [] {
        const auto oc = kOpt | kCmd;
        return std::vector<OtherAppKey>{key(123, oc, "left half"), key(124, oc, "right half"),
                                        key(126, oc, "top half"),  key(125, oc, "bottom half"),
                                        key(3, oc, "maximize"),    key(8, oc, "center")};
    }();
    return keys;
}

namespace {
// The same keys as the recommended Rectangle list, without make larger, make smaller and the key
// that has no meaning. It is a separate list, so a change to one does not reach the other.
const std::vector<OtherAppKey>& magnetKeys() {
    static const std::vector<OtherAppKey> keys = [] {
        const auto co = ChordModifiers::controlOption;
        return std::vector<OtherAppKey>{key(123, co, "left half"),
                                        key(124, co, "right half"),
                                        key(126, co, "top half"),
                                        key(125, co, "bottom half"),
                                        key(32, co, "top-left quarter"),
                                        key(34, co, "top-right quarter"),
                                        key(38, co, "bottom-left quarter"),
                                        key(40, co, "bottom-right quarter"),
                                        key(36, co, "maximize"),
                                        key(8, co, "center"),
                                        key(51, co, "restore"),
                                        key(2, co, "first third"),
                                        key(3, co, "center third"),
                                        key(5, co, "last third"),
                                        key(14, co, "first two thirds"),
                                        key(17, co, "last two thirds")};
    }();
    return keys;
}
} // namespace

const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = [] {
        const auto space = [](ChordModifiers m, const char* meaning) { return key(49, m, meaning); };
        // An entry with no keys is still useful: once installed, the app is listed in the snapshot
        // and named by AskShortcut::checkedLine. The last flag is passed on as unreadable and does
        // not exclude listed keys, as Raycast has both.
        return std::vector<Entry>{
            {{"com.knollsoft.Rectangle"}, "Rectangle", rectangleRecommended(), false},
            {{"com.crowdcafe.windowmagnet"}, "Magnet", magnetKeys(), false},
            {{"com.raycast.macos"}, "Raycast", {space(kOpt, "Raycast")}, true},
            {{"com.runningwithcrayons.Alfred", "com.runningwithcrayons.Alfred-3"},
             "Alfred",
             {space(kOpt, "Alfred")},
             false},
            {{"com.openai.chat"}, "ChatGPT", {space(kOpt, "the ChatGPT launcher")}, false},
            {{"com.anthropic.claudefordesktop"}, "Claude", {}, false},
            {{"com.electron.wispr-flow"}, "Wispr Flow", {space(kCtrl | kOpt, "hands-free")}, false},
            {{"com.superduper.superwhisper"}, "Superwhisper", {space(kOpt, "dictation")}, false},
            {{"com.1password.1password", "com.agilebits.onepassword7"},
             "1Password",
             {key(42, kCmd, "fill"), space(kShift | kCmd, "Quick Access")},
             false},
            {{"pl.maketheweb.cleanshotx"}, "CleanShot X", {}, false},
            {{"cc.ffitch.shottr"}, "Shottr", {}, false},
            {{"com.divisiblebyzero.Spectacle"}, "Spectacle", rectangleSpectacle(), false},
            {{"com.hegenberg.BetterTouchTool"}, "BetterTouchTool", {}, false},
            {{"org.pqrs.Karabiner-Elements.Settings"}, "Karabiner-Elements", {}, false},
            {{"com.stairways.keyboardmaestro.editor"}, "Keyboard Maestro", {}, false},
        };
    }();
    return list;
}

// Asks the predicate about the bundle ids in table order and returns the apps found in that same
// order, so the result is stable for the same answers.
std::vector<InstalledAppKeys> installed(const std::function<bool(std::string_view bundleID)>& isInstalled) {
    std::vector<InstalledAppKeys> out;
    for (const auto& entry : entries()) {
        for (const auto& id : entry.bundleIDs) {
            if (isInstalled(id)) {
                out.push_back(InstalledAppKeys{id, entry.name, entry.keys, true, entry.unreadable});
                // One result per app, under the first of its ids that is installed. With both
                // Alfred ids present, the app appears once, under the one listed first.
                break;
            }
        }
    }
    return out;
}

} // namespace KnownAppShortcuts

} // namespace tandro::device
