#include "tests/support/bound/test_bound.hpp"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Starts the program without a display, on a screen with room for the window, and returns the picture of
// its main window.
QImage firstWindow(const std::string& appearance, const std::string& file) {
    const std::filesystem::path shot = std::filesystem::path(TANDRO_BINARY_DIR) / "test-artifacts" / file;
    std::filesystem::create_directories(shot.parent_path());
    std::filesystem::remove(shot);
    const std::filesystem::path screen = shot.parent_path() / ("screen-" + appearance + ".json");
    std::ofstream(screen) << R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1200,)"
                             R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    const std::string command = "QT_QPA_PLATFORM='offscreen:configfile=" + screen.string() + "' '" +
                                std::string(TANDRO_PROGRAM) + "' -TandroLaunch demo -TandroAppearance " +
                                appearance + " -TandroScreenshot '" + shot.string() + "' >/dev/null 2>&1";
    tandro::test::startsTheProgram();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return QImage(QString::fromStdString(shot.string()));
}

// Whether some pixel near (cx, cy) differs clearly from the background.
bool somethingNear(const QImage& image, int cx, int cy, QColor background) {
    for (int y = cy - 20; y <= cy + 20; ++y)
        for (int x = cx - 20; x <= cx + 20; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                60)
                return true;
        }
    return false;
}

// The demo is signed in at once: the shell with the space switcher on the sidebar and the Home screen in
// the detail column.
TEST(FirstWindow, TheDemoOpensTheSignedInShellAtTheDefaultSize) {
    // Kept in build/test-artifacts for a look.
    const QImage light = firstWindow("light", "demo-shell-light.png");
    ASSERT_FALSE(light.isNull());
    // The default size is the content's, under the menu bar.
    EXPECT_EQ(light.width(), 1100);
    EXPECT_GT(light.height(), 720);
    EXPECT_LT(light.height(), 720 + 40);
    EXPECT_EQ(light.pixelColor(5, 400).name(), "#f2f3f7");
    EXPECT_EQ(light.pixelColor(1075, 715).name(), "#f2f3f7");      // beside the Home page's scroll bar
    EXPECT_TRUE(somethingNear(light, 34, 97, QColor("#f2f3f7")));  // the business tile
    EXPECT_TRUE(somethingNear(light, 300, 97, QColor("#f2f3f7"))); // the Home screen's title

    const QImage dark = firstWindow("dark", "demo-shell-dark.png");
    ASSERT_FALSE(dark.isNull());
    EXPECT_EQ(dark.pixelColor(5, 400).name(), "#050608");
    EXPECT_TRUE(somethingNear(dark, 34, 97, QColor("#050608")));
    EXPECT_TRUE(somethingNear(dark, 300, 97, QColor("#050608")));
}

} // namespace
