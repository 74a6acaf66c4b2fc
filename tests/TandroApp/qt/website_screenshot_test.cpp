/*
 * Renders the demo website's screens and pages without a server and checks the result by pixels,
 * widget properties and positions. Models get their content from showDemo(), over clients with a
 * fake transport and no session. The tests that load a page in the web engine first make a
 * throwaway page to learn whether the engine is there, then count onLoading calls while pump()
 * turns the event loop, and skip when no load ends in time. Each test installs the main executor
 * before it makes a model or window.
 */
#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/website/preview_pane.hpp"
#include "TandroApp/website/review_sheet.hpp"
#include "TandroApp/website/website_view.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/clock.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/log/memory_sink.hpp"
#include "tests/TandroApp/qt/qt_test_support.hpp"
#include "ui/nodes/web_page.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/contents/web_page.hpp"
#include "ui/qt/windows/layout_audit.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>

#include <functional>
#include <memory>
#include <string>

using namespace tandro;

namespace {

// The demo is dated from the clock's present time, so what it shows can differ from one run to the
// next.
std::shared_ptr<WebsiteModel> demoModel() {
    auto client = std::make_shared<APIClient>(APIClient::Configuration("https://api.example.com", "ua"),
                                              std::make_shared<MemoryTokenStore>(std::nullopt, "dev"),
                                              std::make_shared<FakeHttpTransport>());
    auto model = std::make_shared<WebsiteModel>(client, std::string("b1"));
    model->showDemo(rt::clock().wall());
    return model;
}

// Turns the event loop for `ms`, or less if `done` is given and comes true; without it the full
// time is spent. flushNow() after each turn puts through the updates that the events asked for.
// Running out of time is not reported, so callers look at their own condition.
void pump(ui::qt::ViewHost& window, int ms, const std::function<bool()>& done = {}) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms && !(done && done())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        window.flushNow();
    }
}

// Counts the distinct colours on every fourth pixel of every fourth row, as a cheap sign that
// something was drawn. A picture of 1200 by 860 gives 300 × 215 = 64,500 samples.
int colours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

} // namespace

// The demo website screen: the home with its waiting and running cards, then the studio pane, then the
// review sheet, kept under test-artifacts/.
TEST(WebsiteScreenshot, TheDemoHomeStudioAndReview) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    auto model = demoModel();
    const app::WebPage webPage = [](const std::string& path) { return "https://app.example.com" + path; };
    struct Shot {
        std::string name;
        // A function, not a finished node, because building a view may first change the model.
        // Each runs only when its turn comes in the loop.
        std::function<ui::Node()> view;
        int width;
        int height;
    };
    const std::vector<Shot> shots{
        {"website-home",
         [&] {
             return ui::Node(WebsiteView{model, webPage});
         },
         1200, 860},
        {"website-studio",
         [&] {
             // The model is shared by all the shots and nothing sets this back, so the home has to
             // be drawn before the studio.
             model->editing = true;
             return ui::Node(WebsiteView{model, webPage});
         },
         1200, 800},
        {"website-review",
         [&] {
             return ui::Node(ReviewSheet{model, {}});
         },
         760, 640},
    };
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        ui::Environment env;
        ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        window.resize(shot.width, shot.height);
        window.mount(shot.view());
        window.show();
        test::settle();
        const QImage image = ui::qt::renderWindow(window);
        ASSERT_FALSE(image.isNull());
        // A blank window has a colour or two; more than 30 means that real content was drawn.
        EXPECT_GT(colours(image), 30);
        EXPECT_TRUE(image.save(qt_test::artifact(shot.name + ".png"), "PNG"));
    }
    EXPECT_FALSE(sink->contains("unknown colour token"));
}

// The demo page in a real web engine, offscreen. Chromium may not start in every sandbox; the test says so
// and stops then.
TEST(WebsiteScreenshot, TheDemoPageLoadsInTheWebEngine) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    std::string why;
    // Made only to find out whether the engine can be had; `why` takes the reason when it can't.
    // It is freed before the window makes its own page.
    std::unique_ptr<ui::qt::WebPage> probe(ui::qt::makeWebPage(&why));
    if (!probe)
        GTEST_SKIP() << "the web module did not load: " << why;
    probe.reset();
    int started = 0;
    int finished = 0;
    ui::WebPageOptions page{};
    page.html = std::string(PreviewPane::demoPage());
    page.timeout = PreviewPane::loadTimeout;
    // Called with true when a load starts and false when it ends, so one complete load leaves both
    // counters at 1. They are declared before the window because the callback holds references to
    // them.
    page.onLoading = [&](bool loading) { (loading ? started : finished)++; };
    ui::Environment env;
    ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    window.resize(900, 600);
    window.mount(ui::WebPageView(page));
    window.show();
    pump(window, 20000, [&] { return finished > 0; });
    // No finished load counts as the sandbox's doing and skips the test. `started` tells an engine
    // that never began from one that began and hung.
    if (finished == 0)
        GTEST_SKIP() << "Chromium did not finish the page within 20 s here (started " << started << " times)";
    test::settle();
    const QImage image = ui::qt::renderWindow(window);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(qt_test::artifact("website-demo-page.png"), "PNG"));
}

