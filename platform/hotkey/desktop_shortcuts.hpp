#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro::platform::hotkey {

/// One key of the desktop's shortcut settings with its accelerators as written there ("<Super>space").
struct DesktopShortcut {
    std::string schema;
    std::string key;
    std::vector<std::string> accelerators;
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

/// The desktop's GSettings. With a schema folder, schemas are looked up there only (tests); otherwise in the
/// installed ones.
std::unique_ptr<DesktopShortcutSource>
makeGSettingsShortcutSource(std::optional<std::filesystem::path> schemaFolder = std::nullopt);

} // namespace tandro::platform::hotkey
