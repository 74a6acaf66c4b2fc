/*
 * Describes the desktop application to the ui layer, with its windows, settings, Ask panel, tray
 * icon and menus, and runs the Ask panel. DesktopApp::make() fills one ui::App with scenes whose
 * content and menu functions hold copies of the parts and build their result when called. Opening
 * or closing Ask means writing session->askOpen; AskPanelController tracks that value and shows or
 * hides the panel to match. What the panel displays, palette or chat, comes from the shared
 * DesktopAskState, which the controller sets before showing it. FirstRunRoot and
 * FirstRunPermissions wrap two of the windows to pass their progress to FirstRun.
 */
#include "TandroDesktop/desktop_app.hpp"

#include "TandroApp/ask/ask_model.hpp"
#include "TandroApp/ask/ask_view.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroApp/shell/root_view.hpp"
#include "TandroApp/shell/space_rows.hpp"
#include "TandroApp/voice/live_voice_model.hpp"
#include "TandroDesktop/chrome/first_run.hpp"
#include "TandroDesktop/chrome/menu_bar.hpp"
#include "TandroDesktopApp/palette/palette_view.hpp"
#include "TandroDesktopApp/permissions/permissions_view.hpp"
#include "TandroDesktopApp/settings/desktop_settings_view.hpp"
#include "TandroDesktopApp/settings/keyboard_pane.hpp"
#include "base/async/spawn.hpp"
#include "platform/speech/speech_output.hpp"
#include "ui/core/first_picture.hpp"
#include "ui/symbols.hpp"

