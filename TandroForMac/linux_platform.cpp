/*
 * Assembles the Linux services in one value, where later members are built from earlier ones: the
 * browser shares the workspace and its runner, and the settings need the paths.
 */
#include "TandroForMac/linux_platform.hpp"

#include "api/client/curl_transport.hpp"
#include "base/env/environment.hpp"
#include "base/settings/settings_store.hpp"
#include "core/app_info.hpp"
#include "platform/keychain/secret_store.hpp"
#include "platform/workspace/workspace.hpp"

namespace tandro {

LinuxPlatform makeLinuxPlatform(const AppInfo& appInfo) {
    LinuxPlatform p;
    p.paths = AppPaths::fromEnvironment(Environment::process(),
                                        appInfo.string(AppInfo::TandroSupportFolder).value_or("tandro"));
    p.secrets = platform::makeLinuxSecretStore();
    // The suffix is added whatever the identifier ends in, so the fallback becomes
    // "app.tandro.desktop.desktop".
    const std::string desktopId =
        appInfo.string(AppInfo::CFBundleIdentifier).value_or("app.tandro.desktop") + ".desktop";
    p.workspace = platform::makeLinuxWorkspace(desktopId);
    p.transport = std::make_shared<CurlTransport>();
    p.browser = std::make_shared<Browser>(p.workspace, p.runners.workspace);
    // Making the folder and opening the store may both throw; settings then last only until the
    // program ends.
    try {
        p.defaults = SettingsStore::open(ensureFolder(p.paths.config), "tandro");
    } catch (const std::exception&) {
        p.defaults = SettingsStore::inMemory(); // an unwritable home still starts
    }
    return p;
}

} // namespace tandro
