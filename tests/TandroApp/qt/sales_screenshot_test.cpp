/*
 * Draws the sales screens from the demo's ledger and checks them in two ways: the first test saves
 * pictures, the others search the window's text widgets and measure them against their fonts. Each
 * test sets up the application, then the main queue, then the model, and makes its windows last.
 * Selecting an order or an invoice is a task on that queue, so the test turns Qt's loop with
 * waitFor() before it draws.
 */
#include "qt_test_support.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/sales/qr_code.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/async/spawn.hpp"
#include "base/log/memory_sink.hpp"
#include "base/time/iso8601.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>

#include <functional>
#include <memory>
#include <string>

using namespace tandro;

namespace {

// Turns the event loop in slices of up to 20 ms until the condition holds. After 5 seconds it
// returns all the same and does not say so, which keeps a condition that never comes true from
// hanging the run.
void waitFor(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Locale and time zone are fixed so that the screens do not follow the settings of the machine;
// they match the ones demoModel() gives the model.
ui::Environment environment() {
    ui::Environment env;
    env.locale = "en_US";
    env.timeZone = "America/Toronto";
    return env;
}

// The demo's sales, in en_US.
std::shared_ptr<SalesModel> demoModel() {
    auto model = std::make_shared<SalesModel>(nullptr, "org-demo", "America/Toronto", "CAD", nullptr,
                                              std::make_shared<demo::Ledger>());
    // In this locale Canadian dollars are written with the prefix "CA$", which the best sellers'
    // test looks for.
    model->locale = text::Locale("en_US");
    model->showDemo();
    return model;
}

QImage draw(ui::Node view, int width, int height) {
    return qt_test::draw(std::move(view), environment(), width, height);
}

} // namespace

// The demo's Orders tab beside order #1042, its Invoices tab beside INV-0119, and a payment link's QR code,
// kept under test-artifacts/.
TEST(SalesScreenshot, TheOrderAndInvoiceTabsAndAPaymentLinksCode) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    const app::WebPage webPage = [](const std::string& path) { return "https://app.example.com" + path; };

    auto model = demoModel();
    model->tab = SalesModel::Tab::orders;
    // The selected order may not be there yet when spawn() returns. Drawing waits for it, or the
    // picture could lack the order beside the list.
    rt::spawn(rt::mainQueue(),
              app::keepingAlive(model, model->selectOrder(std::string(SalesModel::demoOrderId))));
    waitFor([&] { return model->order.peek().has_value(); });
    const QImage orders = draw(SalesView{model, webPage}, 1280, 900);
    ASSERT_FALSE(orders.isNull());
    EXPECT_TRUE(orders.save(qt_test::artifact("sales-orders.png"), "PNG"));

    model->tab = SalesModel::Tab::invoices;
    rt::spawn(rt::mainQueue(),
              app::keepingAlive(model, model->selectInvoice(std::string(SalesModel::demoInvoiceId))));
    waitFor([&] { return model->invoice.peek().has_value(); });
    const QImage invoices = draw(SalesView{model, webPage}, 1280, 900);
    EXPECT_TRUE(invoices.save(qt_test::artifact("sales-invoices.png"), "PNG"));

    ui::Node code = QRCode::view(QRCode::image("https://pay.example.com/r/120"));
    code.frame(ui::FrameSpec{.width = 180, .height = 180});
    // The window drawn below is exactly filled: 20 of padding, 180 of code and 20 of padding make
    // 220.
    ui::Node page = ui::VStack({.alignment = ui::HAlign::center}, {std::move(code)});
    page.padding(20).background(ui::Color("white"));
    const QImage qr = draw(std::move(page), 220, 220);
    EXPECT_TRUE(qr.save(qt_test::artifact("sales-payment-link-qr.png"), "PNG"));
    // Drawn without smoothing: only black and white, no greys between modules.
    bool grey = false;
    // The code spans 20 to 199 both ways, so 30 to 189 stays ten pixels inside its edges and
    // leaves the padding out.
    for (int y = 30; y < 190; ++y)
        for (int x = 30; x < 190; ++x) {
            const int v = qGray(qr.pixel(x, y));
            // A grey value of 40 or less counts as black and 215 or more as white; 128, halfway
            // between two modules, would be caught.
            grey = grey || (v > 40 && v < 215);
        }
    EXPECT_FALSE(grey);
}

