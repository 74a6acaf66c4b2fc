#include "platform/image/qt/picture_work.hpp"
#include "platform/image/qt/qt_image_codec.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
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
#include <cstring>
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

/// The picture premultiplied in 16 bits a channel. Qt 6.4's own conversion of straight 16-bit pixels also
/// multiplies their alpha by itself; they are premultiplied here by hand.
QImage premultiplied(const QImage& image) {
    if (image.format() != QImage::Format_RGBA64)
        return image.convertToFormat(QImage::Format_RGBA64_Premultiplied);
    QImage out(image.size(), QImage::Format_RGBA64_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const quint16*>(image.constScanLine(y));
        auto* to = reinterpret_cast<quint16*>(out.scanLine(y));
        for (int x = 0; x < image.width() * 4; x += 4) {
            for (int c = 0; c < 3; ++c)
                to[x + c] = static_cast<quint16>(std::lround(in[x + c] * (in[x + 3] / 65535.0)));
            to[x + 3] = in[x + 3];
        }
    }
    return out;
}

/// For each pixel of a side of `to`, the source pixels of a side of `from` it takes and their weights: the
/// exact share of its span each covers when the side shrinks, the two nearest by their centres when it
/// grows.
std::vector<std::vector<std::pair<int, double>>> weightsOf(int from, int to) {
    std::vector<std::vector<std::pair<int, double>>> out(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int d = 0; d < to; ++d) {
        auto& taps = out[static_cast<std::size_t>(d)];
        if (to < from) {
            const int end = std::min(from, static_cast<int>(std::ceil((d + 1) * scale)));
            for (auto i = static_cast<int>(d * scale); i < end; ++i)
                taps.emplace_back(i, (std::min(i + 1.0, (d + 1) * scale) - std::max(double(i), d * scale)) /
                                         scale);
        } else {
            const double centre = std::clamp((d + 0.5) * scale - 0.5, 0.0, from - 1.0);
            const int i = std::min(static_cast<int>(centre), from - 1);
            taps.emplace_back(i, 1 - (centre - i));
            if (i + 1 < from)
                taps.emplace_back(i + 1, centre - i);
        }
    }
    return out;
}

/// The picture at `size`, each pixel the exact mean of the area it covers (or, where a side grows, the
/// exact blend of the two nearest), premultiplied in 16 bits a channel.
QImage exactlyScaled(const QImage& image, QSize size) {
    const QImage from = premultiplied(image);
    const auto xs = weightsOf(from.width(), size.width());
    const auto ys = weightsOf(from.height(), size.height());
    QImage to(size, QImage::Format_RGBA64_Premultiplied);
    std::vector<double> row(static_cast<std::size_t>(from.width()) * 4);
    for (int y = 0; y < size.height(); ++y) {
        std::fill(row.begin(), row.end(), 0.0);
        for (const auto& [j, wy] : ys[static_cast<std::size_t>(y)]) {
            const auto* in = reinterpret_cast<const quint16*>(from.constScanLine(j));
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] += wy * in[i];
        }
        auto* out = reinterpret_cast<quint16*>(to.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                for (const auto& [i, wx] : xs[static_cast<std::size_t>(x)])
                    sum += wx * row[static_cast<std::size_t>(i) * 4 + c];
                out[x * 4 + c] = static_cast<quint16>(std::lround(sum));
            }
    }
    return to;
}

/// A picture of 16 bits a channel, straight, its alpha and colours in ramps of every level.
QImage deepAlpha(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA64);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint16*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            row[x * 4] = static_cast<quint16>(x * 997 % 65536);
            row[x * 4 + 1] = static_cast<quint16>(y * 331 % 65536);
            row[x * 4 + 2] = static_cast<quint16>((x * y * 13) % 65536);
            row[x * 4 + 3] = static_cast<quint16>((x + y) * 211 % 65536);
        }
    }
    return image;
}

