#include "qt_test_support.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/products/product_detail_view.hpp"
#include "TandroApp/products/products_model.hpp"
#include "TandroApp/products/products_view.hpp"
#include "TandroApp/products/stock_sheets.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/log/memory_sink.hpp"
#include "platform/image/qt/qt_image_codec.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <utility>

using namespace tandro;

namespace {

QImage draw(ui::Node view, int width, int height, const std::function<bool()>& ready) {
    ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    window.resize(width, height);
    window.mount(std::move(view));
    window.show();
    QElapsedTimer waited;
    waited.start();
    // The tiles are drawn off the main thread; wait (bounded) until they are in.
    while (!ready() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    test::settle();
    return ui::qt::renderWindow(window);
}

} // namespace

// The demo shop's products beside the tyre, and the stock count, kept under
// test-artifacts/.
TEST(ProductsScreenshot, TheDemoListBesideTheWreathAndTheCount) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    const app::WebPage webPage = [](const std::string& path) { return "https://app.example.com" + path; };

    auto model = std::make_shared<ProductsModel>(nullptr, "demo-1", "CAD");
    model->images = platform::makeQtImageCodec();
    model->showDemo();
    rt::spawn(rt::mainQueue(), app::keepingAlive(model, model->select("p1")));
    const QImage screen = draw(ProductsView{model, webPage}, 1280, 1000, [&] {
        const auto& tiles = model->tiles.peek();
        return tiles.size() >= 3;
    });
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(screen.save(qt_test::artifact("products-demo.png"), "PNG"));
    EXPECT_GE(model->tiles.peek().size(), 3u);

    const QImage count =
        draw(CountStockSheet{model, [] {}}, 560, 640, [&] { return !model->countSizes.peek().empty(); });
    EXPECT_TRUE(count.save(qt_test::artifact("products-count.png"), "PNG"));
    EXPECT_FALSE(sink->contains("unknown colour token"));
}

// A product's category chips stand right after their label from the detail's first layout on, at each width
// the window takes.
TEST(ProductsScreenshot, TheCategoryChipsFollowTheirLabelOnTheFirstLayout) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    for (const int width : {1400, 1100, 720}) {
        SCOPED_TRACE(width);
        auto model = std::make_shared<ProductsModel>(nullptr, "demo-1", "CAD");
        model->showDemo();
        rt::spawn(rt::mainQueue(), app::keepingAlive(model, model->select("p1")));
        ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        window.resize(width, 900);
        window.mount(ProductsView{model, {}});
        window.show();
        const auto find = [&](const QString& text) -> QWidget* {
            for (auto* t : window.findChildren<ui::qt::TextWidget*>())
                if (t->isVisible() && t->look().text == text)
                    return t;
            return nullptr;
        };
        QElapsedTimer waited;
        waited.start();
        while (!(find("Categories:") && find("Parts")) && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        test::settle();
        QWidget* label = find("Categories:");
        QWidget* chip = find("Parts");
        ASSERT_TRUE(label && chip);
        const int labelEnd = label->mapTo(&window, QPoint(label->width(), 0)).x();
        const int chipStart = chip->mapTo(&window, QPoint(0, 0)).x();
        // The label, its 6-point gap, the chip's padding and its tick.
        EXPECT_LT(chipStart - labelEnd, 40)
            << "the label ends at " << labelEnd << ", the chips start at " << chipStart;
    }
}

// An open product's first view reads whole at every width the window takes: beside the list where both fit,
// alone with its way back where not; nothing stands past the window's edge.
TEST(ProductsScreenshot, AnOpenProductsFirstViewEndsInsideTheWindow) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    for (const int width : {1400, 900, 720, 560}) {
        SCOPED_TRACE(width);
        auto model = std::make_shared<ProductsModel>(nullptr, "demo-1", "CAD");
        model->showDemo();
        rt::spawn(rt::mainQueue(), app::keepingAlive(model, model->select("p1")));
        ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, ProductsView{model, {}}, width, 900);
        int texts = 0;
        for (const auto* t : window.findChildren<ui::qt::TextWidget*>()) {
            if (!t->isVisibleTo(&window) || t->look().text.isEmpty())
                continue;
            ++texts;
            const int right = t->mapTo(&window, QPoint(t->width(), 0)).x();
            EXPECT_LE(right, width) << t->look().text.toStdString();
        }
        EXPECT_GT(texts, 10);
    }
}

// With nothing open, the hint reads whole at every width the section takes (the window's less the
// sidebar): on lines of its own inside the window, never cut.
TEST(ProductsScreenshot, TheHintWithNothingOpenWrapsInTheRoomThereIs) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    const QString hint = "Pick a product to see its sizes, prices and stock.";
    for (const int width : {1152, 752, 652, 552, 472}) {
        SCOPED_TRACE(width);
        auto model = std::make_shared<ProductsModel>(nullptr, "demo-1", "CAD");
        model->showDemo();
        ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, ProductsView{model, {}}, width, 900);
        int shown = 0;
        for (const auto* t : window.findChildren<ui::qt::TextWidget*>()) {
            if (!t->isVisibleTo(&window) || t->look().text != hint)
                continue;
            ++shown;
            EXPECT_FALSE(t->cutNow());
            EXPECT_LE(t->mapTo(&window, QPoint(t->width(), 0)).x(), width);
            EXPECT_GE(t->mapTo(&window, QPoint(0, 0)).x(), 0);
        }
        EXPECT_EQ(shown, 1);
    }
}

