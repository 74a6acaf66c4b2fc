// links: tandro_TandroApp tandro_platform_image_qt Qt6::Gui
#include <benchmark/benchmark.h>

#include "TandroApp/products/prepared_photo.hpp"
#include "bench/support/pictures.hpp"
#include "platform/image/qt/qt_image_codec.hpp"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// A frame of a Home scroll (a 1600 by 1000 window filled, a gradient, a picture and a translucent layer
// drawn on it) painted on the main thread while another thread prepares a 6000 by 4000 product photo, as the
// products' photo queue does, at each limit of Qt's global thread pool: 1, 2 and the default (one per core; 0
// below). Qt's raster engine blends large areas on that pool with the painting thread waiting, and Qt's
// smooth scaling runs there too. The frame's median, 95th percentile and longest are counters; "alone" is the
// frame with no photo prepared, at the same limit.

namespace {

using namespace tandro;
using bench::application;
using bench::cameraPhoto;

void paintFrame(QImage& window, const QImage& picture, int step) {
    QPainter p(&window);
    p.fillRect(window.rect(), QColor(242, 243, 247));
    QLinearGradient g(0, 0, 0, 1000);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(236, 246, 255));
    p.fillRect(QRect(270, 60 - step % 40, 800, 900), g);
    p.drawImage(QPoint(300, 200 - step % 40), picture);
    // A translucent layer over the whole window: a blend Qt splits into bands on its pool.
    p.fillRect(window.rect(), QColor(255, 255, 255, 40));
}

void BM_HomeFrameBesidePhoto(benchmark::State& state) {
    (void)application();
    const int limit = static_cast<int>(state.range(0));
    const int photo = static_cast<int>(state.range(1));
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int before = pool.maxThreadCount();
    pool.setMaxThreadCount(limit > 0 ? limit : QThread::idealThreadCount());
    const auto codec = platform::makeQtImageCodec();
    const auto& bytes = cameraPhoto();
    std::atomic<bool> stop{false};
    std::thread worker;
    // 1: the photo prepared as the products do; 2: a decoded picture scaled smoothly, as the codec does
    // with one it could not decode at its size.
    static const QImage decoded = [] {
        QImage image;
        image.loadFromData(cameraPhoto().data(), static_cast<int>(cameraPhoto().size()));
        return image;
    }();
    if (photo == 1)
        worker = std::thread([&] {
            while (!stop.load())
                benchmark::DoNotOptimize(PreparedPhoto::prepare(*codec, bytes));
        });
    else if (photo == 2)
        worker = std::thread([&] {
            while (!stop.load())
                benchmark::DoNotOptimize(
                    decoded.scaled(2400, 1600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        });
    QImage window(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(80, 140, 220, 200));
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        paintFrame(window, picture, ++step);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    stop = true;
    if (worker.joinable())
        worker.join();
    pool.setMaxThreadCount(before);
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["p50_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
        state.counters["max_ms"] = ms.back();
    }
}
BENCHMARK(BM_HomeFrameBesidePhoto)
    ->ArgNames({"pool", "photo"})
    ->ArgsProduct({{1, 2, 0}, {0, 1, 2}})
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
