/*
 * Draws one demo model in four successive states, in light and then in dark, and saves each
 * picture as a PNG. The model carries the state from picture to picture: its overview, the found
 * tab before a check, the same tab after it, and that result again over drawn map tiles. Each
 * picture gets a window of its own, so nothing but the model passes between them. One log sink
 * listens through both schemes and is read once at the end.
 */
#include "qt_test_support.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/marketing/marketing_model.hpp"
#include "TandroApp/marketing/marketing_view.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/log/memory_sink.hpp"
#include "ui/core/map_tiles.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <memory>

using namespace tandro;

namespace {

// Tiles drawn here: pale ground crossed by streets, each tile named by its numbers.
struct DrawnTiles : ui::MapTiles {
    Credit credit_{"\u00a9 Drawn streets", std::nullopt};
    // The pixels are copied into the vector because the QImage dies with this coroutine. At four
    // bytes a pixel a row takes 1,024 bytes, so a tile holds 262,144.
    rt::Task<std::optional<Picture>> tile(ui::MapTile t) override {
        QImage picture(256, 256, QImage::Format_RGBX8888);
        picture.fill(QColor(242, 239, 233));
        QPainter p(&picture);
        p.setPen(QPen(QColor(255, 255, 255), 6));
        // The comma keeps both lines in the loop's body: 40 gives a street from (40, 0) to (70,
        // 256) and one from (0, 40) to (256, 20).
        for (int at : {40, 170})
            p.drawLine(at, 0, at + 30, 256), p.drawLine(0, at, 256, at - 20);
        p.setPen(QColor(170, 160, 150));
        p.drawText(8, 248, QString("%1/%2/%3").arg(t.zoom).arg(t.x).arg(t.y));
        p.end();
        co_return Picture{
            256, 256, static_cast<std::size_t>(picture.bytesPerLine()),
            std::vector<std::uint8_t>(picture.constBits(), picture.constBits() + picture.sizeInBytes())};
    }
    int deepest() const override { return 19; }
    const Credit& credit() const override { return credit_; }
};

// With no tiles given, the environment's map key is set to a null pointer.
QImage draw(const std::shared_ptr<MarketingModel>& model, ui::ColorScheme scheme,
            std::shared_ptr<ui::MapTiles> tiles = nullptr) {
    ui::Environment env;
    env.colorScheme = scheme;
    env.set(ui::mapTilesKey, std::move(tiles));
    ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    window.resize(1280, 1100);
    window.mount(
        MarketingView{model, [](const std::string& path) { return "https://app.example.com" + path; }});
    window.show();
    test::settle();
    return ui::qt::renderWindow(window);
}

// Counts distinct colours on every fourth pixel both ways, so the result is a lower bound: 1280 by
// 1100 pixels give 320 × 275 = 88,000 samples. A single flat fill counts 1 and a null image 0.
int colours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

} // namespace

// The demo's overview and its map-rank check, in light and in dark, kept under test-artifacts/.
TEST(MarketingScreenshot, TheDemoOverviewAndMapRankInLightAndDark) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    for (const auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const std::string look = scheme == ui::ColorScheme::dark ? "dark" : "light";
        SCOPED_TRACE(look);
        auto model = std::make_shared<MarketingModel>(nullptr, "demo-1");
        model->showDemo();
        const QImage overview = draw(model, scheme);
        ASSERT_FALSE(overview.isNull());
        EXPECT_GT(colours(overview), 50);
        EXPECT_TRUE(overview.save(qt_test::artifact("marketing-overview-" + look + ".png"), "PNG"));

        model->tab = MarketingModel::Tab::found;
        const QImage empty = draw(model, scheme);
        EXPECT_TRUE(empty.save(qt_test::artifact("marketing-maprank-before-" + look + ".png"), "PNG"));
        model->runCheck();
        // No events run between the call and this line, so the demo check must have its result
        // when runCheck returns.
        ASSERT_TRUE(model->check.peek());
        const QImage checked = draw(model, scheme);
        EXPECT_GT(colours(checked), 50);
        EXPECT_TRUE(checked.save(qt_test::artifact("marketing-maprank-" + look + ".png"), "PNG"));
        const QImage mapped = draw(model, scheme, std::make_shared<DrawnTiles>());
        EXPECT_TRUE(mapped.save(qt_test::artifact("marketing-maprank-tiles-" + look + ".png"), "PNG"));
    }
    EXPECT_FALSE(sink->contains("unknown colour token"));
}
