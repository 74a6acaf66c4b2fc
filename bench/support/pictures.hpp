#pragma once

// What the benchmarks of pictures share: a camera photo and a Qt application that needs no screen.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace tandro::bench {

inline std::vector<std::uint8_t> jpegOf(const QImage& image, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return {out.begin(), out.end()};
}

/// A photo-like picture: a gradient with some grain, so the JPEG is not trivially small.
inline const std::vector<std::uint8_t>& cameraPhoto() {
    static const std::vector<std::uint8_t> bytes = [] {
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0, QColor(40, 90, 50));
        gradient.setColorAt(0.5, QColor(200, 180, 90));
        gradient.setColorAt(1, QColor(120, 30, 40));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        QRandomGenerator grain(7);
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3) {
                QRgb p = image.pixel(x, y);
                const int d = static_cast<int>(grain.bounded(24)) - 12;
                image.setPixel(x, y,
                               qRgb(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255),
                                    std::clamp(qBlue(p) + d, 0, 255)));
            }
        return jpegOf(image, 92);
    }();
    return bytes;
}

/// A camera-like picture in `format`: a gradient with grain on every third pixel.
inline QImage grainyPicture(int width, int height, QImage::Format format) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(40, 90, 50));
    gradient.setColorAt(1, QColor(200, 180, 90));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QRandomGenerator grain(11);
    for (int y = 0; y < height; ++y)
        for (int x = y % 3; x < width; x += 3)
            image.setPixel(x, y, qRgb(grain.bounded(256), grain.bounded(256), grain.bounded(256)));
    return image.convertToFormat(format);
}

/// The benchmark's loop run where Qt's smooth scaling, conversions and paints run on the calling thread
/// alone: on a thread of Qt's global pool, which hands none of its work to the pool's other threads. This is
/// Qt's own path on one thread, the baseline of the program's picture work.
inline void onQtsOneThread(benchmark::State& state, const std::function<void()>& work) {
    QThreadPool::globalInstance()->start([&] {
        for (auto _ : state)
            work();
    });
    QThreadPool::globalInstance()->waitForDone();
}

inline QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Pictures need no screen: run where there is no display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* app = new QGuiApplication(argc, argv);
    return *app;
}

} // namespace tandro::bench
