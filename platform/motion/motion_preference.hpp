#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro::platform {

/// A running follow of the setting; destroying it stops it, and no call of its handler runs after that.
class MotionFollow {
public:
    virtual ~MotionFollow() = default;
};

/// Whether the person asked their desktop to keep motion down (animations turned off).
class MotionPreference {
public:
    virtual ~MotionPreference() = default;
    /// Starts following the setting without waiting for it: `changed` gets the first answer (true when
    /// motion is to be reduced) and then every change, on the thread that called `follow`, from its main
    /// loop. Where the desktop says nothing, it is never called.
    virtual std::unique_ptr<MotionFollow> follow(std::function<void(bool reduce)> changed) = 0;
    /// What the desktop keeps of the setting, read at once where it keeps it (no bus), for a start before
    /// the follow's first answer; none where it keeps nothing.
    [[nodiscard]] virtual std::optional<bool> stored() const { return std::nullopt; }
};

struct DesktopMotionOptions {
    /// The D-Bus address of the bus the settings portal is on (none: the session bus).
    std::optional<std::string> busAddress;
    /// Where GSettings' schemas are looked up (none: the installed ones).
    std::optional<std::filesystem::path> schemaFolder;
    /// How long the portal may take to answer before GSettings is read instead.
    int timeoutMs = 2000;
};

/// GNOME's `org.gnome.desktop.interface` `enable-animations` (off asks for reduced motion), read through the
/// freedesktop settings portal and followed through its SettingChanged signal; where there is no portal or
/// it does not know the key, from GSettings, followed through its change signal. GIO delivers on the GLib
/// main context of the thread that calls `follow`: in the program that is the main thread, whose Qt event
/// loop runs GLib's default context. What it keeps is GSettings' key, read as the follow reads it without a
/// portal.
std::shared_ptr<MotionPreference> makeDesktopMotionPreference(DesktopMotionOptions options = {});

} // namespace tandro::platform
