#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::platform::hotkey {

/// One key of the desktop's shortcut settings with its accelerators as written there ("<Super>space").
struct DesktopShortcut {
    std::string schema;
    std::string key;
    std::vector<std::string> accelerators;
    /// What the desktop calls it ("Switch input source"), in the session's language; empty where it gives
    /// no name.
    std::string name{};
    bool operator==(const DesktopShortcut&) const = default;
};

/// Where the desktop keeps its own shortcuts. Read afresh at every call; never written.
class DesktopShortcutSource {
public:
    virtual ~DesktopShortcutSource() = default;
    /// Every shortcut key found, in the order of the schemas below and then of their keys; a schema that is
    /// not installed gives nothing.
    virtual std::vector<DesktopShortcut> read() = 0;
};

/// The schemas read: the window manager's, the shell's and the media keys.
const std::vector<std::string>& desktopShortcutSchemas();

/// Whether the session's desktop (`XDG_CURRENT_DESKTOP`, a colon-separated list) is GNOME or one of its
/// variants, the only desktops that act on the schemas above.
bool gnomeShortcutsApply(std::string_view currentDesktop);

/// The desktop's GSettings. With a schema folder, schemas are looked up there only (tests); otherwise in the
/// installed ones, and only while the session's desktop is GNOME: elsewhere GNOME's keys may be installed
/// but nothing acts on them, so they clash with nothing.
std::unique_ptr<DesktopShortcutSource>
makeGSettingsShortcutSource(std::optional<std::filesystem::path> schemaFolder = std::nullopt);

} // namespace tandro::platform::hotkey
