#pragma once

#include "base/observe/observable.hpp"
#include "base/observe/prop.hpp"
#include "device/shortcuts/conflict_snapshot.hpp"
#include "device/shortcuts/key_chord.hpp"
#include "device/shortcuts/shortcut_clash.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

class GlobalShortcut;
class SettingsStore;

/// The first signed-in start on this computer: opens the permissions window once, and checks once whether
/// the Ask hot key clashes with a key already in use, offering a free one in a prompt, which comes over the
/// permissions window once that window is up. Main thread only.
class FirstRun final : public rt::Observable {
public:
    struct Conflict {
        device::ShortcutClash clash;
        std::optional<device::KeyChord> suggestion;
        bool operator==(const Conflict&) const = default;
    };

    struct Parts {
        /// The desktop-only defaults.
        std::shared_ptr<SettingsStore> defaults;
        /// The one hot key; not kept alive.
        std::weak_ptr<GlobalShortcut> shortcut;
        bool isDev = false;
        std::function<device::ConflictSnapshot()> snapshot;
        /// Brings up the permissions window.
        std::function<void()> openPermissions;
    };

    explicit FirstRun(Parts parts);

    /// The pending clash prompt; none at first.
    rt::Prop<std::optional<Conflict>> conflict{};

    /// The permissions window this start opened has not drawn its first picture yet: the prompt waits for it.
    /// Shown while that window still comes forward, the prompt would be a window the program shows by itself
    /// meanwhile, which the window manager leaves under it.
    rt::Prop<bool> permissionsComing{false};

    /// For each phase the session reaches: does nothing unless `signedIn`.
    void check(bool signedIn);
    /// The permissions window has drawn its first picture, or has gone before it did.
    void permissionsShown();
    /// The prompt's Keep: nothing stored changes.
    void keep();
    /// The prompt's Use: stores the chord and puts it in force (stored even when refused).
    void use(const device::KeyChord& chord);

private:
    Parts parts_;
};

} // namespace tandro
