/*
 * Checks the table of symbols against the images it names, and SymbolImages, which turns a name, a
 * size and a tint into a pixmap. The tests of the table and the resource paths need no drawing;
 * those that draw call testing::app() first and each make a SymbolImages of their own.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSvgRenderer>

#include <filesystem>

#include "base/log/memory_sink.hpp"
#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/look/symbol_images.hpp"
#include "ui/symbols.hpp"

namespace tandro::ui::qt {
namespace {

TEST(Symbols, EveryNameInTheTableHasAnImageInTheSourcesAndTheBundleOfTheSizeTheTableGives) {
    // A floor on the count keeps the loop below from passing over an empty or cut table.
    ASSERT_GT(sym::table.size(), 150u);
    const std::filesystem::path folder = std::filesystem::path(TANDRO_SOURCE_DIR) / "ui" / "symbols";
    for (const auto& e : sym::table) {
        SCOPED_TRACE(std::string(e.name));
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / std::string(e.file)));
        const QString path = SymbolImages::resourcePath(e.name);
        // A missing resource ends the test here, since the renderer below would have nothing to
        // load; the EXPECTs let the loop go on to the next name.
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        QSvgRenderer svg(path);
        EXPECT_TRUE(svg.isValid());
        // The size the table gives layout is the image's own.
        EXPECT_EQ(QSizeF(e.width, e.height), QSizeF(svg.defaultSize()));
    }
}

TEST(Symbols, ConstantsSpellTheNamesOfTheTable) {
    EXPECT_STREQ(sym::arrow_clockwise, "arrow.clockwise");
    EXPECT_STREQ(sym::building_2, "building.2");
    // known can be evaluated at compile time, so a wrong answer here stops the build.
    static_assert(sym::known("circle.circle.fill"));
    static_assert(!sym::known("no.such.symbol"));
    EXPECT_TRUE(SymbolImages::resourcePath("no.such.symbol").isEmpty());
}

TEST(Symbols, ANameFromDataThatIsNotInTheTableDrawsThePlaceholderAndIsLoggedOnce) {
    testing::app();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    SymbolImages images(testing::testLogger());
    const QImage unknown = images.pixmap("no.such.symbol", QSizeF(16, 16), Qt::black).toImage();
    const QImage again = images.pixmap("no.such.symbol", QSizeF(16, 16), Qt::black).toImage();
    EXPECT_EQ(unknown, SymbolImages::placeholder(QSizeF(16, 16), Qt::black).toImage());
    EXPECT_EQ(unknown, again);
    // Both requests for the unknown name have been made by now, so one record means the second
    // added none.
    EXPECT_EQ(sink->records().size(), 1u);
    EXPECT_TRUE(sink->contains("no.such.symbol"));
    // A known symbol is tinted with the colour asked for.
    const QImage red = images.pixmap(sym::circle_fill, QSizeF(16, 16), QColor(255, 0, 0)).toImage();
    // The middle of a 16 by 16 image lies well inside the filled circle, away from edge pixels
    // blended with the background.
    EXPECT_EQ(red.pixelColor(8, 8), QColor(255, 0, 0));
    EXPECT_EQ(sink->records().size(), 1u);
}

// Drawn images are kept: each size and tint asked for gets its own.
TEST(Symbols, ASymbolDrawnAgainInAnotherTintOrSizeIsDrawnAsAsked) {
    testing::app();
    SymbolImages images(testing::testLogger());
    const QImage black = images.pixmap(sym::circle_fill, QSizeF(16, 16), Qt::black).toImage();
    const QImage blue = images.pixmap(sym::circle_fill, QSizeF(16, 16), QColor(0, 0, 255)).toImage();
    const QImage large = images.pixmap(sym::circle_fill, QSizeF(32, 32), QColor(0, 0, 255)).toImage();
    const QImage sharp = images.pixmap(sym::circle_fill, QSizeF(16, 16), QColor(0, 0, 255), 2.0).toImage();
    EXPECT_EQ(black.pixelColor(8, 8), QColor(0, 0, 0));
    EXPECT_EQ(blue.pixelColor(8, 8), QColor(0, 0, 255));
    EXPECT_EQ(large.size(), QSize(32, 32));
    EXPECT_EQ(sharp.size(), QSize(32, 32));
    // 16 by 16 at ratio 2 has the same 32 by 32 pixels as the large image at ratio 1; only the
    // ratio tells them apart.
    EXPECT_EQ(images.pixmap(sym::circle_fill, QSizeF(16, 16), QColor(0, 0, 255), 2.0).devicePixelRatio(),
              2.0);
    // A symbol's width beside text follows its image's aspect, asked as often as layout wants.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(images.naturalSize(sym::circle_fill, 20), QSizeF(20, 20));
}

} // namespace
} // namespace tandro::ui::qt
