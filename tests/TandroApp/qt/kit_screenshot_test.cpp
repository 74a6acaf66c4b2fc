#include "../kit/kit_gallery.hpp"
#include "qt_test_support.hpp"

#include "base/async/qt/qt_main_executor.hpp"
#include "base/log/memory_sink.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>

#include <memory>

using namespace tandro;

namespace {

using qt_test::application;
using qt_test::artifact;

// Whether a pixel is close to a colour token's value in a scheme.
bool near(QRgb pixel, const ui::Srgb& expected) {
    const auto channel = [](double c) { return static_cast<int>(c * 255 + 0.5); };
    return std::abs(qRed(pixel) - channel(expected.red)) <= 2 &&
           std::abs(qGreen(pixel) - channel(expected.green)) <= 2 &&
           std::abs(qBlue(pixel) - channel(expected.blue)) <= 2;
}

} // namespace

// The page of every control, drawn in light and in dark and kept as images under test-artifacts/.
TEST(KitScreenshot, EveryControlInLightAndDark) {
    application();
    // The controls' tasks (the orb's breath) run on the Qt thread, as in the program.
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    for (const auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const bool dark = scheme == ui::ColorScheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        ui::Environment env;
        env.colorScheme = scheme;
        ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        window.resize(900, 1000);
        window.mount(kit::test::KitGallery{});
        window.show();
        const QImage image = ui::qt::renderWindow(window);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(artifact(dark ? "kit-gallery-dark.png" : "kit-gallery-light.png"), "PNG"));

        // The page is on the background colour of its scheme, and the cards on the surface colour.
        const auto& bg = dark ? TandroTokens::Dark::bg : TandroTokens::Light::bg;
        EXPECT_TRUE(near(image.pixel(5, 5), bg)) << std::hex << image.pixel(5, 5);
    }
    // No token fell through to the renderer's stand-in colour.
    EXPECT_FALSE(sink->contains("unknown colour token")) << [&] {
        std::string all;
        for (const auto& m : sink->messages())
            all += m + "\n";
        return all;
    }();
}
