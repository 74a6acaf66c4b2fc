#include "TandroForMac/chrome/mac_first_run.hpp"

#include "TandroForMac/chrome/global_shortcut.hpp"
#include "TandroMacApp/permissions/permissions_model.hpp"
#include "base/settings/settings_store.hpp"
#include "mac/shortcuts/ask_shortcut.hpp"

namespace tandro {

MacFirstRun::MacFirstRun(Parts parts) : parts_(std::move(parts)) {}

void MacFirstRun::check(bool signedIn) {
    if (!signedIn)
        return;
    SettingsStore& store = *parts_.defaults;
    PermissionChecklist::openOnFirstRun(true, store, parts_.openPermissions);
    const auto shortcut = parts_.shortcut.lock();
    // With the Ask key off nothing is checked, so a later start checks once there is a chord.
    if (store.getBool(mac::AskShortcut::firstRunKey).value_or(false) || !shortcut || !shortcut->chord())
        return;
    store.setBool(mac::AskShortcut::firstRunKey, true);
    const mac::ConflictSnapshot snapshot = parts_.snapshot ? parts_.snapshot() : mac::ConflictSnapshot{};
    // The chord the hot key holds: after the start-up fallback it may be an alternative.
    if (auto clash = mac::AskShortcut::firstRunClash(*shortcut->chord(), snapshot))
        conflict = Conflict{std::move(*clash), mac::AskShortcut::suggestion(parts_.isDev, snapshot)};
}

void MacFirstRun::keep() {
    conflict = std::nullopt;
}

void MacFirstRun::use(const mac::KeyChord& chord) {
    mac::AskShortcut::save(chord, *parts_.defaults);
    if (const auto shortcut = parts_.shortcut.lock()) {
        (void)shortcut->useShortcut(chord);
        if (parts_.showLabel)
            parts_.showLabel(shortcut->label());
    }
    conflict = std::nullopt;
}

} // namespace tandro
