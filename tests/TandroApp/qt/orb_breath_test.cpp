#include "qt_test_support.hpp"

#include "TandroApp/kit/orb.hpp"
#include "ui/qt/node_view.hpp"
#include "ui/qt/paint_effect.hpp"
#include "ui/qt/view_host.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

using namespace tandro;

namespace {

// The glowing orb breathes between its resting glow and its full one: its glow never drops below the
// resting one (a breath that began before the resting glow was shown would swing from no glow at all).
TEST(OrbOnScreen, BreathesFromItsRestingGlow) {
    qt_test::application();
    ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    qt_test::showFor(window, Orb{28, true}, 120, 120);
    ui::qt::PaintLayer* layer = nullptr;
    for (auto* view : window.findChildren<ui::qt::NodeView*>())
        if (view->paintLayer() && view->paintLayer()->animating())
            layer = view->paintLayer();
    ASSERT_NE(layer, nullptr);
    int least = 255;
    int most = 0;
    QElapsedTimer timer;
    timer.start();
    // Somewhat more than one swing: it passes an end of the swing at least once.
    while (timer.elapsed() < 1100) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const int alpha = layer->shown().shadow.color.alpha();
        least = std::min(least, alpha);
        most = std::max(most, alpha);
    }
    EXPECT_GE(least, static_cast<int>(0.3 * 255) - 2);
    EXPECT_LE(most, static_cast<int>(0.55 * 255) + 2);
    EXPECT_GT(most, least);
}

} // namespace