/// A row `width` pixels long, black and white by turns a pixel at a time; or, with `inStep`, black where
/// weights rounded to a total of 65,000 over the whole row give a pixel none.
QImage stripes(int width, bool inStep = false) {
    QImage image(width, 1, QImage::Format_RGB32);
    std::int64_t given = 0;
    for (int x = 0; x < width; ++x) {
        const std::int64_t upTo = (std::int64_t{x + 1} * 65000 + width / 2) / width;
        const bool black = inStep ? upTo == given : x % 2 == 0;
        given = upTo;
        image.setPixel(x, 0, black ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    return image;
}

TEST_F(PictureWork, SmoothScalingIsTheExactMeanAndLooksAsQtsDoes) {
    QImage clear(1201, 803, QImage::Format_ARGB32);
    for (int y = 0; y < clear.height(); ++y)
        for (int x = 0; x < clear.width(); ++x)
            clear.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, (x + y) % 256));
    const QImage camera = photo(3000, 2000);
    const QImage grain = photo(900, 600);
    const QImage deep = deepAlpha(601, 403);
    QImage halfBlack(64, 64, QImage::Format_RGBA64);
    halfBlack.fill(QColor(0, 0, 0, 128));
    // Each is within one level of the exact mean. Qt's weights are coarse where a pixel takes hundreds, it
    // blends what grows in steps of 1/256, its own conversion squares a straight 16-bit alpha, and it scales
    // indexed colours otherwise: it is further off, or not compared (none).
    const struct {
        const char* what;
        QImage from;
        QSize to;
        int qt;
    } cases[] = {
        {"a camera photo to the upload's size", camera, {2400, 1600}, 2},
        {"a camera photo to a third", camera, {1000, 667}, 3},
        {"each side by its own ratio", camera, {777, 1333}, 3},
        {"odd sizes", photo(1001, 999), {333, 517}, 3},
        {"to one pixel", grain, {1, 1}, -1},
        {"to one row", grain, {450, 1}, -1},
        {"to one column", grain, {1, 300}, -1},
        {"odd sides", grain, {7, 599}, -1},
        {"a row of one pixel's height", camera.copy(0, 700, 500, 1), {37, 1}, 2},
        {"a column of one pixel's width", camera.copy(700, 0, 1, 500), {1, 37}, 2},
        {"grown", camera.copy(0, 0, 300, 200), {700, 500}, 5},
        {"grown one way and shrunk the other", camera.copy(0, 0, 300, 200), {200, 500}, 3},
        {"with alpha", clear, {577, 311}, 3},
        {"with alpha, premultiplied bytes",
         clear.convertToFormat(QImage::Format_RGBA8888_Premultiplied),
         {577, 311},
         3},
        {"with alpha, grown", clear.copy(0, 0, 200, 150), {577, 311}, 5},
        {"16 bits a channel, premultiplied",
         clear.convertToFormat(QImage::Format_RGBA64_Premultiplied),
         {577, 311},
         2},
        {"16 bits a channel, premultiplied, grown", premultiplied(deep), {1000, 700}, 5},
        {"16 bits a channel, premultiplied, shrunk", premultiplied(deep), {250, 300}, 2},
        {"16 bits a channel, straight", deep, {300, 200}, -1},
        {"16 bits a channel, straight, grown", deep, {1300, 900}, -1},
        {"16 bits a channel, straight, half black", halfBlack, {32, 32}, -1},
        {"16 bits a channel, opaque", deep.convertToFormat(QImage::Format_RGBX64), {211, 150}, 2},
        {"16 bits of grey", grain.convertToFormat(QImage::Format_Grayscale16), {300, 199}, 2},
        {"grey", camera.convertToFormat(QImage::Format_Grayscale8), {577, 311}, 2},
        {"grey, grown", grain.convertToFormat(QImage::Format_Grayscale8), {1000, 999}, 5},
        {"a screen's RGBX bytes", camera.convertToFormat(QImage::Format_RGBX8888), {1280, 853}, 2},
        {"a screen to half its size", photo(2560, 1440, QImage::Format_RGBX8888), {1280, 720}, 2},
        {"wider than the weights' unit, by far", photo(70001, 3), {97, 2}, -1},
        {"wider than the weights' unit, a little", photo(70001, 3), {40000, 2}, -1},
        {"indexed colours", grain.convertToFormat(QImage::Format_Indexed8), {301, 207}, -1},
        // Sides longer than the paired multiply's weights take, with nothing between the pixels to hide an
        // error in.
        {"one-pixel stripes, 130,000 to one", stripes(130000), {1, 1}, -1},
        {"one-pixel stripes, 130,000 to three", stripes(130000), {3, 1}, -1},
        {"one-pixel stripes, 1,000,001 to a hundred", stripes(1000001), {100, 1}, -1},
        {"one-pixel stripes, 80,000 to three", stripes(80000), {3, 1}, -1},
        {"stripes in step with weights rounded to a total", stripes(72000, true), {1, 1}, -1},
        {"stripes in step, 16 bits a channel",
         stripes(72000, true).convertToFormat(QImage::Format_RGBA64_Premultiplied),
         {1, 1},
         -1},
        {"one-pixel stripes, grey", stripes(130000).convertToFormat(QImage::Format_Grayscale8), {3, 1}, -1},
        {"one-pixel stripes down a column", stripes(130000).transformed(QTransform().rotate(90)), {1, 3}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage ours = smoothScaled(c.from, c.to);
        ASSERT_EQ(ours.size(), c.to);
        EXPECT_EQ(ours.hasAlphaChannel(), c.from.hasAlphaChannel());
        const auto [most, mean] = difference(ours, exactlyScaled(c.from, c.to));
        EXPECT_LE(most, 1);
        EXPECT_LT(mean, 0.5);
        if (c.qt >= 0) {
            const auto [fromQts, meanFromQts] =
                difference(ours, c.from.scaled(c.to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            EXPECT_LE(fromQts, c.qt);
            EXPECT_LT(meanFromQts, 0.7);
        }
    }
    // Half alpha stays half, its black black.
    const QImage half = smoothScaled(halfBlack, {32, 32});
    EXPECT_EQ(half.pixelColor(5, 5).alpha(), 128);
    EXPECT_EQ(half.pixelColor(5, 5).red(), 0);
    EXPECT_TRUE(smoothScaled(camera, {0, 10}).isNull());
    EXPECT_TRUE(smoothScaled(QImage(), {10, 10}).isNull());
}

// A picture made a band of rows at a time as it is scaled comes out as the whole picture scaled, each row
// asked for once, in order, and no more rows held at once than the window.
TEST_F(PictureWork, ScalingFromRowsMadeABandAtATimeIsScalingTheWhole) {
    const QImage camera = photo(1501, 997);
    for (const QSize to : {QSize(300, 199), QSize(1501, 997), QSize(2000, 1400), QSize(40, 900)}) {
        SCOPED_TRACE(std::to_string(to.width()) + "x" + std::to_string(to.height()));
        int next = 0, most = 0;
        const QImage scaled = smoothScaledRows(
            camera.size(), QImage::Format_RGB32,
            [&](int first, QImage& band) {
                EXPECT_EQ(first, next);
                next = first + band.height();
                most = std::max(most, band.height());
                for (int r = 0; r < band.height(); ++r)
                    std::memcpy(band.scanLine(r), camera.constScanLine(first + r),
                                static_cast<std::size_t>(camera.bytesPerLine()));
                return true;
            },
            to);
        EXPECT_EQ(next, camera.height());
        EXPECT_LE(most, smoothScaledWindow(camera.height(), to.height()));
        EXPECT_EQ(scaled, smoothScaled(camera, to));
    }
    // A band that cannot be made is no picture.
    EXPECT_TRUE(
        smoothScaledRows(camera.size(), QImage::Format_RGB32, [](int, QImage&) { return false; }, {300, 199})
            .isNull());
}

QImage inSpace(QImage image, QColorSpace::NamedColorSpace space) {
    image.setColorSpace(space);
    return image;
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
        {photo(5000, 30), QImage::Format_Grayscale8},
        {inSpace(photo(5000, 30), QColorSpace::AdobeRgb), QImage::Format_Grayscale8},
        {inSpace(photo(5000, 30), QColorSpace::DisplayP3), QImage::Format_Grayscale16},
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
