/*
 * Assembles the Linux services of the program into one struct, from the process environment and
 * the application's information keys. The order matters where one service is built from another:
 * the browser takes the workspace and its runner, the settings take the paths and the writer, and
 * the sign-in callback takes the browser. Some members are functions instead of objects, so the
 * audio backend, the speech output and the path monitor are made when a caller asks for them, not
 * here. A missing information key falls back to "tandro".
 */
#include "TandroDesktop/linux_platform.hpp"

#include "TandroApp/app/money_confirming.hpp"
#include "TandroDesktop/chrome/unopened_link.hpp"
#include "TandroDesktop/launch_options.hpp"
#include "api/client/curl_transport.hpp"
#include "base/async/serial_queue.hpp"
#include "base/env/environment.hpp"
#include "base/settings/settings_store.hpp"
#include "base/settings/settings_writer.hpp"
#include "base/text/locale.hpp"
#include "core/app_info.hpp"
#include "core/kit_brand.hpp"
#include "platform/audio/audio_backend.hpp"
#include "platform/autostart/login_item.hpp"
#include "platform/contacts/contacts_source.hpp"
#include "platform/fido/security_keys.hpp"
#include "platform/host_name/host_name.hpp"
#include "platform/hotkey/desktop_shortcuts.hpp"
#include "platform/hotkey/global_hotkey.hpp"
#include "platform/hotkey/key_capture.hpp"
#include "platform/hotkey/qt/qt_global_hotkey.hpp"
#include "platform/hotkey/qt/qt_key_capture.hpp"
#include "platform/image/qt/qt_image_codec.hpp"
#include "platform/keychain/secret_store.hpp"
#include "platform/live_system/path_monitor.hpp"
#include "platform/motion/motion_preference.hpp"
#include "platform/oauth/browser_authorization.hpp"
#include "platform/owner_check/owner_check.hpp"
#include "platform/permissions/desktop_facts.hpp"
#include "platform/permissions/linux_permissions.hpp"
#include "platform/permissions/settings_opener.hpp"
#include "platform/speech/speech_module.hpp"
#include "platform/speech/speech_output.hpp"
#include "platform/websocket/web_socket_task.hpp"

#include <QApplication>

#include <filesystem>
#include <system_error>

