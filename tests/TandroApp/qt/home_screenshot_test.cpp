#include "TandroApp/home/home_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/log/memory_sink.hpp"
#include "base/settings/settings_store.hpp"
#include "tests/TandroApp/qt/qt_test_support.hpp"
#include "ui/qt/screenshot.hpp"
#include "ui/qt/view_host.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

using namespace tandro;

// Home as the demo start fills it, drawn in light and in dark and kept under test-artifacts/.
TEST(HomeScreenshot, TheDemoDayInLightAndDark) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    AppEnvironment environment;
    environment.isDev = true;
    const std::filesystem::path config = folder.path().toStdString();
    const auto session = Launch::session(
        environment, {"tandro", "-TandroLaunch", "demo"}, SettingsStore::inMemory(),
        LaunchServices{nullptr, std::make_shared<FakeHttpTransport>(), config, config / "cache", {}, {}});
    ASSERT_TRUE(session->home->today.peek());
    for (const auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const bool dark = scheme == ui::ColorScheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        ui::Environment env;
        env.colorScheme = scheme;
        ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        window.resize(860, 1100);
        window.mount(HomeView{session->home, session});
        window.show();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 400) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            window.flushNow();
        }
        const QImage image = ui::qt::renderWindow(window);
        ASSERT_FALSE(image.isNull());
        // A filled day: many colours (text, cards, the hour strip), not a blank page.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 50);
        EXPECT_TRUE(image.save(qt_test::artifact(dark ? "home-dark.png" : "home-light.png"), "PNG"));
    }
    EXPECT_FALSE(sink->contains("unknown colour token"));
}
