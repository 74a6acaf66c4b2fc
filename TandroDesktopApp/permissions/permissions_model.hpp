#pragma once

#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "platform/permissions/permission_probing.hpp"
#include "platform/permissions/settings_opener.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandro {

class SettingsStore;

using platform::DesktopPermission;
using platform::PermissionProbing;
using platform::PermissionStatus;

/// What each permission shows in a list, and where the system's settings keep it.
namespace DesktopPermissions {
std::string title(DesktopPermission permission);
/// The symbol image's name.
std::string symbol(DesktopPermission permission);
std::string why(DesktopPermission permission);
/// The "x-apple.systempreferences:" address; only the settings opener maps it to this desktop.
std::string settingsURL(DesktopPermission permission);
/// The five kinds after local network: shown apart, never requested by a list.
bool isLater(DesktopPermission permission);
/// Read by the first-run list only when the person presses its button: the microphone, whose reading asks
/// the sound server and so loads its client library and codecs into a program just started.
bool readOnRequest(DesktopPermission permission);
/// What a row says where this desktop's settings cannot change it: its state ("Off") and what the person
/// can do about it on Linux.
struct Outside {
    std::string state;
    std::string help;
    bool operator==(const Outside&) const = default;
};
Outside outside(DesktopPermission permission, PermissionStatus status);
} // namespace DesktopPermissions

/// One line of a permissions list.
struct PermissionRow {
    enum class Action { ask, openSettings, none };

    DesktopPermission permission{};
    PermissionStatus status{};
    Action action{};
    std::string label{};
    // The row says why no button changes it, and what to do instead.
    bool explained = false;

    [[nodiscard]] std::string id() const { return std::string(platform::rawValue(permission)); }
    bool operator==(const PermissionRow&) const = default;
};

/// The pure rules behind every permissions list.
namespace PermissionChecklist {
inline constexpr const char* firstRunKey = "tandro.mac.permissionsShown";

using Statuses = std::map<DesktopPermission, PermissionStatus>;
struct Rows {
    std::vector<PermissionRow> now;
    std::vector<PermissionRow> later;
    bool operator==(const Rows&) const = default;
};

/// One row per kind in order, split after local network. `inSettings` sends the later kinds that are not on
/// to the system's settings; the first-run list leaves them until they are denied.
Rows rows(const Statuses& statuses, bool inSettings);
/// "N of 3 on" over notifications, microphone and contacts, or "Everything tandro needs is on.".
std::string summary(const Statuses& statuses);
/// Signed in and the window has not opened by itself in this store yet.
bool shouldOpenOnFirstRun(bool signedIn, const SettingsStore& defaults);
/// The first-run step: when the window should open by itself, marks it as shown in the store and then
/// calls `open`. Answers whether it opened.
bool openOnFirstRun(bool signedIn, SettingsStore& defaults, const std::function<void()>& open);
} // namespace PermissionChecklist

/// A probe that keeps what it last answered for each permission in this run, so that a list shows the state
/// another list read (the first-run list reads the microphone only when the person asks). Main thread only.
class RememberingProbe final : public PermissionProbing {
public:
    explicit RememberingProbe(std::shared_ptr<PermissionProbing> probe) : probe_(std::move(probe)) {}
    rt::Task<PermissionStatus> status(DesktopPermission permission) override;
    rt::Task<PermissionStatus> request(DesktopPermission permission) override;
    std::optional<PermissionStatus> known(DesktopPermission permission) const override;

private:
    std::shared_ptr<PermissionProbing> probe_;
    std::map<DesktopPermission, PermissionStatus> known_;
};

/// The latest status of every permission, and what a person asks of a list: a request, or the system's
/// settings. Main thread only.
class PermissionsModel : public rt::Observable {
public:
    PermissionsModel(std::shared_ptr<PermissionProbing> probe,
                     std::shared_ptr<platform::SystemSettingsOpener> opener);

    /// Empty until the first refresh.
    rt::Prop<std::map<DesktopPermission, PermissionStatus>> statuses{};
    /// The permission whose request is in flight.
    rt::Prop<std::optional<DesktopPermission>> asking{};

    /// Reads the nine statuses one after another, then stores them in one step. The first-run list
    /// (`inSettings` false) leaves the kinds read on request as they were, never asked at first: as this
    /// run's probe last read them, else not asked.
    rt::Task<void> refresh(bool inSettings = true);
    /// Carries out the row's action.
    rt::Task<void> press(PermissionRow row);
    /// The rows of the current statuses (an observed read).
    PermissionChecklist::Rows rows(bool inSettings) const;

    /// This desktop has a settings page for the permission (where it has none, no button sends there).
    bool canOpenSettings(DesktopPermission permission) const;
    void openSettings(DesktopPermission permission);

private:
    std::shared_ptr<PermissionProbing> probe_;
    std::shared_ptr<platform::SystemSettingsOpener> opener_;
};

} // namespace tandro
