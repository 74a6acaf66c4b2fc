/*
 * Draws three views over one demo-filled model, then the gate over a second model, and saves four
 * PNGs. Each picture comes from a fresh window that is gone once its image is returned. Pictures
 * are not compared with stored ones: the test asks that they save and that no unknown colour token
 * was logged during any of the four.
 */
#include "qt_test_support.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/me/me_calendar_view.hpp"
#include "TandroApp/me/me_gated.hpp"
#include "TandroApp/me/me_model.hpp"
#include "TandroApp/me/notes_view.hpp"
#include "TandroApp/me/reminders_view.hpp"
#include "base/async/clock.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/log/memory_sink.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include <memory>

using namespace tandro;

namespace {

QImage draw(ui::Node view) {
    ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    window.resize(900, 1100);
    window.mount(std::move(view));
    window.show();
    test::settle();
    return ui::qt::renderWindow(window);
}

} // namespace

// The three Me screens filled with the demo space, and the own-key gate, kept under test-artifacts/.
TEST(MeScreenshot, TheFilledScreensAndTheGate) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    const me::WebPage webPage = [](const std::string& path) { return "https://app.example.com" + path; };

    auto model = std::make_shared<MeModel>(nullptr, std::make_shared<app::PersonalStore>());
    model->showDemo(rt::clock().wall());
    const std::pair<const char*, ui::Node> screens[] = {
        {"me-reminders.png", RemindersView{model, webPage}},
        {"me-notes.png", NotesView{model, webPage}},
        {"me-calendar.png", MeCalendarView{model, webPage}},
    };
    // The view is const here, so draw takes a copy of the node and moves that copy into its
    // window.
    for (const auto& [file, view] : screens) {
        const QImage image = draw(view);
        ASSERT_FALSE(image.isNull()) << file;
        EXPECT_TRUE(image.save(qt_test::artifact(file), "PNG")) << file;
    }

    // A model and store of its own keep the closed gate apart from the filled screens.
    auto locked = std::make_shared<MeModel>(nullptr, std::make_shared<app::PersonalStore>());
    locked->gate = MeModel::Gate{MeModel::Gate::closed{"work_address", false, std::nullopt}};
    // The content behind the gate is empty, so what the picture shows comes from the gate itself.
    const QImage gate = draw(MeGated{locked, webPage, ui::Empty()});
    EXPECT_TRUE(gate.save(qt_test::artifact("me-gate.png"), "PNG"));
    EXPECT_FALSE(sink->contains("unknown colour token"));
}
