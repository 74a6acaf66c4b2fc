#pragma once

#include "platform/permissions/settings_opener.hpp"

#include <string>
#include <vector>

namespace tandro::platform {

/// Records what was opened; opens what has a GNOME panel unless `installed` is false, and the keyboard
/// settings while `keyboardPanel` is true.
class FakeSettingsOpener final : public SystemSettingsOpener {
public:
    bool installed = true;
    bool keyboardPanel = false;
    std::vector<std::string> opened;

    bool canOpen(const std::string& address) const override {
        if (address == keyboardSettingsAddress)
            return installed && keyboardPanel;
        return installed && controlCenterPanel(address).has_value();
    }
    void open(const std::string& address) override {
        if (canOpen(address))
            opened.push_back(address);
    }
};

} // namespace tandro::platform