// The day's best sellers keep each amount on one line, however wide: a long name gives way instead.
TEST(SalesScreenshot, TheBestSellersAmountsStayOnOneLine) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    auto model = demoModel();
    // The day's three best sellers (the demo's day so far may hold fewer), one amount wider than the column's
    // least width.
    model->report.mutate([](auto& report) {
        report->topItems = {
            {"Patch kit", 18, 10800}, {"Winter tyre", 4, 123456789}, {"Tune-up package", 3, 19500}};
    });
    ui::qt::ViewHost window(environment(), log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    qt_test::showFor(window, SalesView{model, {}}, 860, 740);
    int amounts = 0;
    for (const auto* text : window.findChildren<ui::qt::TextWidget*>()) {
        if (!text->isVisible() || !text->look().text.startsWith("CA$"))
            continue;
        const QFontMetrics metrics(text->look().font);
        // Text that wraps is about two line spacings high. With a spacing of 16, a height of 16
        // passes and 32 fails.
        EXPECT_LT(text->height(), 2 * metrics.lineSpacing()) << text->look().text.toStdString();
        ++amounts;
    }
    // The three best sellers alone do not reach this count, so amounts elsewhere on the screen
    // must be found too. It also keeps the test from passing when no text matched.
    EXPECT_GT(amounts, 3);
}

// The latest sales on a card of any width: "What" gives way first, then whole columns, the payment first,
// and every amount stays whole on the card, with its heading.
TEST(SalesScreenshot, TheRecentSalesAmountsStayOnTheCardAtEveryWidth) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    auto model = demoModel();
    // With no sales the loop over them below would check nothing and pass.
    ASSERT_FALSE(model->recent().empty());
    const struct {
        int width;
        // Whether the "Paid by" column is expected at this width: it shows at 900 and is gone from
        // 760 down.
        bool paidBy;
    } cases[] = {{900, true}, {760, false}, {560, false}, {400, false}, {330, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ui::qt::ViewHost window(environment(), log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, RecentSales{model}, c.width, 700);
        // Finds texts by exact match, so a heading can be counted: one widget when its column
        // shows, none when it was dropped.
        const auto shown = [&](const QString& text) {
            std::vector<const ui::qt::TextWidget*> out;
            for (const auto* t : window.findChildren<ui::qt::TextWidget*>())
                if (t->isVisibleTo(&window) && t->look().text == text)
                    out.push_back(t);
            return out;
        };
        EXPECT_EQ(shown("Amount").size(), 1u);
        EXPECT_EQ(shown("Paid by").size(), c.paidBy ? 1u : 0u);
        for (const auto& order : model->recent()) {
            const auto amounts = shown(QString::fromStdString(model->money(order.total, order.currency)));
            ASSERT_FALSE(amounts.empty()) << order.id;
            const auto* amount = amounts.front();
            // Mapped to the window's coordinates, since a widget's own position is relative to its
            // parent. QRect::right() is left + width - 1: an amount ending flush with a window 330
            // wide has its right at 329.
            const QRect r(amount->mapTo(&window, QPoint()), amount->size());
            EXPECT_LE(r.right(), window.width()) << order.id;
            EXPECT_GE(r.left(), 0) << order.id;
            const QFontMetrics metrics(amount->look().font);
            // A widget narrower than its text's advance would cut the amount off, even though it
            // lies within the card.
            EXPECT_GE(r.width(), metrics.horizontalAdvance(amount->look().text)) << order.id;
        }
    }
}

// A sale of an earlier day shows its day and time ("Dec 29, 11:02 AM"): on one line and whole at every width
// the table keeps its time column, the column as wide as its widest time.
TEST(SalesScreenshot, TheRecentSalesTimesStayOnOneLine) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    auto model = demoModel();
    // The clock is held at 10:00 in Toronto, five hours behind UTC in December. The first sale,
    // 16:02 UTC the day before, is then 11:02 AM on Dec 29 and shows its day; the second, 14:05
    // UTC, is 9:05 AM of the same day.
    const WallTime now = *iso8601::parse("2026-12-30T15:00:00Z");
    model->clock = [now] { return now; };
    model->recent.mutate([](auto& list) {
        // Inside the lambda a failed ASSERT_GE returns from the lambda alone, before the list is
        // indexed; the test itself goes on.
        ASSERT_GE(list.size(), 2u);
        list[0].createdAt = "2026-12-29T16:02:00Z";
        list[1].createdAt = "2026-12-30T14:05:00Z";
    });
    for (const int width : {1400, 1100, 900, 760}) {
        SCOPED_TRACE(width);
        ui::qt::ViewHost window(environment(), log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, RecentSales{model}, width, 700);
        int times = 0;
        for (const auto& order : model->recent()) {
            const QString time = QString::fromStdString(model->time(order.createdAt));
            for (const auto* t : window.findChildren<ui::qt::TextWidget*>()) {
                if (!t->isVisibleTo(&window) || t->look().text != time)
                    continue;
                ++times;
                const QFontMetrics metrics(t->look().font);
                EXPECT_LT(t->height(), 2 * metrics.lineSpacing()) << time.toStdString();
                // Together with the height check above: one line, and wide enough for the whole
                // text.
                EXPECT_GE(t->width(), metrics.horizontalAdvance(time)) << time.toStdString();
            }
        }
        // Both sales changed above must be found at each width, or the checks in the loop could
        // pass by never running.
        EXPECT_GE(times, 2);
    }
}
