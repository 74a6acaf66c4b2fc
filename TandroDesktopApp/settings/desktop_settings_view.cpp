/*
 * Builds the settings window as a tab view whose tabs are known to the view by raw strings and to
 * the rest of the code by the Pane enum, with one table translating between the two. The body
 * keeps a single permissions model in its view state and hands it to the panes that read
 * permissions or open the system's settings, so they show the same readings. The selected pane
 * lives outside the view, in the caller's Selection, and a binding converts it on every read and
 * write. The Devices tab exists only while signed in, so signing out also has to correct the
 * selection.
 */
#include "TandroDesktopApp/settings/desktop_settings_view.hpp"

#include "TandroApp/session/session_model.hpp"
#include "TandroApp/settings/settings_view.hpp"
#include "TandroDesktopApp/permissions/permissions_view.hpp"
#include "TandroDesktopApp/settings/devices_pane.hpp"
#include "TandroDesktopApp/settings/keyboard_pane.hpp"
#include "TandroDesktopApp/settings/me_pane.hpp"
#include "TandroDesktopApp/settings/notifications_pane.hpp"
#include "ui/symbols.hpp"

#include <array>

namespace tandro {

namespace {

struct PaneInfo {
    DesktopSettingsView::Pane pane;
    const char* raw;
    const char* title;
    const char* symbol;
};

// Entries must stand in the enum's order, because info() uses the enum value as an index without a
// check: Pane::permissions is 4 and reads kPanes[4]. A new pane needs its entry at the same
// position here.
constexpr std::array<PaneInfo, 6> kPanes{{
    {DesktopSettingsView::Pane::general, "general", "General", ui::sym::gearshape},
    {DesktopSettingsView::Pane::notifications, "notifications", "Notifications", ui::sym::bell},
    {DesktopSettingsView::Pane::keyboard, "keyboard", "Keyboard", ui::sym::keyboard},
    {DesktopSettingsView::Pane::me, "me", "Me", ui::sym::person_crop_circle},
    {DesktopSettingsView::Pane::permissions, "permissions", "Permissions", ui::sym::checkmark_shield},
    {DesktopSettingsView::Pane::devices, "devices", "Devices", ui::sym::laptopcomputer_and_iphone},
}};

const PaneInfo& info(DesktopSettingsView::Pane pane) {
    return kPanes[static_cast<std::size_t>(pane)];
}

// The model is taken by value so that the coroutine keeps it alive across the await. With read
// false the task ends at once.
rt::Task<void> refreshPermissions(std::shared_ptr<PermissionsModel> model, bool read) {
    if (read)
        co_await model->refresh();
}

// The Permissions pane: the rows in settings mode, fresh when shown and whenever the program becomes active.
struct PermissionsPane {
    std::shared_ptr<PermissionsModel> model;

    ui::Node body(ui::Context& context) const {
        auto m = model;
        ui::Node rows = PermissionRows{m, true};
        rows.padding(ui::Edge::vertical, 8);
        ui::Node scroll = ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(rows));
        // Tied to the pane, so that a read still running when it goes (or the program quits) is cancelled;
        // a program gone to the background reads nothing.
        const ui::ScenePhase phase = context.env().scenePhase;
        // The phase is the task's key: coming back from the background changes it, which starts a
        // new task with read true.
        scroll.task(phase,
                    [m, read = phase != ui::ScenePhase::background] { return refreshPermissions(m, read); });
        return scroll;
    }
};

} // namespace

std::string DesktopSettingsView::rawValue(Pane pane) {
    return info(pane).raw;
}

// The match is exact and case-sensitive: "me" gives Pane::me, while "Me", a title, gives nothing.
std::optional<DesktopSettingsView::Pane> DesktopSettingsView::paneFrom(std::string_view raw) {
    for (const auto& each : kPanes)
        if (raw == each.raw)
            return each.pane;
    return std::nullopt;
}

std::string DesktopSettingsView::title(Pane pane) {
    return info(pane).title;
}

std::string DesktopSettingsView::symbol(Pane pane) {
    return info(pane).symbol;
}

ui::Node DesktopSettingsView::body(ui::Context& context) const {
    auto session = this->session;
    auto permissions = context.stateFrom<std::shared_ptr<PermissionsModel>>(
        "permissions", [&] { return std::make_shared<PermissionsModel>(probe, opener); });
    const auto model = *permissions;
    auto selection = this->selection;

    std::vector<ui::Tab> tabs;
    // This helper holds tabs by reference and is used only within this call. The content functions
    // are stored in the tabs, so they capture their shared pointers by value instead.
    auto tab = [&](Pane pane, std::function<ui::Node()> content) {
        tabs.push_back(ui::Tab{ui::TabItem{title(pane), symbol(pane), rawValue(pane)}, std::move(content)});
    };
    tab(Pane::general, [session] { return ui::Node(SettingsView{session}); });
    tab(Pane::notifications, [session, model] { return ui::Node(NotificationsPane{session, model}); });
    tab(Pane::keyboard, [session, recorder = recorder, snapshot = snapshot, capture = capture] {
        return ui::Node(KeyboardPane{recorder, session->environment.isDev, snapshot, capture});
    });
    tab(Pane::me, [me = me, model] {
        // Stays empty where the desktop has no page for full disk access, so the Me pane gets no
        // action to offer.
        std::function<void()> fullDisk;
        if (model->canOpenSettings(DesktopPermission::fullDiskAccess))
            fullDisk = [model] { model->openSettings(DesktopPermission::fullDiskAccess); };
        return ui::Node(MePane{me, fullDisk});
    });
    tab(Pane::permissions, [model] { return ui::Node(PermissionsPane{model}); });
    const bool signedIn = session->phase() == SessionModel::Phase::signedIn;
    if (signedIn)
        tab(Pane::devices, [session] { return ui::Node(DevicesPane{session}); });

    // Reads give the same raw string that the tab was built with, which is how the tab view finds
    // the chosen one. A written string that names no pane leaves the selection as it was.
    ui::Binding<std::string> chosen{[selection] { return rawValue(selection->pane()); },
                                    [selection](std::string raw) {
                                        if (auto pane = paneFrom(raw))
                                            selection->pane = *pane;
                                    }};
    ui::Node view = ui::TabView(std::move(chosen), std::move(tabs));
    view.frame(width, height);
    // Signing out takes the Devices pane away: the choice moves to General, which the tab view shows.
    view.onChange(signedIn, [selection](const bool& now) {
        // Only a selection on Devices moves: signing out while on Keyboard stays on Keyboard.
        if (!now && selection->pane.peek() == Pane::devices)
            selection->pane = Pane::general;
    });
    return view;
}

} // namespace tandro
