/*
 * Turns the desktop's shortcuts into a conflict snapshot. Each accelerator text is parsed to an X
 * key and then mapped to a key code and modifiers; if either step fails that accelerator is
 * dropped, while others of the same shortcut still count.
 */
#include "device/shortcuts/conflict_reader.hpp"

#include "platform/hotkey/key_mapping.hpp"

namespace tandro::device {

namespace hk = platform::hotkey;

std::vector<SystemHotkey> ConflictReader::systemHotkeys(hk::DesktopShortcutSource& source) {
    std::vector<SystemHotkey> out;
    for (const auto& shortcut : source.read()) {
        for (const auto& accelerator : shortcut.accelerators) {
            const auto x = hk::parseAccelerator(accelerator);
            if (!x)
                continue;
            const auto stored = hk::fromX(*x);
            if (!stored)
                continue;
            KeyChord chord{stored->keyCode, ChordModifiers{stored->modifiers}};
            // Whatever the mapping gave, the chords listed here carry no function modifier.
            chord.modifiers.remove(ChordModifiers::function);
            // The desktop's name of it, so that a clash says which of its shortcuts has the key.
            out.push_back(SystemHotkey{std::nullopt, chord, true,
                                       shortcut.name.empty() ? std::nullopt : std::optional(shortcut.name)});
        }
    }
    return out;
}

std::vector<UserKeyEquivalent> ConflictReader::userKeyEquivalents() {
    return {};
}

ConflictSnapshot ConflictReader::snapshot(hk::DesktopShortcutSource& source) {
    ConflictSnapshot snap;
    snap.systemHotkeys = systemHotkeys(source);
    snap.userKeyEquivalents = userKeyEquivalents();
    // The predicate denies every bundle id, so the app list stays empty and
    // AskShortcut::checkedLine gives its short sentence for this snapshot.
    snap.apps = KnownAppShortcuts::installed([](std::string_view) { return false; });
    snap.handsAllowed = false;
    return snap;
}

} // namespace tandro::device
