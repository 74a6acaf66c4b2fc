#include "TandroApp/home/home_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/log/memory_sink.hpp"
#include "base/settings/settings_store.hpp"
#include "tests/TandroApp/qt/qt_test_support.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

using namespace tandro;

namespace {

// The session as the demo start makes it, its folders in `folder`.
std::shared_ptr<SessionModel> demoSession(const QTemporaryDir& folder) {
    AppEnvironment environment;
    environment.isDev = true;
    const std::filesystem::path config = folder.path().toStdString();
    return Launch::session(
        environment, {"tandro", "-TandroLaunch", "demo"}, SettingsStore::inMemory(),
        LaunchServices{nullptr, std::make_shared<FakeHttpTransport>(), config, config / "cache", {}, {}});
}

} // namespace

// Home as the demo start fills it, drawn in light and in dark and kept under test-artifacts/.
TEST(HomeScreenshot, TheDemoDayInLightAndDark) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto session = demoSession(folder);
    ASSERT_TRUE(session->home->today.peek());
    for (const auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const bool dark = scheme == ui::ColorScheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        ui::Environment env;
        env.colorScheme = scheme;
        ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, HomeView{session->home, session}, 860, 1100);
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

// The day takes two columns only where both halves read whole: at every width no row's key text is cut, and
// the day's own block sits beside the needs only when the window is wide.
TEST(HomeScreenshot, TheDayIsTwoColumnsOnlyWhereBothHalvesReadWhole) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto session = demoSession(folder);
    ASSERT_TRUE(session->home->today.peek());
    const struct {
        int width;
        bool beside;
    } cases[] = {{560, false}, {660, false}, {860, false}, {1160, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, HomeView{session->home, session}, c.width, 1400);
        const ui::qt::TextWidget* needs = nullptr;
        const ui::qt::TextWidget* day = nullptr;
        for (const auto* t : window.findChildren<ui::qt::TextWidget*>()) {
            if (!t->isVisibleTo(&window))
                continue;
            // A row's key text is its semibold title; a quoted message beside it may end in "…".
            if (t->look().font.weight() >= QFont::DemiBold) {
                EXPECT_FALSE(t->cutNow()) << t->look().text.toStdString();
            }
            const QString text = t->look().text.toUpper();
            if (text.startsWith("NEEDS YOU"))
                needs = t;
            if (text == "YOUR DAY")
                day = t;
        }
        ASSERT_TRUE(needs && day);
        const int needsX = needs->mapTo(&window, QPoint()).x();
        const int dayX = day->mapTo(&window, QPoint()).x();
        EXPECT_EQ(dayX > needsX + c.width / 4, c.beside) << needsX << " " << dayX;
    }
}
