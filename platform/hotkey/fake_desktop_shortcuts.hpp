#pragma once

#include "platform/hotkey/desktop_shortcuts.hpp"

namespace tandro::platform::hotkey {

/// Gives the shortcuts the test set, and counts the reads.
class FakeDesktopShortcutSource final : public DesktopShortcutSource {
public:
    std::vector<DesktopShortcut> shortcuts;
    int reads = 0;

    std::vector<DesktopShortcut> read() override {
        ++reads;
        return shortcuts;
    }
};

} // namespace tandro::platform::hotkey
