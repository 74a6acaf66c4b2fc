#pragma once

#include "TandroApp/app/browser.hpp"
#include "TandroApp/app/off_main.hpp"
#include "base/paths/app_paths.hpp"
#include "platform/image/image_codec.hpp"
#include "platform/print/label_printing.hpp"
#include "platform/process/command_runner.hpp"
#include "platform/trace/tracer.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tandro {

class AppInfo;
class HttpTransport;
class SettingsStore;
class SettingsWriter;
namespace platform {
class AudioBackend;
class BrowserAuthorization;
class HostNaming;
class LoginItem;
class MotionPreference;
class OwnerChecking;
class PathMonitor;
class PermissionProbing;
class SecretStore;
class SecurityKeys;
class SpeechOutput;
class SpeechRecognition;
class SystemSettingsOpener;
class ContactsSource;
class WebSocketConnector;
class Workspace;
namespace hotkey {
class DesktopShortcutSource;
class GlobalHotkey;
class KeyCapture;
} // namespace hotkey
} // namespace platform

/// The real set of the platform's services, made once by the composition root and handed to whoever needs
/// each one. Nothing below the root makes a Linux backend of its own.
struct LinuxPlatform {
    AppPaths paths;
    /// The off-main runners of the application (the keychain's queue among them).
    app::OffMainRunners runners;
    std::shared_ptr<platform::SecretStore> secrets;
    std::shared_ptr<platform::Workspace> workspace;
    std::shared_ptr<HttpTransport> transport;
    std::shared_ptr<Browser> browser;
    /// Writes every settings file behind its changes; flushed at exit.
    std::shared_ptr<SettingsWriter> settingsWriter;
    /// The standard defaults ("<config>/tandro.json").
    std::shared_ptr<SettingsStore> defaults;

    // Sign-in.
    std::shared_ptr<platform::HostNaming> hostName;
    std::shared_ptr<platform::SecurityKeys> securityKeys;
    std::shared_ptr<platform::BrowserAuthorization> browserAuthorization;
    /// The device owner's check before money moves (polkit).
    std::shared_ptr<platform::OwnerChecking> ownerCheck;

    // Voice and dictation.
    /// Makes the sound device (PulseAudio); a blocking connect, made off the main queue.
    std::function<std::unique_ptr<platform::AudioBackend>()> audioBackend;
    /// Whether the machine has a microphone (the desktop's microphone permission).
    std::function<bool()> hasMicrophone;
    /// Speech in (PocketSphinx) and speech out (speech-dispatcher).
    std::shared_ptr<platform::SpeechRecognition> speechIn;
    std::function<std::shared_ptr<platform::SpeechOutput>()> speechOut;
    /// The user's locale, as dictation hears it.
    std::string locale;
    std::shared_ptr<platform::WebSocketConnector> webSockets;
    /// Makes a network path monitor for a live voice session.
    std::function<std::unique_ptr<platform::PathMonitor>()> pathMonitor;
    platform::TracerFactory tracers;

    // The desktop.
    std::shared_ptr<platform::hotkey::GlobalHotkey> hotKey;
    std::shared_ptr<platform::hotkey::KeyCapture> keyCapture;
    /// The keys the desktop itself uses (GSettings).
    std::shared_ptr<platform::hotkey::DesktopShortcutSource> desktopShortcuts;
    std::shared_ptr<platform::PermissionProbing> permissions;
    /// Whether the desktop asks for reduced motion (its animations turned off).
    std::shared_ptr<platform::MotionPreference> motion;
    /// Opens the desktop's settings of a permission (GNOME Settings).
    std::shared_ptr<platform::SystemSettingsOpener> settingsOpener;
    /// Open at login: the desktop's autostart entry of this program.
    std::shared_ptr<platform::LoginItem> autostart;
    /// The address books customers are imported from (Evolution Data Server).
    std::shared_ptr<platform::ContactsSource> contacts;
    /// Shipping labels: Qt's print panel, the job handed to CUPS.
    std::shared_ptr<platform::LabelPrinting> labelPrinting;
    /// Product photos: QtGui's readers and writers, libheif for HEIC.
    std::shared_ptr<platform::ImageCodec> images;
    /// Child processes of the device bridges: posix_spawn with drained pipes and a time limit.
    std::shared_ptr<platform::CommandRunner> processes;
};

/// Builds the Linux services for this build's information keys (after the Qt application exists: the hot
/// key and the key capture are Qt's).
LinuxPlatform makeLinuxPlatform(const AppInfo& appInfo);

} // namespace tandro
