#include "platform/image/qt/picture_work.hpp"
#include "platform/image/qt/qt_image_codec.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThreadPool>

#include "tests/platform/image/gui_application.hpp"
#include "tests/platform/image/sideways_jpeg.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace tandro::platform;

namespace {

struct PictureWork : ::testing::Test {
    static void SetUpTestSuite() { tandro::platform::test::guiApplication(); }
};

/// A camera-like picture: a gradient, discs of many colours and a band of fine grain.
QImage photo(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, Qt::darkGreen);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QRandomGenerator random(7);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor(random.bounded(256), random.bounded(256), random.bounded(256)));
        painter.drawEllipse(QRectF(random.bounded(width), random.bounded(height),
                                   random.bounded(width / 4 + 1), random.bounded(height / 4 + 1)));
    }
    painter.end();
    for (int y = height / 3; y < height / 2; ++y)
        for (int x = 0; x < width; ++x)
            if ((x + y) % 3 == 0)
                image.setPixel(x, y, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    return image.convertToFormat(format);
}

/// The most any channel of two pictures of one size differs, premultiplied, and the mean difference.
std::pair<int, double> difference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGBA64_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_RGBA64_Premultiplied);
    int most = 0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const quint16*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const quint16*>(y.constScanLine(row));
        for (int i = 0; i < x.width() * 4; ++i) {
            const int d = std::abs(p[i] - q[i]) / 257;
            most = std::max(most, d);
            sum += d;
        }
    }
    return {most, sum / (x.width() * x.height() * 4.0)};
}

/// The picture shrunk at `size`, each pixel the exact mean of the area it covers, premultiplied.
QImage areaMean(const QImage& image, QSize size) {
    const QImage from = image.convertToFormat(QImage::Format_RGBA64_Premultiplied);
    QImage to(size, QImage::Format_RGBA64_Premultiplied);
    const double sx = static_cast<double>(from.width()) / size.width();
    const double sy = static_cast<double>(from.height()) / size.height();
    for (int y = 0; y < size.height(); ++y) {
        auto* out = reinterpret_cast<quint16*>(to.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int j = static_cast<int>(y * sy);
                 j < std::min(from.height(), static_cast<int>(std::ceil((y + 1) * sy))); ++j) {
                const double wy = std::min(j + 1.0, (y + 1) * sy) - std::max(static_cast<double>(j), y * sy);
                const auto* in = reinterpret_cast<const quint16*>(from.constScanLine(j));
                for (int i = static_cast<int>(x * sx);
                     i < std::min(from.width(), static_cast<int>(std::ceil((x + 1) * sx))); ++i) {
                    const double w =
                        wy * (std::min(i + 1.0, (x + 1) * sx) - std::max(static_cast<double>(i), x * sx));
                    for (int c = 0; c < 4; ++c)
                        sum[c] += w * in[i * 4 + c];
                }
            }
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = static_cast<quint16>(std::lround(sum[c] / (sx * sy)));
        }
    }
    return to;
}

