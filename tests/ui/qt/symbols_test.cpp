#include <gtest/gtest.h>

#include <QFile>
#include <QSvgRenderer>

#include <filesystem>

#include "ui/qt/symbol_images.hpp"
#include "ui/symbols.hpp"

namespace tandro::ui::qt {
namespace {

TEST(Symbols, EveryNameInTheTableHasAnImageInTheSourcesAndTheBundle) {
    ASSERT_GT(sym::table.size(), 150u);
    const std::filesystem::path folder = std::filesystem::path(TANDRO_SOURCE_DIR) / "ui" / "symbols";
    for (const auto& e : sym::table) {
        SCOPED_TRACE(std::string(e.name));
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / std::string(e.file)));
        const QString path = SymbolImages::resourcePath(e.name);
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        QSvgRenderer svg(path);
        EXPECT_TRUE(svg.isValid());
    }
}

TEST(Symbols, ConstantsSpellTheNamesOfTheTable) {
    EXPECT_STREQ(sym::arrow_clockwise, "arrow.clockwise");
    EXPECT_STREQ(sym::building_2, "building.2");
    static_assert(sym::known("circle.circle.fill"));
    static_assert(!sym::known("no.such.symbol"));
    EXPECT_TRUE(SymbolImages::resourcePath("no.such.symbol").isEmpty());
}

} // namespace
} // namespace tandro::ui::qt
