#include "TandroApp/kit/view_paint.hpp"
#include "TandroDesktopApp/permissions/permissions_view.hpp"
#include "TandroDesktopApp/settings/desktop_settings_view.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/log/memory_sink.hpp"
#include "platform/permissions/fake_permission_probing.hpp"
#include "platform/permissions/fake_settings_opener.hpp"
#include "tests/TandroApp/qt/qt_test_support.hpp"
#include "tests/TandroDesktopApp/me/me_import_fakes.hpp"
#include "tests/TandroDesktopApp/pane_support.hpp"
#include "ui/qt/screenshot.hpp"
#include "ui/qt/view_host.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>

using namespace tandro;

namespace {

using qt_test::artifact;

} // namespace

// The settings window on each of its panes and the permissions window, in light and in dark, kept under
// test-artifacts/.
TEST(DesktopWindowsScreenshot, SettingsPanesAndPermissionsInLightAndDark) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    pane_test::ScriptedSession scripted;
    scripted.answer(
        "GET orgs/b-1/notifications", 200,
        R"({"device":"owner","lockScreen":"hidden","teamDetails":{"on":false,"canChange":true}})");
    scripted.answer("GET me/devices", 200, R"({"devices":[
      {"id":"d-0","label":"Ada’s desktop","kind":"computer","place":"Berlin","lastActiveAt":"2026-03-01T09:30:00Z","current":true},
      {"id":"d-1","label":"Ada’s phone","kind":"phone","place":"Berlin","lastActiveAt":"2026-03-01T09:30:00Z","current":false},
      {"id":"d-2","label":"Shop tablet","kind":"tablet","lastActiveAt":"2026-02-20T09:30:00Z","current":false}]})");
    using enum PermissionStatus;
    auto probe = std::make_shared<platform::FakePermissionProbing>();
    probe->statuses = {
        {DesktopPermission::notifications, allowed}, {DesktopPermission::microphone, allowed},
        {DesktopPermission::contacts, denied},       {DesktopPermission::localNetwork, notNeeded},
        {DesktopPermission::calendars, allowed},     {DesktopPermission::automation, unknown}};
    auto opener = std::make_shared<platform::FakeSettingsOpener>();
    auto me = me_test::importer(SettingsStore::inMemory());
    me->use("u-1");
    me->state.mutate([](MeImportState& s) {
        s.messages = true;
        s.notes = true;
    });
    me->setSelfHandles({"+442079460958", "ada@example.com"});

    struct Screen {
        std::string name;
        std::function<ui::Node()> make;
        ui::Size size;
    };
    std::vector<Screen> screens;
    for (const auto pane : {DesktopSettingsView::Pane::general, DesktopSettingsView::Pane::notifications,
                            DesktopSettingsView::Pane::keyboard, DesktopSettingsView::Pane::me,
                            DesktopSettingsView::Pane::permissions, DesktopSettingsView::Pane::devices}) {
        auto selection = std::make_shared<DesktopSettingsView::Selection>();
        selection->pane = pane;
        screens.push_back({"desktop-settings-" + DesktopSettingsView::rawValue(pane),
                           [=, session = scripted.session] {
                               return ui::Node(
                                   DesktopSettingsView{session, nullptr, me, probe, opener, selection,
                                                       [] { return device::ConflictSnapshot{}; }});
                           },
                           ui::Size{DesktopSettingsView::width, DesktopSettingsView::height}});
    }
    screens.push_back(
        {"desktop-permissions",
         [=] {
             return ui::Node(PermissionsWindow{std::make_shared<PermissionsModel>(probe, opener), [] {}});
         },
         ui::Size{PermissionsWindow::width, 760}});
    for (const auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const bool dark = scheme == ui::ColorScheme::dark;
        for (const auto& screen : screens) {
            SCOPED_TRACE(screen.name + (dark ? " dark" : " light"));
            ui::Environment env;
            env.colorScheme = scheme;
            ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
            window.resize(static_cast<int>(screen.size.width), static_cast<int>(screen.size.height));
            window.mount(screen.make());
            window.show();
            test::settle();
            const QImage image = ui::qt::renderWindow(window);
            ASSERT_FALSE(image.isNull());
            EXPECT_TRUE(image.save(artifact(screen.name + (dark ? "-dark.png" : "-light.png")), "PNG"));
        }
    }
    EXPECT_FALSE(sink->contains("unknown colour token"));
    EXPECT_FALSE(sink->contains("unknown symbol"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}
