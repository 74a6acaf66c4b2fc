#pragma once

#include "base/settings/settings_store.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tandro::platform {
class DesktopFacts;
}

namespace tandro::device {

/// The owner's two settings for computer use, read afresh at every use.
class ComputerSettings {
public:
    static constexpr const char* enabledKey = "handsEnabled";
    static constexpr const char* offLimitsKey = "handsOffLimits";
    static constexpr const char* migratedKey = "handsOffLimitsAnyApp";

    ComputerSettings(std::shared_ptr<SettingsStore> defaults, std::shared_ptr<platform::DesktopFacts> facts);

    bool enabled() const;
    void setEnabled(bool on);
    /// The stored list, migrated once; the default list while none is stored (nothing is written then).
    std::vector<std::string> offLimits() const;
    void setOffLimits(const std::vector<std::string>& list);
    /// Drops the former default entries (terminals) and keeps the program's own id in the list.
    static std::vector<std::string> migrateOffLimits(const std::vector<std::string>& list);

    /// On X11 any client may read the screen; Wayland refuses.
    bool screenRecordingGranted() const;
    /// The accessibility (AT-SPI) bus answers.
    bool accessibilityGranted() const;

private:
    std::shared_ptr<SettingsStore> defaults_;
    std::shared_ptr<platform::DesktopFacts> facts_;
};

} // namespace tandro::device