TEST_F(PictureWork, SmoothScalingLooksAsQtsDoes) {
    QImage clear(1201, 803, QImage::Format_ARGB32);
    for (int y = 0; y < clear.height(); ++y)
        for (int x = 0; x < clear.width(); ++x)
            clear.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, (x + y) % 256));
    const QImage camera = photo(3000, 2000);
    // Qt's weights are coarse where a pixel takes hundreds: there the exact mean is the measure.
    const QImage grain = photo(900, 600);
    const struct {
        const char* what;
        QImage from;
        QSize to;
        int most;
        bool exact = false;
    } cases[] = {
        {"a camera photo to the upload's size", camera, {2400, 1600}, 2},
        {"a camera photo to a third", camera, {1000, 667}, 3},
        {"each side by its own ratio", camera, {777, 1333}, 3},
        {"odd sizes", photo(1001, 999), {333, 517}, 3},
        {"to one pixel", grain, {1, 1}, 1, true},
        {"to one row", grain, {450, 1}, 1, true},
        {"to one column", grain, {1, 300}, 1, true},
        {"odd sides, exactly", grain, {7, 599}, 1, true},
        {"a row of one pixel's height", camera.copy(0, 700, 500, 1), {37, 1}, 2},
        {"a column of one pixel's width", camera.copy(700, 0, 1, 500), {1, 37}, 2},
        {"grown", camera.copy(0, 0, 300, 200), {700, 500}, 5},
        {"grown one way and shrunk the other", camera.copy(0, 0, 300, 200), {200, 500}, 3},
        {"with alpha", clear, {577, 311}, 3},
        {"with alpha, premultiplied bytes",
         clear.convertToFormat(QImage::Format_RGBA8888_Premultiplied),
         {577, 311},
         3},
        {"16 bits a channel", clear.convertToFormat(QImage::Format_RGBA64_Premultiplied), {577, 311}, 2},
        {"16 bits a channel, exactly",
         clear.convertToFormat(QImage::Format_ARGB32_Premultiplied)
             .convertToFormat(QImage::Format_RGBA64_Premultiplied),
         {577, 311},
         1,
         true},
        {"grey", camera.convertToFormat(QImage::Format_Grayscale8), {577, 311}, 2},
        {"a screen's RGBX bytes", camera.convertToFormat(QImage::Format_RGBX8888), {1280, 853}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage ours = smoothScaled(c.from, c.to);
        const QImage qts = c.exact ? areaMean(c.from, c.to)
                                   : c.from.scaled(c.to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ASSERT_EQ(ours.size(), c.to);
        EXPECT_EQ(ours.hasAlphaChannel(), c.from.hasAlphaChannel());
        const auto [most, mean] = difference(ours, qts);
        EXPECT_LE(most, c.most);
        EXPECT_LT(mean, 0.7);
    }
    EXPECT_TRUE(smoothScaled(camera, {0, 10}).isNull());
    EXPECT_TRUE(smoothScaled(QImage(), {10, 10}).isNull());
}

TEST_F(PictureWork, ConvertingAFewRowsAtATimeIsQtsConversion) {
    QImage indexed = photo(700, 90).convertToFormat(QImage::Format_Indexed8);
    const struct {
        QImage from;
        QImage::Format to;
    } cases[] = {
        {photo(5000, 30), QImage::Format_RGB888},
        {photo(5000, 30, QImage::Format_RGBA8888), QImage::Format_ARGB32_Premultiplied},
        {photo(3, 4000, QImage::Format_Grayscale16), QImage::Format_RGBX64},
        {indexed, QImage::Format_RGB32},
        {photo(70, 70), QImage::Format_Indexed8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.to));
        EXPECT_EQ(converted(c.from, c.to), c.from.convertToFormat(c.to));
    }
}

/// Boxes and words across many bands, as a screen's marks are drawn.
void drawing(QPainter& painter) {
    QColor line(200, 40, 40);
    line.setAlphaF(0.85f);
    painter.setPen(QPen(line, 1));
    painter.drawRect(QRectF(10.5, 7.5, 300, 171));
    painter.fillRect(QRectF(40, 30.25, 80, 41.5), QColor(10, 120, 250, 180));
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(23);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(30, 120), "Open the door 42");
}

TEST_F(PictureWork, PaintingInBandsPaintsWhatOnePainterDoes) {
    QImage whole = photo(341, 199, QImage::Format_RGBX8888);
    QImage banded = whole.copy();
    {
        QPainter painter(&whole);
        drawing(painter);
    }
    std::vector<QRect> bands;
    paintInBands(banded, [&](QPainter& painter, const QRect& band) {
        bands.push_back(band);
        drawing(painter);
    });
    EXPECT_EQ(banded, whole);
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands.front().top(), 0);
    EXPECT_EQ(bands.back().bottom(), 198);
}

std::vector<std::uint8_t> encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image));
    return {out.begin(), out.end()};
}