namespace tandro {

namespace {

ui::KeyboardShortcut command(const std::string& key) {
    return ui::KeyboardShortcut{ui::Key(key), ui::KeyModifiers::command};
}

bool signedIn(const SessionModel& session) {
    return session.phase.peek() == SessionModel::Phase::signedIn;
}

// The session is taken by value: the coroutine keeps its own copy, so the model lives until the
// refresh is done.
rt::Task<void> refreshSession(std::shared_ptr<SessionModel> session) {
    co_await session->refresh();
}

} // namespace

// Without -TandroLaunch the standard settings are used. With it, a value of "demo" asks for the
// suite "tandro.launch.demo" in the folder, and the standard store goes along as the fallback.
std::shared_ptr<SettingsStore> DesktopDefaults::choose(const std::vector<std::string>& arguments,
                                                       const std::filesystem::path& folder,
                                                       std::shared_ptr<SettingsStore> standard) {
    const auto value = Launch::value("-TandroLaunch", arguments);
    if (!value)
        return standard;
    // The value names a file: Launch::suite takes plain names only and falls back otherwise.
    return Launch::suite(folder, "tandro.launch." + *value, std::move(standard));
}

ui::Node AskPanelContent::body(ui::Context& /*context*/) const {
    // The palette needs both the mode and a palette; without a state, or with no palette set, the
    // chat below is shown.
    if (state && state->mode.get() == DesktopAskState::Mode::palette)
        if (const auto palette = state->palette.get()) {
            ui::Node face =
                PaletteView{palette, shortcutLabel ? shortcutLabel() : std::nullopt, perform, close};
            // Each opening is a palette of its own, with its own view state.
            face.padding(6).id(reinterpret_cast<std::uintptr_t>(palette.get()));
            return face;
        }
    ui::Node screen =
        AskView{session->askModel(), [s = session](std::string path) { return s->webPage(path); }, close,
                speech, session->askVoice()};
    // A change of space brings that space's conversation.
    screen.id(session->space().stored());
    // The chat would melt into windows of its own colours beneath it, light or dark: it keeps a visible edge.
    screen.border(ui::Color(ui::role::border), 1);
    return screen;
}

// Signed out, the menu holds Quit alone. Signed in, the two session entries come first and a
// divider sets them off from Quit.
std::vector<ui::MenuItem> DesktopApp::fileMenu(const DesktopAppParts& parts) {
    std::vector<ui::MenuItem> items;
    auto session = parts.session;
    if (signedIn(*session)) {
        items.push_back(ui::MenuItem::button("Ask tandro…", [session] {
                            session->askOpen = true;
                        }).withShortcut(command("k")));
        items.push_back(ui::MenuItem::button("Needs your OK…", [session] { session->approvalsOpen = true; }));
        items.push_back(ui::MenuItem::divider());
    }
    items.push_back(ui::MenuItem::button("Quit " + parts.name, parts.quit).withShortcut(command("q")));
    return items;
}

std::vector<ui::MenuItem> DesktopApp::editMenu(const DesktopAppParts& parts) {
    auto open = parts.openWindow;
    // The settings scene's item, with the key every application has for its settings.
    return {
        ui::MenuItem::button("Settings…", [open] { open(ui::kSettingsWindow); }).withShortcut(command(",")),
        ui::MenuItem::button("Permissions…", [open] { open(permissionsWindow); })};
}

std::vector<ui::MenuItem> DesktopApp::viewMenu(const DesktopAppParts& parts) {
    std::vector<ui::MenuItem> items;
    auto session = parts.session;
    if (signedIn(*session))
        items.push_back(ui::MenuItem::button("Refresh", [session] {
                            // A menu action cannot wait, so the refresh is started on the main
                            // queue and left to run.
                            rt::spawn(rt::mainQueue(), refreshSession(session));
                        }).withShortcut(command("r")));
    return items;
}

std::vector<ui::MenuItem> DesktopApp::businessMenu(const std::shared_ptr<SessionModel>& session) {
    std::vector<ui::MenuItem> items;
    if (!signedIn(*session))
        return items;
    const auto& businesses = session->businesses.peek();
    // At most eight businesses are listed, and businessShortcut must give a number for indexes 0
    // to 7, since its result is used unchecked: a higher limit needs a look at that function
    // first.
    for (std::size_t i = 0; i < businesses.size() && i < 8; ++i) {
        const int number = *SpaceRows::businessShortcut(i);
        // The item holds the id, not the index, so it still picks the right business if the list
        // changes while the menu stands.
        items.push_back(ui::MenuItem::button(businesses[i].name, [session, id = businesses[i].id] {
                            session->switchTo(Space::business(id));
                        }).withShortcut(command(std::to_string(number))));
    }
    // The full count goes in, not that of the items: with ten businesses eight are listed, but
    // meShortcut is given 10.
    const int me = SpaceRows::meShortcut(businesses.size());
    items.push_back(ui::MenuItem::button("Me", [session] {
                        session->switchTo(Space::me());
                    }).withShortcut(command(std::to_string(me))));
    return items;
}

std::vector<ui::MenuItem> DesktopApp::helpMenu(const DesktopAppParts& parts) {
    std::vector<ui::MenuItem> items;
    if (parts.checkForUpdates)
        items.push_back(ui::MenuItem::button("Check for Updates…", parts.checkForUpdates));
    items.push_back(ui::MenuItem::button("About " + parts.name, parts.about));
    return items;
}

// The state is read anew at each call, so the rows match the session at that time. The rows lead
// to an action value and perform turns it into work, holding copies of what it needs because a
// click comes later.
std::vector<ui::MenuItem> DesktopApp::trayMenu(const DesktopAppParts& parts) {
    const auto state = MenuBarState::of(*parts.session, parts.name,
                                        parts.shortcutLabel ? parts.shortcutLabel() : std::nullopt);
    auto perform = [session = parts.session, open = parts.openWindow,
                    quit = parts.quit](MenuBarMenu::Action a) {
        using A = MenuBarMenu::Action;
        switch (a) {
        case A::none:
            break;
        case A::showMain:
            open(mainWindow);
            break;
        case A::ask:
            session->askOpen = true;
            break;
        case A::approvals:
            // Approvals bring up the main window first, while asking has a panel of its own and
            // needs none.
            open(mainWindow);
            session->approvalsOpen = true;
            break;
        case A::permissions:
            open(permissionsWindow);
            break;
        case A::settings:
            open(ui::kSettingsWindow);
            break;
        case A::quit:
            quit();
            break;
        }
    };
    return MenuBarMenu::items(MenuBarMenu::rows(state), perform);
}

namespace {

rt::Task<void> checkFirstRun(std::shared_ptr<FirstRun> firstRun, bool signedIn) {
    firstRun->check(signedIn);
    co_return;
}

// The root view with the first-run checks: run once the window has drawn its first picture (the permissions
// window they may open would otherwise be built and drawn before it) and again at each change of phase, and
// the clash prompt as a sheet.
struct FirstRunRoot {
    std::shared_ptr<SessionModel> session;
    std::vector<std::string> arguments;
    SignInPlatform signIn;
    std::shared_ptr<FirstRun> firstRun;

