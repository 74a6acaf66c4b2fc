// The desktop program: start-up in a fixed order, the scenes and menus, the Ask panel, crash reports, the
// hang watch, the update hook and the one running instance.
#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>

#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "TandroApp/ask/dictating.hpp"
#include "TandroApp/cards/card_payments.hpp"
#include "TandroApp/customers/import_contacts_sheet.hpp"
#include "TandroApp/kit/tile_server.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/products/prepared_photo.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroApp/settings/settings_model.hpp"
#include "TandroApp/shell/root_view.hpp"
#include "TandroApp/shipping/order_shipping_card.hpp"
#include "TandroApp/signin/sign_in_platform.hpp"
#include "TandroApp/till/connectivity.hpp"
#include "TandroApp/voice/live_voice_device.hpp"
#include "TandroDesktop/chrome/app_lifetime.hpp"
#include "TandroDesktop/chrome/first_run.hpp"
#include "TandroDesktop/chrome/global_shortcut.hpp"
#include "TandroDesktop/chrome/menu_bar.hpp"
#include "TandroDesktop/chrome/opened_items.hpp"
#include "TandroDesktop/chrome/reduce_motion.hpp"
#include "TandroDesktop/crash/crash_reporting.hpp"
#include "TandroDesktop/crash/crash_upload.hpp"
#include "TandroDesktop/desktop_app.hpp"
#include "TandroDesktop/hang/hang_reporting.hpp"
#include "TandroDesktop/hang/start_watch.hpp"
#include "TandroDesktop/launch_options.hpp"
#include "TandroDesktop/linux_platform.hpp"
#include "TandroDesktop/single_instance.hpp"
#include "TandroDesktop/update/updater.hpp"
#include "TandroDesktopApp/ask_shortcut_recorder.hpp"
#include "TandroDesktopApp/me/live_me_notes.hpp"
#include "TandroDesktopApp/me/me_importer.hpp"
#include "TandroDesktopApp/me/system_me_sources.hpp"
#include "TandroDesktopApp/permissions/permissions_model.hpp"
#include "api/client/http_transport.hpp"
#include "api/client/url_encoding.hpp"
#include "base/async/blocking.hpp"
#include "base/async/clock.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/async/root_tasks.hpp"
#include "base/async/serial_queue.hpp"
#include "base/async/spawn.hpp"
#include "base/env/environment.hpp"
#include "base/settings/settings_writer.hpp"
#include "base/text/display_locale.hpp"
#include "base/time/time_zone.hpp"
#include "core/app_info.hpp"
#include "core/kit_brand.hpp"
#include "device/messages/messages_store.hpp"
#include "device/shortcuts/ask_shortcut.hpp"
#include "device/shortcuts/conflict_reader.hpp"
#include "platform/accessibility/toolkit_bridges.hpp"
#include "platform/audio/audio_backend.hpp"
#include "platform/crypto/crypto_backend.hpp"
#include "platform/filesearch/home_file_search.hpp"
#include "platform/permissions/settings_opener.hpp"
#include "platform/print/qt/print_backend.hpp"
#include "platform/session_bus/session_bus_check.hpp"
#include "platform/workspace/workspace.hpp"
#include "ui/core/first_picture.hpp"
#include "ui/qt/accessibility/accessibility.hpp"
#include "ui/qt/contents/web_page.hpp"
#include "ui/qt/desktop/appearance.hpp"
#include "ui/qt/desktop/first_paint.hpp"
#include "ui/qt/desktop/frame_sync.hpp"
#include "ui/qt/desktop/quit.hpp"
#include "ui/qt/desktop/window_colormaps.hpp"
#include "ui/qt/desktop/workspace.hpp"
#include "ui/qt/keyboard/keyboard_return.hpp"
#include "ui/qt/look/deferred_icons.hpp"
#include "ui/qt/look/fonts.hpp"
#include "ui/qt/node/transfer.hpp"
#include "ui/qt/windows/app_windows.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/scene/scene_runtime.hpp"

namespace {

using namespace tandro;

std::string displayName() {
    return AppInfo::main().string(AppInfo::CFBundleDisplayName).value_or("tandro");
}

std::string programPath(const std::string& fallback) {
    std::error_code ec;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? fallback : path.string();
}

// The program's name and version, with the program's icon. The window manager's title bar is as wide as the
// box, so the box leaves room for its title; it is shown without waiting, as a menu command must not block.
void showAbout(const std::string& name) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromStdString("About " + name),
                                QString::fromStdString(name + " " + TANDRO_VERSION), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (const QIcon icon = QApplication::windowIcon(); !icon.isNull())
        box->setIconPixmap(icon.pixmap(64, 64));
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(320, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                      1, grid->columnCount());
    box->show();
}