namespace tandro {

namespace {

// The kernel's link names the running executable whatever the working folder or the command typed.
// If it can't be read, the bare name is used, without a folder.
std::string programPath() {
    std::error_code ec;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("tandro") : path.string();
}

// A link no browser took: said over the window the person used, without waiting, with the link itself to
// copy.
void sayUnopened(const std::string& url, const std::string& purpose) {
    // The active window is looked up when the link is reported, not when the browser is made, and
    // is null when no window of the program is active.
    UnopenedLink::say(url, purpose, QApplication::activeWindow());
}

} // namespace

LinuxPlatform makeLinuxPlatform(const AppInfo& appInfo) {
    const Environment env = Environment::process();
    // Used only for the autostart entry below.
    const std::string name = appInfo.string(AppInfo::CFBundleDisplayName).value_or("tandro");

    LinuxPlatform p;
    p.paths = AppPaths::fromEnvironment(env, appInfo.string(AppInfo::TandroSupportFolder).value_or("tandro"));
    p.secrets = platform::makeLinuxSecretStore();
    // The desktop entry it is installed with: the handler of its links when the desktop names it.
    p.workspace = platform::makeLinuxWorkspace(TANDRO_DESKTOP_ENTRY);
    p.transport = std::make_shared<CurlTransport>();
    // Takes p.workspace as it is at this point, so the workspace has to be set first.
    p.browser = std::make_shared<Browser>(p.workspace, p.runners.workspace, sayUnopened);
    // Made outside the try, so the writer exists even when the settings fall back to memory.
    p.settingsWriter = std::make_shared<SettingsWriter>();
    try {
        // Making the folder and opening the store share one handler: if either throws, the
        // in-memory store takes over.
        p.defaults = SettingsStore::open(ensureFolder(p.paths.config), "tandro", p.settingsWriter);
    } catch (const std::exception&) {
        p.defaults = SettingsStore::inMemory(); // an unwritable home still starts
    }

    p.hostName = platform::makeLinuxHostName();
    p.securityKeys = platform::makeLinuxSecurityKeys();
    // The callback copies the shared pointer now, so p.browser must already be set; assigning it
    // later would not change what the callback opens.
    p.browserAuthorization =
        platform::makeLinuxBrowserAuthorization([browser = p.browser](const std::string& page) {
            // A page the browser doesn't accept is refused before anything opens. True means that
            // the page was handed over, not that it was shown.
            if (!Browser::accepts(page))
                return false;
            browser->open(page, "the sign-in page");
            return true;
        });
    p.ownerCheck = platform::makeLinuxOwnerCheck(DeviceOwnerConfirm::actionId);

    // Nothing connects here: each call makes a backend, and blocks the thread that calls it.
    p.audioBackend = [] { return platform::makePulseAudioBackend({}); };
    // The function is stored, not its answer, so the question is put when a caller needs it.
    p.hasMicrophone = platform::hasCaptureDevice;
    p.speechIn = platform::makePocketSphinxRecognition();
    p.speechOut = [] {
        return std::shared_ptr<platform::SpeechOutput>(platform::makeSpeechDispatcherOutput());
    };
    p.locale = text::userLocale(env).languageTag();
    p.webSockets = platform::makeBeastWebSocketConnector();
    // The brand is read when a monitor is made; the id "a.b" gives the name "a.b.live-path".
    p.pathMonitor = [] { return platform::makeLinuxPathMonitor(KitBrand::current().id + ".live-path"); };
    p.tracers = platform::makeTracer;

    p.hotKey = platform::hotkey::makeQtGlobalHotkey();
    p.keyCapture = platform::hotkey::makeQtKeyCapture();
    p.desktopShortcuts = platform::hotkey::makeGSettingsShortcutSource();
    // Permissions are read from the desktop's own services; their settings open in GNOME Settings.
    p.permissions = platform::makeLinuxPermissions(platform::makeLinuxDesktopFacts(),
                                                   std::filesystem::path(env.get("HOME").value_or("")) /
                                                       "Library/Messages/chat.db");
    p.settingsOpener = platform::makeControlCenterOpener();
    p.motion = platform::makeDesktopMotionPreference();
    // Address-book reads run one at a time on their own queue, each under its limit.
    p.contacts = platform::makeEdsContacts(std::make_shared<rt::SerialQueue>("tandro.offmain.contacts"),
                                           platform::makeLinuxDesktopFacts());
    // The entry is named as the installed desktop entry is; earlier versions named it after the bundle id.
    const std::string_view desktopEntry = TANDRO_DESKTOP_ENTRY;
    // The entry's folder is the one above the settings: for a config folder ~/.config/tandro that
    // is ~/.config. "tandro.desktop" is cut to "tandro"; without that ending rfind() gives npos
    // and the name stays whole. The login option at the end is what LaunchOptions::parse() looks
    // for to set atLogin.
    p.autostart = platform::makeXdgAutostart(
        p.paths.config.parent_path(),
        platform::AutostartEntry{std::string(desktopEntry.substr(0, desktopEntry.rfind(".desktop"))),
                                 name,
                                 programPath(),
                                 {appInfo.string(AppInfo::CFBundleIdentifier).value_or("tandro")},
                                 {std::string(LaunchOptions::atLoginOption)}});
    p.labelPrinting = platform::makeLinuxLabelPrinting();
    p.images = platform::makeQtImageCodec();
    p.processes = platform::makeProcessRunner();
    // The callbacks stored above capture the browser's pointer or nothing, never a reference to p,
    // so the set can be moved to its owner.
    return p;
}

} // namespace tandro