    ui::Node body(ui::Context& c) const {
        ui::Node root = RootView{session, arguments, signIn};
        const SessionModel::Phase phase = session->phase.get();
        if (c.env().get(ui::windowDrawn))
            root.task(static_cast<int>(phase),
                      [firstRun = firstRun, signedIn = phase == SessionModel::Phase::signedIn] {
                          return checkFirstRun(firstRun, signedIn);
                      });
        using Conflict = FirstRun::Conflict;
        ui::Binding<std::optional<Conflict>> conflict{[firstRun = firstRun] {
                                                          // Over the permissions window the start opened,
                                                          // once it is up.
                                                          return firstRun->permissionsComing.get()
                                                                     ? std::nullopt
                                                                     : firstRun->conflict.get();
                                                      },
                                                      [firstRun = firstRun](std::optional<Conflict> c) {
                                                          // The sheet writes none when it is closed without a
                                                          // choice, which counts as keep(). A value written
                                                          // here is ignored, because FirstRun holds the
                                                          // conflict.
                                                          if (!c)
                                                              firstRun->keep();
                                                      }};
        root.sheet(
            conflict, [](const Conflict& c) { return c.clash.title(); },
            [firstRun = firstRun](const Conflict& c) {
                return ui::Node(
                    ShortcutConflictPrompt{c.clash, c.suggestion, [firstRun] { firstRun->keep(); },
                                           [firstRun](device::KeyChord chord) { firstRun->use(chord); }});
            });
        return root;
    }
};

rt::Task<void> permissionsShown(std::shared_ptr<FirstRun> firstRun) {
    firstRun->permissionsShown();
    co_return;
}

// The permissions window, which tells the first run once it has drawn its first picture (or has gone before
// it did): the clash prompt comes over it then.
struct FirstRunPermissions {
    PermissionsWindow window;
    std::shared_ptr<FirstRun> firstRun;

