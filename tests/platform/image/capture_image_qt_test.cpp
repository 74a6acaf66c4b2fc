/*
 * Tests how a captured picture is prepared, using the Qt codec on real files. The fixture gives
 * each test a folder of its own, which takes both the pictures written and the copies made, and
 * removes it afterwards. An empty result means that no copy was made, be it because the picture
 * already fits or because there is no picture to read.
 */
#include "device/bridges/capture_image.hpp"

#include "platform/image/qt/qt_image_codec.hpp"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "tests/platform/image/gui_application.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tandro::device {
namespace {

struct CaptureImageOnQt : ::testing::Test {
    static void SetUpTestSuite() { tandro::platform::test::guiApplication(); }
    std::shared_ptr<platform::ImageCodec> codec = platform::makeQtImageCodec();
    std::filesystem::path folder;
    CaptureImageOnQt() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tandro-capture-XXXXXX").string();
        // mkdtemp replaces the X's in the string it is given, so the pattern has to be a writable
        // string and not a constant.
        folder = ::mkdtemp(pattern.data());
    }
    ~CaptureImageOnQt() override { std::filesystem::remove_all(folder); }

    std::filesystem::path write(const QImage& image, const char* format, const std::string& name) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (std::string(format) == "jpeg")
            writer.setQuality(100);
        EXPECT_TRUE(writer.write(image));
        const auto file = folder / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(file, std::ios::binary).write(bytes.constData(), bytes.size());
        return file;
    }
};

QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, width, height);
    fill.setColorAt(0, Qt::darkBlue);
    fill.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), fill);
    return image;
}

TEST_F(CaptureImageOnQt, AFittingPngPassesAndALargerOneBecomesA2000PixelJpeg) {
    EXPECT_EQ(
        CaptureImage::prepare(*codec, write(gradient(1800, 1200), "png", "shot.png"), "shot.png", folder),
        std::nullopt);
    // The copy is named after the name passed in, not the file's path, with its ending replaced:
    // "big.PNG" gives "big.jpg".
    const auto copy =
        CaptureImage::prepare(*codec, write(gradient(2400, 1600), "png", "big.png"), "big.PNG", folder);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->filename(), "big.jpg");
    const QImage back(QString::fromStdString(copy->string()));
    // The longer side goes from 2400 to 2000, and the other follows: 1600 × 2000 / 2400 = 1333.3,
    // so 1333.
    EXPECT_EQ(back.size(), QSize(2000, 1333));
}

TEST_F(CaptureImageOnQt, WhatIsNoPictureGetsNoCopy) {
    EXPECT_EQ(CaptureImage::prepare(*codec, folder / "missing.png", "missing.png", folder), std::nullopt);
    // This file exists and has content, so it fails at being read as a picture, unlike the missing
    // one above.
    std::ofstream(folder / "notes.txt") << "not a picture";
    EXPECT_EQ(CaptureImage::prepare(*codec, folder / "notes.txt", "notes.txt", folder), std::nullopt);
}

} // namespace
} // namespace tandro::device