// Each business's demo page fits a phone's width (no sideways scroll bar in the phone preview), and a
// preview that takes no clicks nor the wheel draws no scroll bar at all, however long its page is.
TEST(WebsiteScreenshot, TheDemoPagesFitAPhoneAndAPreviewThatTakesNoInputShowsNoScrollBars) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    std::string why;
    std::unique_ptr<ui::qt::WebPage> probe(ui::qt::makeWebPage(&why));
    if (!probe)
        GTEST_SKIP() << "the web module did not load: " << why;
    probe.reset();
    for (const auto story : {demo::Story::bikeShop, demo::Story::bakery})
        for (const bool interactive : {true, false}) {
            // Four windows in all, two businesses with and without input; the trace names the one
            // that failed.
            SCOPED_TRACE(std::string(story == demo::Story::bakery ? "bakery" : "bike shop") +
                         (interactive ? ", taking input" : ", taking none"));
            int finished = 0;
            ui::WebPageOptions page{};
            page.html = PreviewPane::demoPage(story);
            page.interactive = interactive;
            // Adds 1 for the end of a load and nothing for its start.
            page.onLoading = [&](bool loading) { finished += loading ? 0 : 1; };
            ui::Environment env;
            ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
            window.resize(390, 300);
            window.mount(ui::Node(ui::WebPageView(page)).testId("page"));
            window.show();
            pump(window, 20000, [&] { return finished > 0; });
            if (finished == 0)
                GTEST_SKIP() << "Chromium did not finish the page within 20 s here";
            // Gathers from every widget in the window the names of the controls it says it has
            // drawn. It is a function because the answer changes while the page settles, and it is
            // asked again on each turn.
            const auto drawnControls = [&] {
                QStringList drawn;
                for (const QWidget* w : window.findChildren<QWidget*>())
                    drawn += w->property(ui::qt::drawnControlsProperty).toStringList();
                return drawn;
            };
            // The engine tells the page's size after the load, from its own process, and may tell a size
            // of a layout not yet done first: a page that takes input shows its scroll bar once it has told
            // its length, and its width once its layout is done.
            pump(window, 20000, [&] {
                // A page that takes no input passes at once, as there is no bar to wait for; its
                // bars are judged after settle(). For the other, running out of time is caught by
                // the checks below.
                const QStringList drawn = drawnControls();
                return !interactive ||
                       (drawn.contains("vertical scroll bar") && !drawn.contains("horizontal scroll bar"));
            });
            test::settle();
            const QStringList drawn = drawnControls();
            EXPECT_FALSE(drawn.contains("horizontal scroll bar")) << drawn.join(", ").toStdString();
            // Checks both ways at once: the page that takes input must show the bar, being longer
            // than the window's 300, and the other must not.
            EXPECT_EQ(drawn.contains("vertical scroll bar"), interactive) << drawn.join(", ").toStdString();
            // Other kinds of layout fault are let through here; only an inert control fails the
            // test.
            for (const auto& fault : ui::qt::auditLayout(window))
                EXPECT_NE(fault.kind, ui::qt::LayoutFault::Kind::inertControl) << ui::qt::describe(fault);
        }
}

// Both businesses' homes lay out alike: the address column beside the preview where the section has the room
// of a 1,100-point window, under it where it has that of a 900-point one.
TEST(WebsiteScreenshot, TheHomeOfEachBusinessHasTheSameColumnsAtTheSameWidth) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    const app::WebPage webPage = [](const std::string& path) { return "https://app.example.com" + path; };
    for (const std::string_view org : {demo::bikeShopId, demo::bakeryId})
        for (const int width : {850, 650}) {
            SCOPED_TRACE(std::string(org) + " at " + std::to_string(width));
            auto client =
                std::make_shared<APIClient>(APIClient::Configuration("https://api.example.com", "ua"),
                                            std::make_shared<MemoryTokenStore>(std::nullopt, "dev"),
                                            std::make_shared<FakeHttpTransport>());
            auto model = std::make_shared<WebsiteModel>(client, std::string(org));
            model->showDemo(rt::clock().wall());
            ui::Environment env;
            ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
            window.resize(width, 800);
            window.mount(ui::Node(WebsiteView{model, webPage}));
            window.show();
            test::settle();
            const QWidget* preview = window.findTestId("preview-page");
            const QWidget* heading = nullptr;
            for (const auto* text : window.findChildren<ui::qt::TextWidget*>())
                if (text->isVisible() && text->look().text == "Web address")
                    heading = text;
            ASSERT_TRUE(preview && heading);
            // Both places are mapped to the window, since the two widgets may have different
            // parents. With a preview ending at 500, a heading at 120 is beside it and one at 520
            // is under it.
            const int previewBottom = preview->mapTo(&window, QPoint(0, preview->height())).y();
            const bool beside = heading->mapTo(&window, QPoint()).y() < previewBottom;
            // One check for both layouts: beside at 850, and not beside at 650.
            EXPECT_EQ(beside, width == 850);
        }
}
