/*
 * Watches the session's phase through a tracker and hands each change into the signed-in phase to
 * the first-run rule of PermissionChecklist.
 */
#include "TandroDesktopApp/permissions/permissions_first_run.hpp"

#include "TandroApp/session/session_model.hpp"
#include "TandroDesktopApp/permissions/permissions_model.hpp"
#include "base/settings/settings_store.hpp"

namespace tandro {

PermissionsFirstRun::PermissionsFirstRun(std::shared_ptr<SessionModel> session,
                                         std::shared_ptr<SettingsStore> defaults, std::function<void()> open)
    : session_(std::move(session)), defaults_(std::move(defaults)), open_(std::move(open)),
      tracker_([this] { follow(); }) {
    // This first call makes the initial tracked read, and as wasSignedIn_ starts false, a session
    // already signed in counts as a change.
    follow();
}

void PermissionsFirstRun::follow() {
    const bool signedIn = tracker_.track([&] { return session_->phase() == SessionModel::Phase::signedIn; });
    if (signedIn && !wasSignedIn_)
        PermissionChecklist::openOnFirstRun(true, *defaults_, open_);
    wasSignedIn_ = signedIn;
}

} // namespace tandro
