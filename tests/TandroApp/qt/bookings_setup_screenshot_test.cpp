/*
 * Draws three parts of the bookings setup view and three sheets, and saves each picture as a PNG.
 * One model filled with demo data backs them all, while draw gives each picture a window of its
 * own. A table of name, view factory and size is walked once in light and once in dark. A memory
 * sink listens throughout and is read after the last picture.
 */
#include "qt_test_support.hpp"

#include "TandroApp/bookings/bookings_setup_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/log/memory_sink.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace tandro;

namespace {

// The view is moved into the window, so a node serves one call. The image is returned by value and
// outlives the window, which is destroyed on return.
QImage draw(ui::Node view, ui::ColorScheme scheme, int width, int height) {
    ui::Environment env;
    env.colorScheme = scheme;
    ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    window.resize(width, height);
    window.mount(std::move(view));
    window.show();
    test::settle();
    return ui::qt::renderWindow(window);
}

} // namespace

// The setup screen's three parts and its three sheets over the demo setup, in light and dark, kept under
// test-artifacts/.
TEST(BookingsSetupScreenshot, ThePartsAndTheSheets) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    auto model = std::make_shared<BookingsSetupModel>(nullptr, "demo-1");
    model->showDemo();
    using Part = BookingsSetupView::Part;
    // The sheets need a second service and a first team member, so this must follow showDemo.
    const auto service = model->services.peek().at(1);
    const auto member = model->hours.peek()->team.at(0);
    // Factories rather than ready views, because each entry is drawn twice and draw consumes its
    // node: six entries in two schemes give twelve files, such as bookings-setup-hours-dark.png.
    // The lambdas capture by reference, so the model, service and member must outlive the table.
    const std::vector<std::tuple<std::string, std::function<ui::Node()>, int, int>> screens{
        {"bookings-setup-services",
         [&] {
             return ui::Node(BookingsSetupView{model, Part::services});
         },
         720, 560},
        {"bookings-setup-hours",
         [&] {
             return ui::Node(BookingsSetupView{model, Part::hours});
         },
         720, 760},
        {"bookings-setup-time-off",
         [&] {
             return ui::Node(BookingsSetupView{model, Part::timeOff});
         },
         720, 560},
        {"bookings-service-sheet",
         [&] {
             return ui::Node(ServiceSheet{model, service, [] {}});
         },
         460, 420},
        {"bookings-hours-sheet",
         [&] {
             return ui::Node(HoursSheet{model, member, [] {}});
         },
         460, 900},
        {"bookings-time-off-sheet",
         [&] {
             return ui::Node(TimeOffSheet{model, [] {}});
         },
         460, 460},
    };
    for (const auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const bool dark = scheme == ui::ColorScheme::dark;
        for (const auto& [name, make, width, height] : screens) {
            SCOPED_TRACE(name);
            const QImage image = draw(make(), scheme, width, height);
            ASSERT_FALSE(image.isNull());
            EXPECT_TRUE(image.save(qt_test::artifact(name + (dark ? "-dark.png" : "-light.png")), "PNG"));
        }
    }
    EXPECT_FALSE(sink->contains("unknown colour token"));
}
