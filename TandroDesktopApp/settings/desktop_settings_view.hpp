#pragma once

#include "TandroDesktopApp/ask_shortcut_recorder.hpp"
#include "TandroDesktopApp/me/me_importer.hpp"
#include "TandroDesktopApp/permissions/permissions_model.hpp"
#include "device/shortcuts/conflict_snapshot.hpp"
#include "platform/hotkey/key_capture.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

class SessionModel;

/// The content of the settings window: General (the shared settings form), Notifications, Keyboard, Me,
/// Permissions and, while signed in, Devices. It owns the permissions model its Permissions and
/// Notifications panes share (not the permissions window's); the caller owns the selected pane.
///
///     settings.content = [=] { return ui::Node(DesktopSettingsView{session, recorder, me, probe, opener,
///     pane});
///     };
struct DesktopSettingsView {
    enum class Pane { general, notifications, keyboard, me, permissions, devices };

    /// The selected pane, kept by the application for its whole run (General after a launch).
    class Selection : public rt::Observable {
    public:
        rt::Prop<Pane> pane{Pane::general};
    };

    std::shared_ptr<SessionModel> session;
    /// None until the application holds the Ask hot key (the Keyboard pane then has no Ask key row).
    std::shared_ptr<AskShortcutRecorder> recorder;
    std::shared_ptr<MeImporter> me;
    std::shared_ptr<PermissionProbing> probe;
    std::shared_ptr<platform::SystemSettingsOpener> opener;
    std::shared_ptr<Selection> selection;
    /// For the Keyboard pane: the keys in use, and the application's keys while recording.
    std::function<device::ConflictSnapshot()> snapshot{};
    std::shared_ptr<platform::hotkey::KeyCapture> capture{};

    static constexpr double width = 600;
    static constexpr double height = 560;

    ui::Node body(ui::Context& context) const;

    static std::string rawValue(Pane pane);
    static std::optional<Pane> paneFrom(std::string_view raw);
    static std::string title(Pane pane);
    static std::string symbol(Pane pane);
};

} // namespace tandro