    ui::Node body(ui::Context& c) const {
        ui::Node node = window;
        if (!firstRun)
            return node;
        if (c.env().get(ui::windowDrawn))
            node.task([firstRun = firstRun] { return permissionsShown(firstRun); });
        // A window that was drawn and then closed reports twice, once from the task and once here,
        // so permissionsShown() has to bear repeated calls.
        node.onDisappear([firstRun = firstRun] { firstRun->permissionsShown(); });
        return node;
    }
};

} // namespace

ui::Node DesktopApp::mainContent(const DesktopAppParts& parts) {
    if (!parts.firstRun)
        return RootView{parts.session, parts.arguments, parts.signIn};
    return FirstRunRoot{parts.session, parts.arguments, parts.signIn, parts.firstRun};
}

// The content functions outlive this call, so they capture parts, or pieces of it, by value.
// Shared pointers among them keep the models alive as long as the app holds its scenes.
ui::App DesktopApp::make(const DesktopAppParts& parts) {
    ui::App app;
    app.name = parts.name;
    auto session = parts.session;

    ui::WindowScene main;
    main.id = mainWindow;
    main.title = parts.name;
    main.minSize = ui::Size{720, 520};
    main.defaultSize = ui::Size{1100, 720};
    main.opensAtLaunch = true;
    main.content = [parts] { return mainContent(parts); };
    app.windows.push_back(std::move(main));

    ui::WindowScene permissions;
    permissions.id = permissionsWindow;
    permissions.title = "Let tandro work on this Mac";
    // Done closes this window, whichever window has the focus then; after the tap, since closing ends the
    // window's views.
    permissions.content = [close = parts.closeWindow, probe = parts.permissionProbe,
                           opener = parts.settingsOpener, firstRun = parts.firstRun] {
        // Each opening has its own model, apart from the settings window's.
        return ui::Node(FirstRunPermissions{
            PermissionsWindow{std::make_shared<PermissionsModel>(probe, opener),
                              [close] { rt::mainQueue().post([close] { close(permissionsWindow); }); }},
            firstRun});
    };
    app.windows.push_back(std::move(permissions));

    ui::SettingsScene settings;
    settings.title = "Settings";
    settings.minSize = ui::Size{DesktopSettingsView::width, DesktopSettingsView::height};
    // The selected pane lives as long as the application: the window opens on the pane chosen last.
    settings.content = [session, parts, selection = std::make_shared<DesktopSettingsView::Selection>()] {
        return ui::Node(DesktopSettingsView{session, parts.recorder, parts.me, parts.permissionProbe,
                                            parts.settingsOpener, selection, parts.shortcutSnapshot,
                                            parts.capture});
    };
    app.settings = std::move(settings);

    ui::PanelScene panel;
    panel.id = askPanel;
    panel.title = "Ask tandro";
    panel.size = chatSize;
    panel.minSize = panelMinimum;
    panel.floating = true;
    panel.frameless = true;
    panel.clear = true;
    // Closing from inside the panel sets askOpen to false; the controller then hides the panel and
    // ends a live call.
    panel.content = [session, speech = parts.speech, state = parts.askState, perform = parts.askPerform,
                     label = parts.shortcutLabel] {
        return ui::Node(
            AskPanelContent{session, state, perform, [session] { session->askOpen = false; }, speech, label});
    };
    panel.onHide = parts.askPanelHidden;
    app.panels.push_back(std::move(panel));

    ui::TrayItem tray;
    tray.symbol = ui::sym::circle_circle_fill;
    tray.menu = [parts] { return trayMenu(parts); };
    // Clicking the icon brings the main window back, as the menu's "Open" entry does.
    tray.activate = [open = parts.openWindow] { open(mainWindow); };
    app.tray = std::move(tray);

    // The menus are passed as functions, so their entries can change with signing in and out.
    app.commandMenus.push_back(ui::CommandMenu{"File", [parts] { return fileMenu(parts); }});
    app.commandMenus.push_back(ui::CommandMenu{"Edit", [parts] { return editMenu(parts); }});
    app.commandMenus.push_back(ui::CommandMenu{"View", [parts] { return viewMenu(parts); }});
    app.commandMenus.push_back(ui::CommandMenu{"Business", [session] { return businessMenu(session); }});
    app.commandMenus.push_back(ui::CommandMenu{"Help", [parts] { return helpMenu(parts); }});
    return app;
}

// The tracker calls follow() when askOpen changes, but the first call has to be made by hand: it
// starts the tracking and matches the panel to the present value. scenes is held by reference and
// must outlive the controller.
AskPanelController::AskPanelController(std::shared_ptr<SessionModel> session, ui::SceneRuntime& scenes,
                                       std::shared_ptr<DesktopAskState> state,
                                       PaletteActions::Outside outside)
    : session_(std::move(session)), scenes_(scenes), state_(std::move(state)), outside_(std::move(outside)),
      tracker_([this] { follow(); }) {
    follow();
}

void AskPanelController::follow() {
    // askOpen is read inside track(), which is what ties its next change to follow(); a read
    // outside would not be tracked.
    const bool open = tracker_.track([&] { return session_->askOpen(); });
    if (open) {
        // Only a change to open is an opening: the same value again keeps what the panel shows, and brings
        // the panel to the front with the keyboard.
        if (shown_) {
            scenes_.open(DesktopApp::askPanel);
            return;
        }
        shown_ = true;
        // The content is chosen before the panel is shown, and at the matching size. nextIsChat
        // holds for one opening: it is cleared below, so the one after starts with the palette.
        if (nextIsChat) {
            state_->openChat();
            scenes_.show(DesktopApp::askPanel, DesktopApp::chatSize);
        } else {
            state_->openPalette(*session_);
            scenes_.show(DesktopApp::askPanel, DesktopApp::paletteSize);
        }
        nextIsChat = false;
        return;
    }
    // Cleared even if the panel is hidden already, so that the next true counts as an opening. The
    // visibility check then skips a second hide.
    shown_ = false;
    if (scenes_.isVisible(DesktopApp::askPanel)) {
        endLiveVoice();
        scenes_.hide(DesktopApp::askPanel);
    }
}

// The callbacks hold the scene runtime, not the controller, so they stay usable in a task that
// outlives it.
PaletteActions::Windows AskPanelController::windows() {
    ui::SceneRuntime* scenes = &scenes_;
    return {[scenes] { scenes->open(DesktopApp::mainWindow); },
            [scenes] { scenes->open(ui::kSettingsWindow); },
            [scenes] { scenes->open(DesktopApp::permissionsWindow); }};
}

namespace {

rt::Task<void> performing(PaletteTarget target, std::shared_ptr<SessionModel> session,
                          std::shared_ptr<DesktopAskState> state, PaletteActions::Windows windows,
                          PaletteActions::Outside outside) {
    // session is copied while the rest is moved, because it is used once more after the wait:
    // false from perform() closes Ask, true leaves it open.
    auto doing = PaletteActions::perform(std::move(target), session, std::move(state), std::move(windows),
                                         std::move(outside));
    if (!co_await std::move(doing))
        session->askOpen = false;
}

rt::Task<void> attaching(std::vector<std::filesystem::path> files, std::shared_ptr<SessionModel> session,
                         std::shared_ptr<DesktopAskState> state) {
    auto doing = PaletteActions::attach(std::move(files), session, std::move(state));
    co_await std::move(doing);
}

} // namespace

// An ask target needs the chat's height, so a lower panel grows before the work starts. The width
// does not shrink: a panel 900 wide against a chat width of 600 would stay at 900.
void AskPanelController::perform(PaletteTarget target) {
    constexpr double chatHeight = DesktopApp::chatSize.height;
    if (target.is<PaletteTarget::ask>())
        if (const auto* panel = scenes_.window(DesktopApp::askPanel);
            panel && panel->size.height < chatHeight)
            scenes_.resize(DesktopApp::askPanel,
                           ui::Size{std::max(DesktopApp::chatSize.width, panel->size.width), chatHeight});
    rt::spawn(rt::mainQueue(), performing(std::move(target), session_, state_, windows(), outside_));
}

// An open panel has to be switched to chat by hand, since setting askOpen to true again would be
// no opening.
void AskPanelController::attach(std::vector<std::filesystem::path> files) {
    if (scenes_.isVisible(DesktopApp::askPanel)) {
        state_->openChat();
        scenes_.show(DesktopApp::askPanel, DesktopApp::chatSize);
    } else {
        // Set before askOpen, because follow() reads it when it handles the opening; the other way
        // round the palette could come up.
        nextIsChat = true;
        session_->askOpen = true;
    }
    rt::spawn(rt::mainQueue(), attaching(std::move(files), session_, state_));
}

// Opens nothing by itself: "-TandroOpen chat" makes the next opening a chat. It has no effect on
// one that already happened during construction.
void AskPanelController::launchedWith(const std::vector<std::string>& arguments) {
    if (Launch::value("-TandroOpen", arguments) == std::optional<std::string>("chat"))
        nextIsChat = true;
}

// Brings askOpen back in line when the panel went away by other means than that value. The check
// leaves an already false value alone, as after follow() has hidden the panel itself.
void AskPanelController::panelHidden() {
    endLiveVoice();
    if (session_->askOpen.peek())
        session_->askOpen = false;
}

void AskPanelController::endLiveVoice() {
    // Hiding Ask ends a live call of the current space; without one this does nothing.
    if (auto voice = session_->liveVoiceModel())
        voice->end();
}

} // namespace tandro
