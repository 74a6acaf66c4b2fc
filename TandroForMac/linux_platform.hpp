#pragma once

#include "TandroApp/app/browser.hpp"
#include "TandroApp/app/off_main.hpp"
#include "base/paths/app_paths.hpp"

#include <memory>

namespace tandro {

class AppInfo;
class HttpTransport;
class SettingsStore;
namespace platform {
class SecretStore;
class Workspace;
} // namespace platform

/// The real set of the platform's services, made once by the composition root and handed to whoever needs
/// each one.
struct LinuxPlatform {
    AppPaths paths;
    std::shared_ptr<platform::SecretStore> secrets;
    std::shared_ptr<platform::Workspace> workspace;
    std::shared_ptr<HttpTransport> transport;
    app::OffMainRunners runners;
    std::shared_ptr<Browser> browser;
    /// The standard defaults ("<config>/tandro.json").
    std::shared_ptr<SettingsStore> defaults;
};

/// Builds the Linux services for this build's information keys.
LinuxPlatform makeLinuxPlatform(const AppInfo& appInfo);

} // namespace tandro
