#pragma once

#include "TandroApp/signin/sign_in_platform.hpp"
#include "TandroDesktopApp/palette/desktop_ask_state.hpp"
#include "TandroDesktopApp/palette/palette_actions.hpp"
#include "base/observe/observe.hpp"
#include "device/shortcuts/conflict_snapshot.hpp"
#include "ui/scene/app.hpp"
#include "ui/scene/scene_runtime.hpp"
#include "ui/ui.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

class AskShortcutRecorder;
class FirstRun;
class MeImporter;
class SessionModel;
class SettingsStore;
namespace platform {
namespace hotkey {
class KeyCapture;
}
class PermissionProbing;
class SpeechOutput;
class SystemSettingsOpener;
} // namespace platform

/// The defaults store of the desktop-only keys: the suite "tandro.launch.<value>" when the arguments hold
/// "-TandroLaunch <value>" (in every build) and the value is a plain suite name; the standard defaults
/// otherwise.
struct DesktopDefaults {
    static std::shared_ptr<SettingsStore> choose(const std::vector<std::string>& arguments,
                                                 const std::filesystem::path& folder,
                                                 std::shared_ptr<SettingsStore> standard);
};

/// The Ask panel's content: the palette while the state says so and has one (inset by 6 points), otherwise
/// the Ask screen over the current space's Ask model (answers spoken by a `speech` output), rebuilt when the
/// space changes. A pick in the palette goes to `perform`.
struct AskPanelContent {
    std::shared_ptr<SessionModel> session;
    std::shared_ptr<DesktopAskState> state;
    std::function<void(PaletteTarget)> perform;
    std::function<void()> close;
    std::function<std::shared_ptr<platform::SpeechOutput>()> speech;
    /// The Ask hot key as the person reads it now, for the palette's footer.
    std::function<std::optional<std::string>()> shortcutLabel{};

    ui::Node body(ui::Context& c) const;
};

/// What the scenes and menus need from the program.
struct DesktopAppParts {
    std::shared_ptr<SessionModel> session;
    std::vector<std::string> arguments;
    std::string name;
    /// The sign-in providers of this system.
    SignInPlatform signIn;
    /// Brings up a window by id; closes one.
    std::function<void(const std::string&)> openWindow;
    std::function<void(const std::string&)> closeWindow;
    /// Present only when the update hook has a controller.
    std::function<void()> checkForUpdates;
    std::function<void()> about;
    std::function<void()> quit;
    /// Called when the Ask panel is hidden by its close button or Escape.
    std::function<void()> askPanelHidden;
    /// What the Ask panel shows (the palette or the chat), shared with its controller.
    std::shared_ptr<DesktopAskState> askState = std::make_shared<DesktopAskState>();
    /// Carries out a pick of the palette (the panel controller's `perform`).
    std::function<void(PaletteTarget)> askPerform;
    /// The settings and permissions windows: how permissions are read and where their settings open (each
    /// window makes its own permissions model over them), and the Me importer of the Me pane.
    std::shared_ptr<platform::PermissionProbing> permissionProbe;
    std::shared_ptr<platform::SystemSettingsOpener> settingsOpener;
    std::shared_ptr<MeImporter> me;
    /// The Ask key recorder of the Keyboard pane; none until the application holds the Ask hot key (the
    /// pane then shows no Ask key row).
    std::shared_ptr<AskShortcutRecorder> recorder;
    /// The keys in use on this desktop, which the Keyboard pane says the Ask key was checked against.
    std::function<device::ConflictSnapshot()> shortcutSnapshot;
    /// The keys typed while the Keyboard pane records a new Ask key.
    std::shared_ptr<platform::hotkey::KeyCapture> capture;
    /// The Ask hot key's label, shown in the tray menu; none while no key is registered.
    std::function<std::optional<std::string>()> shortcutLabel;
    /// The first-run checks of the main window; none leaves them out.
    std::shared_ptr<FirstRun> firstRun;
    /// Makes the speech output the Ask panel speaks answers with; none leaves them unspoken.
    std::function<std::shared_ptr<platform::SpeechOutput>()> speech;
};

/// The scenes ("main", "settings", "permissions", the Ask panel "tandro.ask", the tray item) and the menu
/// commands: File (Ask, approvals, quit), Edit (Settings, Permissions), View (Refresh), Business, Help
/// (Check for Updates, About).
struct DesktopApp {
    static constexpr const char* mainWindow = ui::kMainWindow;
    static constexpr const char* permissionsWindow = "permissions";
    static constexpr const char* askPanel = "tandro.ask";
    static constexpr ui::Size chatSize{760, 580};
    static constexpr ui::Size paletteSize{720, 470};
    static constexpr ui::Size panelMinimum{520, 360};

    static ui::App make(const DesktopAppParts& parts);
    /// The items of each menu as they stand now.
    static std::vector<ui::MenuItem> fileMenu(const DesktopAppParts& parts);
    static std::vector<ui::MenuItem> editMenu(const DesktopAppParts& parts);
    static std::vector<ui::MenuItem> viewMenu(const DesktopAppParts& parts);
    static std::vector<ui::MenuItem> businessMenu(const std::shared_ptr<SessionModel>& session);
    static std::vector<ui::MenuItem> helpMenu(const DesktopAppParts& parts);
    /// The tray item's menu (its rows come from MenuBarMenu).
    static std::vector<ui::MenuItem> trayMenu(const DesktopAppParts& parts);
    /// The main window's content: the root view with the first-run checks.
    static ui::Node mainContent(const DesktopAppParts& parts);
};

/// Opens and hides the Ask panel as the session's `askOpen` says: opening shows a fresh palette at 720 by
/// 470, or the chat at 760 by 580 when `nextIsChat` was set (sizes only for a panel that was hidden, which is
/// centred again), and opening it while it is open brings it to the front with the keyboard; closing hides it
/// and ends a live voice call. A panel hidden by Escape or its close button
/// clears `askOpen`.
class AskPanelController {
public:
    AskPanelController(std::shared_ptr<SessionModel> session, ui::SceneRuntime& scenes,
                       std::shared_ptr<DesktopAskState> state = std::make_shared<DesktopAskState>(),
                       PaletteActions::Outside outside = {});
    /// The panel was hidden from its own window.
    void panelHidden();
    /// Carries out a pick of the palette: a question first grows a panel under 580 high to 580 and at least
    /// 760 wide, its top-left corner kept; a pick done elsewhere hides the panel once it has been done.
    void perform(PaletteTarget target);
    /// Files handed to the program become attachments of the chat: an open panel turns to the chat in place,
    /// a closed one opens on it.
    void attach(std::vector<std::filesystem::path> files);
    /// "-TandroOpen chat" among the arguments opens the chat; "ask", like any other opening, a fresh palette.
    void launchedWith(const std::vector<std::string>& arguments);

    [[nodiscard]] const std::shared_ptr<DesktopAskState>& state() const { return state_; }

    /// The next opening shows the chat.
    bool nextIsChat = false;

private:
    void follow();
    void endLiveVoice();
    [[nodiscard]] PaletteActions::Windows windows();

    std::shared_ptr<SessionModel> session_;
    ui::SceneRuntime& scenes_;
    std::shared_ptr<DesktopAskState> state_;
    PaletteActions::Outside outside_;
    rt::Tracker tracker_;
    bool shown_ = false;
};

} // namespace tandro
