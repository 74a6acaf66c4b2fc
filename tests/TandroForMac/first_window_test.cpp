/*
 * Starts the built program through the shell on Qt's offscreen platform, has it save a screenshot,
 * and checks the pixels of that picture. The test does this once per appearance, comparing corners
 * with the exact background colour and the centre with anything but it.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Starts the program without a display and returns the picture of its main window.
QImage firstWindow(const std::string& appearance, const std::string& file) {
    const std::filesystem::path shot = std::filesystem::path(TANDRO_BINARY_DIR) / "artifacts" / file;
    // Without this, a run that writes nothing could pass on an earlier run's picture.
    std::filesystem::remove(shot);
    const std::string command = "QT_QPA_PLATFORM=offscreen '" + std::string(TANDRO_PROGRAM) +
                                "' -TandroLaunch demo -TandroAppearance " + appearance +
                                " -TandroScreenshot '" + shot.string() + "' >/dev/null 2>&1";
    // EXPECT, because ASSERT cannot be used in a function that returns a value. A missing file
    // then gives a null image, which the caller checks.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return QImage(QString::fromStdString(shot.string()));
}

// Whether some pixel near the middle differs clearly from the background (the orb).
bool somethingInTheMiddle(const QImage& image, QColor background) {
    // Scans a 41 by 41 square, so the image must be larger than 40 pixels each way.
    const int cx = image.width() / 2, cy = image.height() / 2;
    for (int y = cy - 20; y <= cy + 20; ++y)
        for (int x = cx - 20; x <= cx + 20; ++x) {
            // Channel differences are summed: against #050608, grey (30,30,30) gives 25+24+22 = 71
            // and counts, while (20,20,20) gives 41 and does not.
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                60)
                return true;
        }
    return false;
}

TEST(FirstWindow, TheMainWindowOpensAtItsDefaultSizeWithTheOrbOnTheBackground) {
    // Kept in build/artifacts for a look.
    const QImage light = firstWindow("light", "first-window.png");
    ASSERT_FALSE(light.isNull());
    EXPECT_EQ(light.size(), QSize(1100, 720));
    EXPECT_EQ(light.pixelColor(5, 5).name(), "#f2f3f7");
    EXPECT_EQ(light.pixelColor(1095, 715).name(), "#f2f3f7");
    EXPECT_TRUE(somethingInTheMiddle(light, QColor("#f2f3f7")));

    const QImage dark = firstWindow("dark", "first-window-dark.png");
    ASSERT_FALSE(dark.isNull());
    EXPECT_EQ(dark.pixelColor(5, 5).name(), "#050608");
    EXPECT_TRUE(somethingInTheMiddle(dark, QColor("#050608")));
}

} // namespace
