#pragma once

#include "base/observe/observe.hpp"

#include <functional>
#include <memory>

namespace tandro {

class SessionModel;
class SettingsStore;

/// Opens the permissions window by itself once per defaults store: each time the session becomes signed
/// in, the first-run rule decides, and the store's key is set before `open` runs. Main thread only; lives
/// as long as the application's windows.
class PermissionsFirstRun {
public:
    PermissionsFirstRun(std::shared_ptr<SessionModel> session, std::shared_ptr<SettingsStore> defaults,
                        std::function<void()> open);

private:
    void follow();

    std::shared_ptr<SessionModel> session_;
    std::shared_ptr<SettingsStore> defaults_;
    std::function<void()> open_;
    bool wasSignedIn_ = false;
    rt::Tracker tracker_;
};

} // namespace tandro
