/*
 * Renders the Reports tab and the end-of-day view to PNG files, six pictures in all: three screens
 * in two colour schemes. One demo model feeds them all, while each picture gets an environment and
 * a window of its own through draw(). A picture passes when it holds enough different colours to
 * be more than a flat fill.
 */
#include "qt_test_support.hpp"

#include "TandroApp/reports/end_of_day_view.hpp"
#include "TandroApp/reports/reports_model.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/log/memory_sink.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

#include <memory>
#include <string>

using namespace tandro;

namespace {

QImage draw(ui::Node view, ui::ColorScheme scheme, int width, int height) {
    ui::Environment env;
    env.colorScheme = scheme;
    return qt_test::draw(std::move(view), env, width, height);
}

} // namespace

// The demo's Reports tab of the Sales screen and its end of day, in light and dark, kept under
// test-artifacts/.
TEST(ReportsScreenshot, TheDemoPeriodAndEndOfDayInLightAndDark) {
    // Qt needs the application to exist before a widget is made, so this call stays first.
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    const app::WebPage webPage = [](const std::string& path) { return "https://app.example.com" + path; };

    auto sales = std::make_shared<SalesModel>(nullptr, "org-demo", "America/Toronto", "CAD", nullptr,
                                              std::make_shared<demo::Ledger>());
    sales->locale = text::Locale("en_US");
    // The reports model has a locale field of its own, set here beside the sales model's.
    sales->reports()->locale = text::Locale("en_US");
    sales->showDemo();
    sales->tab = SalesModel::Tab::reports;
    for (const auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const std::string suffix = scheme == ui::ColorScheme::dark ? "-dark.png" : "-light.png";
        SCOPED_TRACE(suffix);
        const std::pair<std::string, QImage> shots[] = {
            {"reports" + suffix, draw(SalesView{sales, webPage}, scheme, 1100, 1500)},
            {"end-of-day" + suffix, draw(EndOfDayView{sales->reports(), webPage, true}, scheme, 900, 1000)},
            {"end-of-day-narrow" + suffix,
             draw(EndOfDayView{sales->reports(), webPage, false}, scheme, 420, 1500)},
        };
        for (const auto& [file, image] : shots) {
            ASSERT_FALSE(image.isNull()) << file;
            // Every fourth pixel both ways is read: 1100 by 1500 gives 275 × 375 = 103125 samples.
            // A blank picture yields one colour and fails.
            QSet<QRgb> colours;
            for (int y = 0; y < image.height(); y += 4)
                for (int x = 0; x < image.width(); x += 4)
                    colours.insert(image.pixel(x, y));
            EXPECT_GT(colours.size(), 30) << file;
            EXPECT_TRUE(image.save(qt_test::artifact(file), "PNG")) << file;
        }
    }
    EXPECT_FALSE(sink->contains("unknown colour token"));
}