DecodedImage frameOf(const QImage& image) {
    const QImage rgbx = image.convertToFormat(QImage::Format_RGBX8888);
    DecodedImage out{rgbx.width(), rgbx.height(), static_cast<std::size_t>(rgbx.bytesPerLine()), {}};
    out.pixels.assign(rgbx.constBits(), rgbx.constBits() + rgbx.sizeInBytes());
    return out;
}

// The codec runs on workers beside the window, whose paints Qt may hand to its global pool: none of its work
// may queue there. With the pool's one thread held, each call must end before it is let go.
TEST_F(PictureWork, NoCodecWorkWaitsOnQtsThreadPool) {
    const auto codec = makeQtImageCodec();
    const QImage camera = photo(2400, 1600);
    const auto jpeg = encoded(camera, "jpeg");
    const auto odd = encoded(photo(1601, 1067), "jpeg");
    const auto full = encoded(photo(6000, 4000), "jpeg");
    const auto turned = tandro::platform::test::sideways(jpeg);
    QImage clear = photo(1500, 1000, QImage::Format_ARGB32);
    for (int y = 0; y < clear.height(); ++y)
        for (int x = 0; x < clear.width(); ++x)
            clear.setPixel(x, y, (clear.pixel(x, y) & 0xFFFFFF) | (static_cast<QRgb>(x % 256) << 24));
    const auto png = encoded(clear, "png");
    const DecodedImage screen = frameOf(photo(1920, 1080));
    const std::vector<PictureMark> marks{{{100, 40, 900, 800}, {100, 20, 60, 18}, "1"},
                                         {{1000, 500, 300, 500}, {1000, 480, 60, 18}, "2"}};
    const struct {
        const char* what;
        std::function<bool()> work;
    } cases[] = {
        {"a photo for upload", [&] { return codec->jpeg(jpeg, 1000, 0.85).has_value(); }},
        {"a camera's photo for upload", [&] { return codec->jpeg(full, 2400, 0.85).has_value(); }},
        {"a photo read at a fraction", [&] { return codec->jpeg(jpeg, 1200, 0.85).has_value(); }},
        {"a photo of odd sides", [&] { return codec->jpeg(odd, 1000, 0.85).has_value(); }},
        {"a photo taken sideways",
         [&] {
             const auto out = codec->jpeg(turned, 1000, 0.85);
             return out && out->width == 667 && out->height == 1000;
         }},
        {"a transparent picture as a JPEG", [&] { return codec->jpeg(png, 900, 0.85).has_value(); }},
        {"a PNG", [&] { return codec->png(png, 900).has_value(); }},
        {"a square PNG", [&] { return codec->squarePng(jpeg, 700).has_value(); }},
        {"a decoded picture", [&] { return codec->decoded(png, 1200).has_value(); }},
        {"a decoded JPEG", [&] { return codec->decodedAs(PictureFormat::jpeg, jpeg, 1300).has_value(); }},
        {"a screen as a JPEG", [&] { return codec->jpegFrame(screen, 1920, 1080, 0.8).has_value(); }},
        {"a screen scaled as a JPEG", [&] { return codec->jpegFrame(screen, 1456, 819, 0.8).has_value(); }},
        {"a screen marked",
         [&] {
             return codec->marked(screen, 1920, 1080, marks, {0.9, 0.1, 0.1}).has_value();
         }},
        {"a screen scaled and marked",
         [&] {
             return codec->marked(screen, 1456, 819, marks, {0.9, 0.1, 0.1}).has_value();
         }},
    };
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int limit = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QSemaphore holding, letGo;
        std::atomic<bool> heldToTheEnd{false};
        pool.start([&] {
            holding.release();
            // Let go at the latest after a minute, so that work that does queue there ends, and fails.
            heldToTheEnd = !letGo.tryAcquire(1, 60'000);
        });
        holding.acquire();
        EXPECT_TRUE(c.work());
        letGo.release();
        pool.waitForDone();
        EXPECT_FALSE(heldToTheEnd.load());
    }
    pool.setMaxThreadCount(limit);
}

} // namespace