rt::Task<void> refreshSession(std::shared_ptr<SessionModel> session) {
    co_await session->refresh();
}

rt::Task<std::optional<std::string>> fetchBody(std::shared_ptr<HttpTransport> transport, std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    try {
        const HttpResponse response = co_await transport->load(std::move(request));
        if (response.status == 200)
            co_return response.body;
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

rt::Task<void> checkForUpdates(std::shared_ptr<Updater> updater, std::shared_ptr<HttpTransport> transport,
                               std::shared_ptr<Browser> browser, std::string name) {
    const Updater::Result result =
        co_await updater->check([transport](std::string url) { return fetchBody(transport, std::move(url)); },
                                AppInfo::main().text(AppInfo::CFBundleShortVersionString).value_or(""));
    const QString title = QString::fromStdString(name);
    switch (result.outcome) {
    case Updater::Result::Outcome::available: {
        const auto answer =
            QMessageBox::question(nullptr, title,
                                  QString::fromStdString(name + " " + result.version +
                                                         " is available. Open the download page to get it?"));
        if (answer == QMessageBox::Yes)
            browser->open(result.page, "the download page");
        break;
    }
    case Updater::Result::Outcome::upToDate:
        QMessageBox::information(nullptr, title,
                                 QString::fromStdString("You have the latest version of " + name + "."));
        break;
    case Updater::Result::Outcome::failed:
        QMessageBox::warning(nullptr, title,
                             QStringLiteral("Couldn\u2019t check for updates. Try again later."));
        break;
    }
}

// The restart offer of a stuck instance, shown by a process of its own; a restart waits until the instance
// it replaces has gone. A value: end with it.
std::optional<int> alertOrWait(const LaunchOptions& launch) {
    if (launch.hangAlert)
        return HangRecovery::runAlert(*launch.hangAlert, !launch.hangAlertQuiet);
    if (launch.relaunchAfter)
        HangRecovery::waitForPrevious(*launch.relaunchAfter, rt::secs(10));
    return std::nullopt;
}

// One instance per person: a later start hands its links and files over and ends, with its status (a failure,
// said on the error output, when not all of them reached the running program); none when this one runs.
std::optional<int> handedOver(SingleInstance& instance, const LinuxPlatform& platform,
                              const std::vector<std::string>& arguments) {
    const std::string bundleId = AppInfo::main().string(AppInfo::CFBundleIdentifier).value_or("tandro");
    // Every start names what it cannot open, whichever instance would have opened it.
    std::vector<std::string> ignored;
    const auto items = SingleInstance::forwardable(arguments, std::filesystem::current_path(), &ignored);
    std::fputs(SingleInstance::ignoredProblem(ignored).c_str(), stderr);
    const auto folder = privateFolder(platform.paths.runtime);
    if (!folder)
        return std::nullopt;
    // A start with nothing to hand over (the desktop's menu) brings the running program's window.
    auto handing = SingleInstance::handing(items, arguments);
    // The desktop's token for this start goes with it: the window it brings is what the person launched.
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (const char* token = std::getenv(name); token && *token && !handing.empty()) {
            handing.push_back(std::string(LaunchOptions::launchTokenItem) + token);
            break;
        }
    const auto role = instance.claim(*folder, bundleId, handing);
    if (role != SingleInstance::Role::forwarded && role != SingleInstance::Role::unheard)
        return std::nullopt;
    const std::string problem = instance.unsentProblem(role);
    if (problem.empty())
        return 0;
    std::fputs(problem.c_str(), stderr);
    return 1;
}

// The application's names, and for the start-up benchmark: say so at the first paint and end.
void nameApplication(QApplication& app, const std::string& name) {
    if (qEnvironmentVariableIsSet("TANDRO_EXIT_AFTER_FIRST_PAINT"))
        ui::qt::afterFirstPaint(
            &app,
            [] {
                std::puts("first paint");
                std::fflush(stdout);
                if (!qEnvironmentVariableIsSet("TANDRO_STAY_AFTER_FIRST_PAINT"))
                    QApplication::exit(0);
            },
            60'000);
    QApplication::setApplicationName(QStringLiteral("tandro"));
    QApplication::setApplicationDisplayName(QString::fromStdString(name));
    QApplication::setApplicationVersion(QStringLiteral(TANDRO_VERSION));
}

// For the runtime profile: the photo the variable names, prepared on the products' photo queue as adding it
// to a product prepares it, again and again until the program quits, so that a scroll can be measured
// beside it. The file is read there too.
void preparePhotoOverAndOver(const LinuxPlatform& platform) {
    const QString path = qEnvironmentVariable("TANDRO_PREPARE_PHOTO");
    if (path.isEmpty() || !platform.images)
        return;
    auto quitting = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [quitting] { *quitting = true; });
    struct Again {
        std::weak_ptr<rt::SerialQueue> queue;
        std::shared_ptr<platform::ImageCodec> codec;
        QString path;
        std::shared_ptr<std::atomic<bool>> quitting;
        void operator()() const {
            QFile file(path);
            if (*quitting || !file.open(QIODevice::ReadOnly))
                return;
            const QByteArray bytes = file.readAll();
            (void)PreparedPhoto::prepare(*codec, {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                  static_cast<std::size_t>(bytes.size())});
            if (const auto q = queue.lock(); q && !*quitting)
                q->send(*this);
        }
    };
    platform.runners.photos->send(Again{platform.runners.photos->shared(), platform.images, path, quitting});
}

// The machine's devices of the session's feature models, from the platform.
SessionDevices sessionDevices(const LinuxPlatform& platform) {
    SessionDevices devices;
    devices.ownerCheck = platform.ownerCheck;
    devices.webSockets = platform.webSockets;
    devices.images = platform.images;
    devices.loginItems =
        std::make_shared<LoginItems>(LoginItems{platform.autostart, platform.runners.workspace});
    devices.voiceAudio.backend = [make = platform.audioBackend] {
        return std::shared_ptr<platform::AudioBackend>(make());
    };
    devices.voiceAudio.permission = std::make_shared<SystemMicPermission>(platform.hasMicrophone);
    devices.dictation = [sources = DictationSources{platform.speechIn, platform.audioBackend,
                                                    platform.hasMicrophone, platform.locale}] {
        return std::shared_ptr<Dictating>(std::make_shared<SystemDictation>(sources));
    };
    return devices;
}

// Seconds a read of the desktop's keys is waited for, and what quitting waits for the keychain and the
// settings files.
constexpr double desktopKeysLimit = 2.0;
const rt::Duration quitLimit = std::chrono::seconds(3);

/// The desktop application over the platform's services, built in start-up order: the update hook, crash
/// reporting, the environment, the session, the chrome (the Ask hot key, the scenes, the tray, the Ask
/// panel), and last the hang watch.
class DesktopProgram {
public:
    DesktopProgram(LinuxPlatform& platform, std::vector<std::string> arguments, LaunchOptions launch)
        : platform_(platform), arguments_(std::move(arguments)), launch_(std::move(launch)) {
        // A start at login is nobody's ask: what the person has begun typing keeps the keyboard.
        if (launch_.atLogin)
            ui::qt::startIsNoAsk();
        startReporting();
        startSession();
        startShortcut();
        showScenes();
    }

    int run(QApplication& app, SingleInstance& instance) {
        connect(app, instance);
        startHangWatch();
        if (launch_.screenshot)
            takeScreenshot(app, *launch_.screenshot);
        if (qEnvironmentVariableIsSet("TANDRO_CHECK_MODULES"))
            checkModules(app);
        // A sign-out hands the keychain clear to its queue, and settings are written behind their changes:
        // however the program ends, its windows close first (what their content writes as it ends is among
        // the changes), then the end waits a little for both.
        return ui::qt::runApplication([session = session_, writer = platform_.settingsWriter] {
            (void)session->finishKeychainWork(quitLimit);
            (void)writer->flush(quitLimit);
        });
    }

private:
    void startReporting() {
        updater_ = std::make_shared<Updater>(AppInfo::main());
        utsname system{};
        ::uname(&system);
        const Environment env = Environment::process();
        crash_ = CrashReporting::start(AppInfo::main(),
                                       CrashReporting::Options{platform_.paths.data / "crash-reports",
                                                               env.get("HOME").value_or(""), system.sysname,
                                                               system.release, &postCrashReport, true});
    }

    void startSession() {
        environment_ = AppEnvironment::current(AppInfo::main(), *platform_.defaults);
        // The one card-payments coordinator. No card-terminal kit exists for Linux, so it gets no kit
        // factory: no reader is offered and every card operation answers `notSupported`.
        cards_ = std::make_shared<CardPayments>(ReaderStore(platform_.defaults), nullptr,
                                                CardPayments::tapToPayBuild(AppInfo::main()));
        // The one network monitor of the tills; the launch modes get one that does not watch.
        connectivity_ = Launch::mode(environment_, arguments_) == Launch::Mode::normal
                            ? Connectivity::watching(platform::makeLinuxPathMonitor("tandro.connectivity"))
                            : std::make_shared<Connectivity>();
        SessionDevices devices = sessionDevices(platform_);
        devices.cards = cards_;
        devices.connectivity = connectivity_;
        LaunchServices services{platform_.secrets,      platform_.transport,
                                platform_.paths.config, platform_.paths.cache / "today",
                                platform_.runners,      std::move(devices)};
        session_ = Launch::session(environment_, arguments_, platform_.defaults, services);
        // The desktop-only keys (the Ask hot key and its first-run check) live here.
        macDefaults_ = DesktopDefaults::choose(arguments_, platform_.paths.config, platform_.defaults);
        // What the Ask panel shows; each palette searches the home folder on a queue of its own.
        askState_ = std::make_shared<DesktopAskState>(
            [home = Environment::process().get("HOME").value_or(""), queue = fileSearchQueue_] {
                return std::make_shared<platform::HomeFileSearch>(home, queue);
            });
        opened_ = OpenedItems::Hooks{
            [this] { open(DesktopApp::mainWindow); },
            [browser = platform_.browser](const std::string& page) { browser->open(page, "the link"); },
            [this](std::vector<std::filesystem::path> files) {
                // Files of the command line come before the panel exists: they wait for it.
                if (askPanel_)
                    askPanel_->attach(std::move(files));
                else
                    launchFiles_.insert(launchFiles_.end(), files.begin(), files.end());
            },
            // Signed in it opens Ask, otherwise it brings the main window (and sign-in) forward.
            [weak = std::weak_ptr<SessionModel>(session_),
             showMain = [this] { open(DesktopApp::mainWindow); }] {
                const auto s = weak.lock();
                if (!s)
                    return;
                if (s->phase.peek() == SessionModel::Phase::signedIn)
                    s->askOpen = true;
                else
                    showMain();
            }};
        // Links and files handed over on the command line (the desktop's handler of the "tandro" scheme).
        OpenedItems::open(session_, SingleInstance::forwardable(arguments_, std::filesystem::current_path()),
                          opened_);
    }

    // The Ask hot key opens Ask as "--ask" does. Only a default chord that is taken falls back to the
    // alternatives, in memory only.
    void startShortcut() {
        // The hot key is the person's ask, made outside the program's windows.
        shortcut_ =
            std::make_shared<GlobalShortcut>(platform_.hotKey, std::nullopt, [open = opened_.openAsk] {
                ui::qt::notePersonAsked();
                open();
            });
        (void)device::AskShortcut::startUp(
            *shortcut_, device::AskShortcut::load(*macDefaults_, environment_.isDev), environment_.isDev);
        // The desktop's keys are GSettings reads: made on the workspace queue, waited for a little.
        snapshot_ = [keys = platform_.desktopShortcuts, queue = platform_.runners.workspace] {
            return queue->queue()
                .syncFor(rt::secs(desktopKeysLimit),
                         [keys] { return device::ConflictReader::snapshot(*keys); })
                .value_or(device::ConflictSnapshot{});
        };
        recorder_ = std::make_shared<AskShortcutRecorder>(
            shortcut_->chord(), macDefaults_, shortcut_, snapshot_,
            makeAnnouncer([](const std::string& text, bool high) {
                ui::qt::announce(QString::fromStdString(text), high);
            }),
            keyboardSettings(),
            LaunchOptions::askCommand(programPath(arguments_.front()),
                                      Environment::process().get("PATH").value_or("")));
    }

    // The desktop's own keyboard shortcuts panel: looked for once, on the workspace queue as the program
    // starts (a recording never waits for it), and started there.
    AskShortcutRecorder::KeyboardSettings keyboardSettings() {
        const std::string address(platform::keyboardSettingsAddress);
        auto found = std::make_shared<std::atomic<bool>>(false);
        platform_.runners.workspace->send(
            [opener = platform_.settingsOpener, address, found] { found->store(opener->canOpen(address)); });
        return {[found] { return found->load(); },
                [opener = platform_.settingsOpener, queue = platform_.runners.workspace, address] {
                    queue->send([opener, address] { opener->open(address); });
                }};
    }

    DesktopAppParts makeParts() {
        DesktopAppParts parts;
        parts.session = session_;
        parts.arguments = arguments_;
        parts.name = name_;
        parts.signIn =
            makeSignInPlatform(environment_, platform_.transport,
                               SignInServices{platform_.securityKeys, platform_.browserAuthorization,
                                              platform_.hostName, platform_.runners.workspace->shared()});
        parts.openWindow = [this](const std::string& id) { open(id); };
        parts.closeWindow = [this](const std::string& id) {
            if (scenes_)
                scenes_->close(id);
        };
        if (updater_->controller())
            parts.checkForUpdates = [updater = updater_, transport = platform_.transport,
                                     browser = platform_.browser, name = name_] {
                rt::spawn(rt::mainQueue(), checkForUpdates(updater, transport, browser, name));
            };
        parts.about = [name = name_] { showAbout(name); };
        parts.quit = [] { ui::qt::quitApplication(); };
        parts.askPanelHidden = [this] {
            if (askPanel_)
                askPanel_->panelHidden();
        };
        parts.askState = askState_;
        parts.askPerform = [this](PaletteTarget target) {
            // A choice in the palette is the person's ask, as a menu's is.
            ui::qt::notePersonAsked(false);
            if (askPanel_)
                askPanel_->perform(std::move(target));
        };
        // Every permissions list shows the state the last read of this run found.
        parts.permissionProbe = std::make_shared<RememberingProbe>(platform_.permissions);
        parts.settingsOpener = platform_.settingsOpener;
        parts.me = meImporter_;
        parts.recorder = recorder_;
        parts.shortcutSnapshot = snapshot_;
        parts.capture = platform_.keyCapture;
        parts.shortcutLabel = [shortcut = shortcut_] { return shortcut->label(); };
        parts.speech = platform_.speechOut;
        // The first signed-in start opens the permissions window once and checks the Ask key for a clash
        // once.
        parts.firstRun =
            std::make_shared<FirstRun>(FirstRun::Parts{macDefaults_, shortcut_, environment_.isDev, snapshot_,
                                                       [this] { open(DesktopApp::permissionsWindow); }});
        return parts;
    }

    // The scenes and menus, the tray icon and the Ask panel.
    void showScenes() {
        appearance_ = std::make_unique<ui::qt::AppearanceMonitor>(
            ui::qt::appearanceSettingFrom(launch_.appearance.value_or("")));
        meImporter_ = std::make_shared<MeImporter>(
            std::make_shared<LiveMeNotes>(session_->client),
            std::make_shared<SystemMeSources>(platform_.processes, device::MessagesStore::defaultPath()),
            macDefaults_, [] { return rt::clock().wall(); }, platform_.runners.files);
        const DesktopAppParts parts = makeParts();
        // Keep-fresh and the Me import run for the life of the program, tray or no tray.
        lifetime_ = std::make_unique<AppLifetime>(session_, meImporter_);

        ui::Environment uiEnv;
        uiEnv.colorScheme = appearance_->scheme();
        // The desktop's reduce-motion setting as it keeps it, for the first frame; the follow asked after
        // the first paint answers for it.
        startWithStoredReduceMotion(*platform_.motion, uiEnv);
        const bool reduceMotion = uiEnv.reduceMotion;
        // Screens format in the one locale and zone the models format in.
        uiEnv.locale = text::displayLocale().identifier();
        uiEnv.timeZone = systemTimeZoneId();
        // Each window's first picture comes before what it does not need.
        uiEnv.set(ui::windowDrawn, false);
        uiEnv.openURL = opened_.openPage;
        uiEnv.set(browserEnvironment, std::shared_ptr<const Browser>(platform_.browser));
        uiEnv.set(labelPrintingEnvironment, platform_.labelPrinting);
        uiEnv.set(contactsEnvironment,
                  std::make_shared<const ContactsDesk>(ContactsDesk{
                      platform_.contacts, platform_.settingsOpener, platform_.runners.workspace}));
        // The maps' base map, kept in the cache folder; the loads name the program as tile servers ask.
        uiEnv.set(ui::mapTilesKey,
                  std::shared_ptr<ui::MapTiles>(std::make_shared<kit::TileServer>(
                      kit::TileServer::Options{environment_.mapTiles,
                                               environment_.userAgent(),
                                               {environment_.mapCredit, environment_.mapCreditLink},
                                               platform_.paths.cache / "map-tiles"},
                      platform_.transport, platform_.runners.maps, platform_.images)));
        ui::qt::installClipboard(uiEnv);
        scenes_ = std::make_unique<ui::SceneRuntime>(DesktopApp::make(parts), std::move(uiEnv));

        // The tray icon carries the waiting count, and what a screen reader says for it as its tooltip.
        auto trayState = [session = session_, name = name_, shortcut = shortcut_] {
            return MenuBarState::of(*session, name, shortcut->label());
        };
        windows_ = std::make_unique<ui::qt::AppWindows>(
            *scenes_, *appearance_,
            ui::qt::AppWindows::Options{
                logger_, [trayState] { return static_cast<int>(MenuBarLabel::count(trayState())); },
                [trayState] { return MenuBarLabel::accessibilityLabel(trayState()); }, &kit::resolve});
        // The desktop's reduce-motion setting may wait on the session bus: asked once a window has painted.
        ui::qt::afterFirstPaint(&connections_, [this, reduceMotion] {
            motion_ = followReduceMotion(*platform_.motion, *windows_, reduceMotion);
        });
        trayTracker_ = std::make_unique<rt::Tracker>([this] { redrawTray_(); });
        redrawTray_ = [this, trayState] {
            (void)trayTracker_->track(trayState);
            windows_->refresh();
        };
        redrawTray_();
        askPanel_ = std::make_unique<AskPanelController>(session_, *scenes_, askState_, outside());
        askPanel_->launchedWith(arguments_);
        if (!launchFiles_.empty())
            askPanel_->attach(std::exchange(launchFiles_, {}));
        scenes_->launch();
    }

    void open(const std::string& id) {
        if (scenes_)
            scenes_->open(id);
    }

    // Pages open in the browser and files in their application, both on the workspace queue.
    PaletteActions::Outside outside() {
        return {[browser = platform_.browser](std::string page) { browser->open(page, "the page"); },
                [workspace = platform_.workspace,
                 queue = platform_.runners.workspace](std::filesystem::path file) {
                    queue->send([workspace, url = fileLink(file)] {
                        rt::assertBlockingAllowed("opening a file");
                        (void)workspace->open(url);
                    });
                }};
    }
    static std::string fileLink(const std::filesystem::path& file) {
        std::string link = "file://";
        for (const auto& part : file.relative_path())
            link += "/" + encodePathSegmentValue(part.string());
        return link;
    }

    void connect(QApplication& app, SingleInstance& instance) {
        // A later start's links and files: files to Ask's chat, links to the session (the main window or the
        // browser).
        // What these hold goes with the program, before the platform: the instance and the application
        // outlive it.
        instance.onItems([weak = std::weak_ptr<SessionModel>(session_),
                          opened = opened_](const std::vector<std::string>& items) {
            // A later start (`--ask`, a link) is the person's ask, made outside the program's windows.
            ui::qt::notePersonAsked();
            // Its launch token is for the window this message brings, none of another's.
            std::vector<std::string> asked;
            std::string token;
            for (const auto& item : items)
                if (item.starts_with(LaunchOptions::launchTokenItem))
                    token = item.substr(LaunchOptions::launchTokenItem.size());
                else
                    asked.push_back(item);
            ui::qt::noteLaunchToken(std::move(token));
            if (const auto session = weak.lock())
                OpenedItems::open(session, asked, opened);
        });
        // Coming back to the front refreshes the signed-in session.
        QObject::connect(&app, &QGuiApplication::applicationStateChanged, &connections_,
                         [session = session_](Qt::ApplicationState state) {
                             if (state == Qt::ApplicationActive)
                                 rt::spawn(rt::mainQueue(), refreshSession(session));
                         });
    }

    // Last: the hang watch, unless a debugger is attached.
    void startHangWatch() {
        const std::string program = programPath(arguments_.front());
        // Whether the program has the keyboard, as the main thread last saw: the offer of a stuck one takes
        // it only then.
        auto keyboard = std::make_shared<std::atomic<bool>>(QGuiApplication::focusWindow() != nullptr);
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &connections_,
                         [keyboard](QWindow* focus) { keyboard->store(focus != nullptr); });
        HangRecovery::Hooks hooks;
        hooks.show = [program, keyboard](const std::string& appName) {
            return HangRecovery::spawnAlert(program, appName, keyboard->load());
        };
        hooks.wait = [](rt::Duration d) { std::this_thread::sleep_for(d); };
        hooks.relaunch = [program, arguments = arguments_] {
            HangRecovery::relaunch(HangRecovery::relaunchArguments(program, arguments, ::getpid()));
        };
        const auto hangLogger = log::Logger(KitBrand::current().id, "hangs");
        watch_ = HangReporting::start(
            environment_.displayName, crash_, hangLogger,
            [](std::function<void()> job) { rt::mainQueue().post(std::move(job)); }, hooks);
    }

    // Without a display: picture the main window once it has drawn, then end.
    void takeScreenshot(QApplication& app, const std::string& file) {
        const QString path = QString::fromStdString(file);
        QTimer::singleShot(400, &app, [this, path] {
            QWidget* window = windows_->window(DesktopApp::mainWindow);
            const bool ok = window && ui::qt::saveScreenshot(*window, path);
            std::fprintf(ok ? stdout : stderr,
                         ok ? "Screenshot of the main window: %s\n" : "Could not write %s\n",
                         path.toLocal8Bit().constData());
            QApplication::exit(ok ? 0 : 1);
        });
    }

    // For the install check: once started, load the modules that printing, secure connections and hashing,
    // and the website preview open on demand, say for each whether it loaded, and end (non-zero when one did
    // not).
    static void checkModules(QApplication& app) {
        QTimer::singleShot(0, &app, [] {
            std::string printWhy;
            const bool print = platform::printBackend(&printWhy) != nullptr;
            std::string cryptoWhy;
            const bool crypto = platform::cryptoBackend(&cryptoWhy) != nullptr;
            std::string webWhy;
            const std::unique_ptr<ui::qt::WebPage> page(ui::qt::makeWebPage(&webWhy));
            std::printf("print module: %s\ncrypto module: %s\nweb preview module: %s\n",
                        print ? "loaded" : printWhy.c_str(), crypto ? "loaded" : cryptoWhy.c_str(),
                        page ? "loaded" : webWhy.c_str());
            std::fflush(stdout);
            QApplication::exit(print && crypto && page ? 0 : 1);
        });
    }

    LinuxPlatform& platform_;
    const std::vector<std::string> arguments_;
    const LaunchOptions launch_;
    const std::string name_ = displayName();
    const log::Logger logger_{KitBrand::current().id, "ui"};
    std::shared_ptr<Updater> updater_;
    std::shared_ptr<CrashReporting> crash_;
    AppEnvironment environment_;
    std::shared_ptr<SessionModel> session_;
    std::shared_ptr<CardPayments> cards_;
    std::shared_ptr<Connectivity> connectivity_;
    std::shared_ptr<SettingsStore> macDefaults_;
    OpenedItems::Hooks opened_;
    std::shared_ptr<GlobalShortcut> shortcut_;
    std::function<device::ConflictSnapshot()> snapshot_;
    std::shared_ptr<AskShortcutRecorder> recorder_;
    std::unique_ptr<ui::qt::AppearanceMonitor> appearance_;
    std::shared_ptr<MeImporter> meImporter_;
    std::unique_ptr<AppLifetime> lifetime_;
    std::unique_ptr<ui::SceneRuntime> scenes_;
    std::unique_ptr<ui::qt::AppWindows> windows_;
    std::unique_ptr<platform::MotionFollow> motion_;
    std::function<void()> redrawTray_;
    std::unique_ptr<rt::Tracker> trayTracker_;
    std::unique_ptr<AskPanelController> askPanel_;
    std::shared_ptr<rt::SerialQueue> fileSearchQueue_ =
        std::make_shared<rt::SerialQueue>("tandro.filesearch");
    std::shared_ptr<DesktopAskState> askState_;
    std::vector<std::filesystem::path> launchFiles_;
    std::shared_ptr<HangWatch> watch_;
    // The context of the application's signals this program listens to.
    QObject connections_;
};

// Fontconfig's configuration and font caches, read on a thread of their own while the libraries, the
// application object and the platform start, so that Qt's font database finds them loaded at the first
// text instead of reading them on the main thread. Fontconfig sets its current configuration once
// (atomically): a second FcInit, Qt's, only takes it.
class FontconfigPreload {
public:
    FontconfigPreload() {
        try {
            thread_ = std::thread([] { FcInit(); });
        } catch (const std::system_error&) {
            // No thread: Qt loads it at the first text as it would anyway.
        }
    }
    FontconfigPreload(const FontconfigPreload&) = delete;
    FontconfigPreload& operator=(const FontconfigPreload&) = delete;
    ~FontconfigPreload() { wait(); }

    // Before the first text: nothing else uses fontconfig while it loads.
    void wait() {
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::thread thread_;
};

// How long a start waits for the session bus's first answer.
constexpr std::chrono::milliseconds sessionBusLimit{5'000};

// How long quitting waits for the program's tasks to end.
const rt::Duration tasksLimit = std::chrono::seconds(3);

// Asks every task of the program to stop and runs the main queue until all have ended (or the limit has
// passed), so that none is left holding what goes next.
void endTasks(rt::RootTasks& tasks) {
    const auto until = std::chrono::steady_clock::now() + tasksLimit;
    while (tasks.running() > 0 && std::chrono::steady_clock::now() < until) {
        tasks.cancelAll(); // those that ending ones started too
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (tasks.running() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (const std::size_t left = tasks.running(); left > 0)
        log::Logger(KitBrand::current().id, "lifecycle")
            .error("%{public}zu tasks still running at quit", left);
}

// The platform, then the application over it, then the event loop; at quit the program's tasks end before
// the program goes, and the program before the platform whose queues it uses.
int runDesktop(QApplication& app, FontconfigPreload& fonts, rt::RootTasks& tasks, StartWatch& watch,
               std::vector<std::string> arguments, LaunchOptions launch) {
    watch.step("making the platform's services");
    LinuxPlatform platform = makeLinuxPlatform(AppInfo::main());
    watch.step("asking for a running instance");
    SingleInstance instance;
    if (const auto ended = handedOver(instance, platform, arguments))
        return *ended;
    nameApplication(app, displayName());
    preparePhotoOverAndOver(platform);

    watch.step("loading fontconfig's caches");
    fonts.wait();
    // Read while the program starts, before its first window lays out its texts.
    const std::jthread qtFonts = ui::qt::preloadFonts();
    watch.step("building the session and its windows");
    std::optional<DesktopProgram> desktop(std::in_place, platform, std::move(arguments), std::move(launch));
    watch.step("running the event loop until a window paints");
    const int code = desktop->run(app, instance);
    // A link's opener that answers from here on finds no one to tell.
    platform.browser->quit();
    endTasks(tasks);
    desktop.reset(); // the views go, and with them their tasks
    endTasks(tasks);
    return code;
}

// For the quit test: the names of the threads still running besides this one, once they stop changing.
void listThreadsAtExit() {
    const auto names = [] {
        std::vector<std::string> out;
        if (DIR* tasks = ::opendir("/proc/self/task")) {
            while (const dirent* entry = ::readdir(tasks)) {
                const std::string tid = entry->d_name;
                if (tid == "." || tid == ".." || tid == std::to_string(::getpid()))
                    continue;
                std::string name;
                std::getline(std::ifstream("/proc/self/task/" + tid + "/comm"), name);
                out.push_back(name);
            }
            ::closedir(tasks);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    // A thread told to end has a few instructions left, which a loaded machine may take a while to run:
    // the list counts once it has stayed the same for a quarter of a second (at most 2 s in all).
    auto seen = names();
    int same = 0;
    for (int i = 0; i < 40 && same < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto now = names();
        same = now == seen ? same + 1 : 0;
        seen = std::move(now);
    }
    std::string line = "threads at exit:";
    for (const auto& name : seen)
        line += " [" + name + "]";
    std::puts(line.c_str());
    std::fflush(stdout);
}

} // namespace

// Platform, then the application over it, then the event loop.
int main(int argc, char** argv) {
    // Before any thread: the platform theme may load GTK with the application object.
    std::optional<platform::OtherBridgesKeptOut> oneBridge(std::in_place);
    // A start that shows no window within its bound says where it waits.
    StartWatch watch([](const std::string& line) {
        log::Logger(KitBrand::current().id, "lifecycle").error("%{public}s", line);
    });
    // The toolkit's connection to the session bus waits for the bus without a bound: a bus that does not
    // answer is left out, the program starting without the desktop's services, before any other thread.
    watch.step("asking whether the session bus answers");
    if (const std::string silence = platform::sessionBusSilence(sessionBusLimit); !silence.empty()) {
        log::Logger(KitBrand::current().id, "lifecycle")
            .error("%{public}s: the program starts without the session bus", silence);
        platform::forgetSessionBus();
    }
    FontconfigPreload fonts;
    // The website preview's web engine needs its shared OpenGL context set up before the application
    // exists; only its placeholder is made now, so a start loads neither the GL driver nor the engine.
    ui::qt::prepareWebPages();
    watch.step("connecting to the display and the session bus");
    QApplication app(argc, argv);
    oneBridge.reset();
    ui::qt::afterFirstPaint(
        &app, [&watch] { watch.shown(); }, std::numeric_limits<int>::max());
    // Never destroyed, only closed before the application goes (after the platform): a job the platform's
    // queues run as they go, or later (a permission read that ends after the quit), may resume a task here,
    // and must find this queue, which then drops it instead of writing into freed memory.
    static auto* const mainQueue = new rt::qt::QtMainExecutor;
    mainQueue->install();
    const auto closeMainQueue = qScopeGuard([] { mainQueue->close(); });
    rt::RootTasks tasks;
    ui::qt::useScreenColormaps(app);
    ui::qt::speakFrameSync(app);
    ui::qt::deferOverflowIcons(app);
    std::vector<std::string> arguments(argv, argv + argc);
    LaunchOptions launch = LaunchOptions::parse(arguments);
    watch.step("waiting for the instance it replaces to end");
    if (const auto ended = alertOrWait(launch))
        return *ended;

    const int code = runDesktop(app, fonts, tasks, watch, std::move(arguments), std::move(launch));
    if (qEnvironmentVariableIsSet("TANDRO_THREADS_AT_EXIT"))
        listThreadsAtExit();
    return code;
}
