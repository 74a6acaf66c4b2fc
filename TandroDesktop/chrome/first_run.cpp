#include "TandroDesktop/chrome/first_run.hpp"

#include "TandroDesktop/chrome/global_shortcut.hpp"
#include "TandroDesktopApp/permissions/permissions_model.hpp"
#include "base/settings/settings_store.hpp"
#include "device/shortcuts/ask_shortcut.hpp"

namespace tandro {

FirstRun::FirstRun(Parts parts) : parts_(std::move(parts)) {}

void FirstRun::check(bool signedIn) {
    if (!signedIn)
        return;
    SettingsStore& store = *parts_.defaults;
    // Noted before the window opens, which may tell at once that it has drawn.
    if (parts_.openPermissions && PermissionChecklist::shouldOpenOnFirstRun(true, store))
        permissionsComing = true;
    PermissionChecklist::openOnFirstRun(true, store, parts_.openPermissions);
    const auto shortcut = parts_.shortcut.lock();
    // With the Ask key off nothing is checked, so a later start checks once there is a chord; nor where the
    // desktop gives the program no key outside its windows (Wayland), so a start where it does checks then.
    if (store.getBool(device::AskShortcut::firstRunKey).value_or(false) || !shortcut || !shortcut->chord() ||
        !shortcut->takesKeys())
        return;
    store.setBool(device::AskShortcut::firstRunKey, true);
    const device::ConflictSnapshot snapshot =
        parts_.snapshot ? parts_.snapshot() : device::ConflictSnapshot{};
    // The chord the hot key holds: after the start-up fallback it may be an alternative.
    if (auto clash = device::AskShortcut::firstRunClash(*shortcut->chord(), snapshot))
        conflict = Conflict{std::move(*clash), device::AskShortcut::suggestion(parts_.isDev, snapshot)};
}

void FirstRun::permissionsShown() {
    if (permissionsComing.peek())
        permissionsComing = false;
}

void FirstRun::keep() {
    conflict = std::nullopt;
}

void FirstRun::use(const device::KeyChord& chord) {
    device::AskShortcut::save(chord, *parts_.defaults);
    if (const auto shortcut = parts_.shortcut.lock())
        (void)shortcut->useShortcut(chord);
    conflict = std::nullopt;
}

} // namespace tandro