// Where an open product stands alone (720), Tab from its way back walks the page a named stop at a time, the
// field of several lines one stop, and each stop comes into view as it takes the keyboard.
TEST(ProductsScreenshot, TabWalksTheOpenProductANamedStopAtATimeEachInView) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    auto model = std::make_shared<ProductsModel>(nullptr, "demo-1", "CAD");
    model->showDemo();
    rt::spawn(rt::mainQueue(), app::keepingAlive(model, model->select("p1")));
    ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    qt_test::showFor(window, ProductsView{model, {}}, 720, 600);
    QAbstractButton* back = nullptr;
    for (auto* b : window.findChildren<QAbstractButton*>())
        if (b->isVisible() && b->accessibleName().startsWith(QLatin1String("Back")))
            back = b;
    ASSERT_NE(back, nullptr);
    back->setFocus(Qt::TabFocusReason);
    test::settle();
    const auto nameOf = [](QWidget* w) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(w);
        return spoken ? spoken->text(QAccessible::Name).toStdString() : std::string();
    };
    std::string previous = nameOf(back);
    int about = 0;
    int stops = 0;
    for (; stops < 80; ++stops) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        test::settle();
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr) << "after " << previous;
        if (at == back)
            break;
        const std::string name = nameOf(at);
        EXPECT_FALSE(name.empty()) << "the stop after \"" << previous << "\" has no name";
        EXPECT_FALSE(at->visibleRegion().isEmpty()) << "\"" << name << "\" took the keyboard out of view";
        about += name == "About it, on your site" ? 1 : 0;
        previous = name;
    }
    EXPECT_GT(stops, 5);
    EXPECT_EQ(about, 1);
}

// At the widths Products has beside the sections in a window of 1,400 and 1,100 points, the list keeps its
// own place while the open product scrolls beside it: at the product's end, the list's first row still shows.
TEST(ProductsScreenshot, TheListKeepsItsPlaceWhileTheOpenProductScrollsToItsEnd) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    for (const int width : {1152, 852}) {
        SCOPED_TRACE(width);
        auto model = std::make_shared<ProductsModel>(nullptr, "demo-1", "CAD");
        model->showDemo();
        rt::spawn(rt::mainQueue(), app::keepingAlive(model, model->select("p1")));
        ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, ProductsView{model, {}}, width, 600);
        ASSERT_FALSE(model->items.peek().empty());
        const QString first = QString::fromStdString(ProductsModel::text(model->items.peek().front().name));
        // The detail's scroll, right of the list, taken to its end.
        QAbstractScrollArea* detail = nullptr;
        for (auto* area : window.findChildren<QAbstractScrollArea*>())
            if (area->isVisible() && area->mapTo(&window, QPoint(0, 0)).x() > 360 &&
                area->verticalScrollBar()->maximum() > 0)
                detail = area;
        ASSERT_NE(detail, nullptr) << "the open product scrolls on its own";
        detail->verticalScrollBar()->setValue(detail->verticalScrollBar()->maximum());
        test::settle();
        const auto listed = [&] {
            for (auto* t : window.findChildren<ui::qt::TextWidget*>()) {
                const QRect at(t->mapTo(&window, QPoint(0, 0)), t->size());
                if (t->isVisible() && t->look().text == first && at.left() < 360 && at.top() >= 0 &&
                    at.bottom() <= window.height() && !t->visibleRegion().isEmpty())
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(listed()) << "the list's first row, " << first.toStdString() << ", shows";
    }
}

// With a detail from 674 to 720 points wide, the least of its columns side by side and their gap, the open
// product's two columns stand side by side; narrower, they stack.
TEST(ProductsScreenshot, TheOpenProductsColumnsStandSideBySideWhereTheirLeastWidthsFit) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    for (const auto& [width, beside] : {std::pair{674, true}, {700, true}, {720, true}, {600, false}}) {
        SCOPED_TRACE(width);
        auto model = std::make_shared<ProductsModel>(nullptr, "demo-1", "CAD");
        model->showDemo();
        rt::spawn(rt::mainQueue(), app::keepingAlive(model, model->select("p1")));
        ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, ProductDetailView{model, {}}, width, 2400);
        const auto leftOf = [&](const QString& text) -> std::optional<int> {
            for (auto* t : window.findChildren<ui::qt::TextWidget*>())
                if (t->isVisible() && t->look().text == text)
                    return t->mapTo(&window, QPoint(0, 0)).x();
            return std::nullopt;
        };
        const auto photos = leftOf("Photos");
        const auto stock = leftOf("Track stock");
        ASSERT_TRUE(photos && stock);
        if (beside)
            EXPECT_GE(*stock - *photos, 340) << "the stock panel stands right of the photos";
        else
            EXPECT_LT(*stock - *photos, 40) << "the stock panel stands below the photos";
    }
}
