/*
 * Turns permission statuses into list rows and carries out what a person presses in them. Statuses
 * come from a probe, which RememberingProbe can wrap to keep the last answers; PermissionsModel
 * stores them in one observed map. The rules in PermissionChecklist read that map and choose each
 * row's label and action, with texts from a table indexed by permission. A pressed row comes back
 * to the model, which either requests the permission and updates its entry or opens the system's
 * settings.
 */
#include "TandroDesktopApp/permissions/permissions_model.hpp"

#include "base/settings/settings_store.hpp"
#include "core/kit_brand.hpp"
#include "ui/symbols.hpp"

#include <array>

namespace tandro {

namespace {

struct Info {
    const char* title;
    const char* symbol;
    const char* why;
    // The part of the settings address after the question mark; null for notifications, which has
    // an address of its own.
    const char* anchor;
};

// In the order of the kinds.
constexpr std::array<Info, 9> kInfo{{
    {"Notifications", ui::sym::bell_fill, "New messages, calls tandro answered, bookings and orders.",
     nullptr},
    {"Microphone", ui::sym::mic_fill, "Talk to tandro, and listen in on calls.", "Privacy_Microphone"},
    {"Contacts", ui::sym::person_crop_circle_fill, "Show a customer\u2019s name when they write. Optional.",
     "Privacy_Contacts"},
    {"Local network", ui::sym::wifi, "Find the receipt printer on the shop\u2019s Wi-Fi. Optional.",
     "Privacy_LocalNetwork"},
    {"Calendars", ui::sym::calendar, "Your own plans in Me, so bookings never clash with them.",
     "Privacy_Calendars"},
    {"Full Disk Access", ui::sym::internaldrive_fill,
     "Bring your Messages and Notes into Me, only if you turn that on.", "Privacy_AllFiles"},
    {"Accessibility", ui::sym::hand_point_up_left_fill,
     "Lets tandro click and type for you in apps you allow.", "Privacy_Accessibility"},
    {"Screen recording", ui::sym::eye_fill, "Lets tandro see the window you point it at.",
     "Privacy_ScreenCapture"},
    {"Automation", ui::sym::gearshape_2_fill, "Lets tandro use Mail and Calendar for you.",
     "Privacy_Automation"},
}};

// The enum value is the index and is not checked, so a new kind needs its row at the same position
// in kInfo, or this reads the wrong row or past the end.
const Info& info(DesktopPermission permission) {
    return kInfo[static_cast<std::size_t>(permission)];
}

std::size_t indexOf(DesktopPermission permission) {
    return static_cast<std::size_t>(permission);
}

} // namespace

namespace DesktopPermissions {

std::string title(DesktopPermission permission) {
    return info(permission).title;
}
std::string symbol(DesktopPermission permission) {
    return info(permission).symbol;
}
std::string why(DesktopPermission permission) {
    return info(permission).why;
}
std::string settingsURL(DesktopPermission permission) {
    // Notifications must return before the general case: its anchor is null, and appending a null
    // pointer to a std::string is undefined behaviour.
    if (permission == DesktopPermission::notifications)
        return "x-apple.systempreferences:com.apple.Notifications-Settings.extension";
    return std::string("x-apple.systempreferences:com.apple.preference.security?") + info(permission).anchor;
}
bool isLater(DesktopPermission permission) {
    // Depends on the declaration order of the kinds: a kind placed after local network in the enum
    // becomes a later one with no change here.
    return indexOf(permission) > indexOf(DesktopPermission::localNetwork);
}
bool readOnRequest(DesktopPermission permission) {
    return permission == DesktopPermission::microphone;
}

Outside outside(DesktopPermission permission, PermissionStatus status) {
    // What each check on this desktop looks for, and so what makes it hold.
    const std::string state = status == PermissionStatus::allowed     ? "On"
                              : status == PermissionStatus::notNeeded ? "Not needed"
                                                                      : "Off";
    switch (permission) {
    case DesktopPermission::notifications:
        return {state, "No notification service is running. Start your desktop\u2019s notifications, then "
                       "come back here."};
    case DesktopPermission::microphone:
        return {state, "No microphone is connected. Connect one, then come back here."};
    case DesktopPermission::contacts:
        return {state, "Add an online account with contacts in your desktop\u2019s settings."};
    case DesktopPermission::calendars:
        return {state, "Add an online account with a calendar in your desktop\u2019s settings."};
    case DesktopPermission::localNetwork:
        return {state, "Linux asks no permission for this."};
    case DesktopPermission::fullDiskAccess:
        return {state, "Linux has no such switch: tandro reads Messages when a copy of its database is in "
                       "~/Library/Messages."};
    case DesktopPermission::accessibility:
        return {state, "Turn on your desktop\u2019s assistive technologies, then sign in again."};
    case DesktopPermission::screenRecording:
        return {state, "Only an X11 session lets tandro see a window. Sign in to one to use this."};
    case DesktopPermission::automation:
        // The one case that ignores the status: even a denied automation permission reads as not
        // needed.
        return {"Not needed", "Linux asks no permission before tandro uses Mail and Calendar."};
    }
    // Reached only by a value outside the listed kinds, which gets its state and no help text.
    return {state, ""};
}

} // namespace DesktopPermissions

namespace PermissionChecklist {

// With an empty map and inSettings false, notifications, microphone and contacts offer "Turn on",
// local network reads "Not needed", and the later kinds read "Set up when you need it". With
// inSettings true, those later kinds open the system's settings instead.
Rows rows(const Statuses& statuses, bool inSettings) {
    using Action = PermissionRow::Action;
    Rows out;
    for (const auto permission : platform::allPermissions) {
        const auto it = statuses.find(permission);
        // A kind missing from the map has not been read yet. It counts as not asked, except local
        // network, which counts as not needed and so gets no button.
        const PermissionStatus status = it != statuses.end() ? it->second
                                        : permission == DesktopPermission::localNetwork
                                            ? PermissionStatus::notNeeded
                                            : PermissionStatus::notAsked;
        const bool later = DesktopPermissions::isLater(permission);
        PermissionRow row{permission, status, Action::none, ""};
        switch (status) {
        case PermissionStatus::allowed:
            row.label = "On";
            break;
        // Denied sends to the settings in both lists and for early and later kinds alike, so this
        // case does not look at later or inSettings.
        case PermissionStatus::denied:
            row.action = Action::openSettings;
            row.label = "Open System Settings";
            break;
        case PermissionStatus::notNeeded:
            row.label = "Not needed";
            break;
        case PermissionStatus::notAsked:
        // An unknown status is treated like one never asked, so an early kind can still be
        // requested.
        case PermissionStatus::unknown:
            if (!later) {
                row.action = Action::ask;
                row.label = "Turn on";
            } else if (inSettings) {
                row.action = Action::openSettings;
                row.label = "Open System Settings";
            } else {
                row.label = "Set up when you need it";
            }
            break;
        }
        // Only the session grants it (X11 does, Wayland never does): once read as off, no setting or
        // request changes it, so the row says where it stands and why.
        if (permission == DesktopPermission::screenRecording && it != statuses.end() &&
            status != PermissionStatus::allowed) {
            row.action = Action::none;
            row.label = DesktopPermissions::outside(permission, status).state;
            row.explained = true;
        }
        (later ? out.later : out.now).push_back(std::move(row));
    }
    return out;
}

// Only allowed counts; a missing entry or any other status does not. With notifications and
// microphone allowed and contacts denied, the result is "2 of 3 on".
std::string summary(const Statuses& statuses) {
    constexpr std::array needed{DesktopPermission::notifications, DesktopPermission::microphone,
                                DesktopPermission::contacts};
    std::size_t on = 0;
    for (const auto permission : needed) {
        const auto it = statuses.find(permission);
        if (it != statuses.end() && it->second == PermissionStatus::allowed)
            ++on;
    }
    if (on == needed.size())
        return "Everything " + KitBrand::current().name + " needs is on.";
    return std::to_string(on) + " of " + std::to_string(needed.size()) + " on";
}

bool shouldOpenOnFirstRun(bool signedIn, const SettingsStore& defaults) {
    // A store without the key counts as not shown yet, and the store is not read at all while
    // signed out.
    return signedIn && !defaults.getBool(firstRunKey).value_or(false);
}

bool openOnFirstRun(bool signedIn, SettingsStore& defaults, const std::function<void()>& open) {
    if (!shouldOpenOnFirstRun(signedIn, defaults))
        return false;
    // Marked first, so that the window opens by itself at most once even if opening fails.
    defaults.setBool(firstRunKey, true);
    // Calling an empty std::function would throw, so a missing callback is skipped; the key is set
    // by then and the answer is still true.
    if (open)
        open();
    return true;
}

} // namespace PermissionChecklist

rt::Task<PermissionStatus> RememberingProbe::status(DesktopPermission permission) {
    const PermissionStatus status = co_await probe_->status(permission);
    // Stored only once the wrapped probe has answered; if it throws, the earlier answer stays.
    known_[permission] = status;
    co_return status;
}

rt::Task<PermissionStatus> RememberingProbe::request(DesktopPermission permission) {
    const PermissionStatus status = co_await probe_->request(permission);
    known_[permission] = status;
    co_return status;
}

std::optional<PermissionStatus> RememberingProbe::known(DesktopPermission permission) const {
    // An answer given through this object goes first; the wrapped probe's own knowledge is used
    // only for kinds not yet read or requested here.
    if (const auto it = known_.find(permission); it != known_.end())
        return it->second;
    return probe_->known(permission);
}

PermissionsModel::PermissionsModel(std::shared_ptr<PermissionProbing> probe,
                                   std::shared_ptr<platform::SystemSettingsOpener> opener)
    : probe_(std::move(probe)), opener_(std::move(opener)) {}

rt::Task<void> PermissionsModel::refresh(bool inSettings) {
    // Collected in a local map, so that an exception or a cancellation halfway leaves the shown
    // statuses whole instead of mixing old and new ones.
    std::map<DesktopPermission, PermissionStatus> map;
    for (const auto permission : platform::allPermissions) {
        if (!inSettings && DesktopPermissions::readOnRequest(permission)) {
            const auto& known = statuses.peek();
            const auto it = known.find(permission);
            // Falls back in order: the status already shown here, then what the probe knows
            // without a new read, then not asked. If another list read the microphone as allowed
            // through the same RememberingProbe, this list shows it as on without reading it
            // again.
            map[permission] = it != known.end()
                                  ? it->second
                                  : probe_->known(permission).value_or(PermissionStatus::notAsked);
            continue;
        }
        map[permission] = co_await probe_->status(permission);
        // A cancelled read answers no: the statuses stay as they were.
        rt::throwIfCancelled();
    }
    statuses = std::move(map);
}

// The row is taken by value, so the coroutine owns its copy and can still use it after the
// request, even if the list has been rebuilt meanwhile.
rt::Task<void> PermissionsModel::press(PermissionRow row) {
    switch (row.action) {
    case PermissionRow::Action::ask: {
        // Set before the wait, so that observers see the request in flight; the exception,
        // cancelled and finished paths below each clear it again.
        asking = row.permission;
        // Declared outside the try block because the answer is used after it.
        PermissionStatus status{};
        try {
            status = co_await probe_->request(row.permission);
        } catch (...) {
            asking = std::nullopt;
            // Rethrown once asking is cleared, so the caller still learns of the failure while the
            // list stops showing a request in flight.
            throw;
        }
        // A cancelled request answers no: the statuses stay as they were.
        if (rt::cancelled()) {
            asking = std::nullopt;
            co_return;
        }
        // Changes this one entry and leaves the other statuses as last read, with no full refresh.
        statuses.mutate([&](auto& map) { map[row.permission] = status; });
        // For these two kinds, any answer but allowed leads straight on to the system's settings.
        if (status != PermissionStatus::allowed && (row.permission == DesktopPermission::accessibility ||
                                                    row.permission == DesktopPermission::screenRecording))
            openSettings(row.permission);
        asking = std::nullopt;
        break;
    }
    case PermissionRow::Action::openSettings:
        openSettings(row.permission);
        break;
    case PermissionRow::Action::none:
        break;
    }
}

PermissionChecklist::Rows PermissionsModel::rows(bool inSettings) const {
    // Reads the statuses through the observed call, so whoever tracks this method follows their
    // changes; the rules themselves are in the free function of the same name.
    return PermissionChecklist::rows(statuses(), inSettings);
}

bool PermissionsModel::canOpenSettings(DesktopPermission permission) const {
    // Without an opener the answer is false, which matches openSettings doing nothing in that
    // case.
    return opener_ && opener_->canOpen(DesktopPermissions::settingsURL(permission));
}

void PermissionsModel::openSettings(DesktopPermission permission) {
    if (opener_)
        opener_->open(DesktopPermissions::settingsURL(permission));
}

} // namespace tandro
