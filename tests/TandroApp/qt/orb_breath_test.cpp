// The orb's breath on the renderer: a frame repaints the orb's own rectangle and nothing else, its glow
// blurred once; and reduce motion, changed while it breathes, neither stops nor restarts the glow.
#include "TandroApp/home/home_view.hpp"
#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/settings/settings_store.hpp"
#include "tests/TandroApp/qt/qt_test_support.hpp"
#include "ui/qt/node_view.hpp"
#include "ui/qt/paint_effect.hpp"
#include "ui/qt/view_host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace tandro;

namespace {

// The frames' clock, moved by the test: the breath goes on only as far as it is told.
struct FrameClock {
    FrameClock() {
        ui::qt::PaintLayer::useClock([this] { return ms; });
    }
    ~FrameClock() { ui::qt::PaintLayer::useClock({}); }
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;
    // Moves the clock on and lets the frame that falls due be drawn.
    void advance(qint64 by) {
        ms += by;
        ui::qt::PaintLayer::clockMoved();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    qint64 ms = 1'000'000;
};

// Every paint of a widget of one window, as the window's rectangles.
struct Paints : QObject {
    explicit Paints(QWidget& window) : window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~Paints() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == &window_) {
                const QRect r = static_cast<QPaintEvent*>(event)->region().boundingRect();
                area |= r.translated(w->mapTo(&window_, QPoint()));
                ++count;
            }
        return QObject::eventFilter(watched, event);
    }
    QRect area;
    int count = 0;

private:
    QWidget& window_;
};

// The widget of the breathing orb in a window.
ui::qt::NodeView* breathing(QWidget& window) {
    for (auto* view : window.findChildren<ui::qt::NodeView*>())
        if (view->paintLayer() && view->paintLayer()->repeating())
            return view;
    return nullptr;
}

std::shared_ptr<SessionModel> demoSession(const QTemporaryDir& folder) {
    AppEnvironment environment;
    environment.isDev = true;
    const std::filesystem::path config = folder.path().toStdString();
    return Launch::session(
        environment, {"tandro", "-TandroLaunch", "demo"}, SettingsStore::inMemory(),
        LaunchServices{nullptr, std::make_shared<FakeHttpTransport>(), config, config / "cache", {}, {}});
}

} // namespace

// Home's greeting orb breathes in frames that repaint its own square (the glow at its largest) and no other
// part of the page, drawing its picture and its blurred glow again rather than making them anew.
TEST(OrbBreath, AFrameOfHomesOrbRepaintsTheOrbsSquareAlone) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    FrameClock clock;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto session = demoSession(folder);
    ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    qt_test::showFor(window, HomeView{session->home, session}, 1100, 860);
    ui::qt::NodeView* orb = breathing(window);
    ASSERT_NE(orb, nullptr) << "Home's orb breathes";
    // Its first frames, which picture it and blur its glow.
    for (int i = 0; i < 10; ++i)
        clock.advance(50);
    const int blurs = orb->paintLayer()->shadowBlurs();
    const int pictures = orb->paintLayer()->picturesTaken();

    Paints paints(window);
    int frames = 0;
    for (int i = 0; i < 36; ++i) {
        const int before = paints.count;
        clock.advance(50);
        frames += paints.count > before ? 1 : 0;
    }
    EXPECT_GE(frames, 10) << "it breathes";
    // The orb's square: its size with the glow's reach (twice its radius, half the size) on every side, at
    // the breath's largest scale.
    const QRectF body(orb->mapTo(&window, QPoint()), orb->size());
    const double reach = (body.width() / 2 + body.width()) * 1.04 + 2;
    const QRect square =
        QRectF(body.center() - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)).toAlignedRect();
    EXPECT_TRUE(square.contains(paints.area))
        << "painted " << paints.area.x() << "," << paints.area.y() << " " << paints.area.width() << "x"
        << paints.area.height() << " beyond " << square.x() << "," << square.y() << " " << square.width()
        << "x" << square.height();
    EXPECT_EQ(orb->paintLayer()->shadowBlurs(), blurs) << "the glow is blurred once";
    EXPECT_EQ(orb->paintLayer()->picturesTaken(), pictures) << "the orb is pictured once";
}

namespace {

// The orb's square as the window draws it.
QImage orbPicture(ui::qt::ViewHost& window) {
    return window.grab(QRect(0, 0, 200, 200)).toImage();
}

// How many pixels of two pictures differ.
int differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// Whether the glow changes over a second of the breath: a picture every 150 ms, each beside the first.
bool glowChangesOverASecond(FrameClock& clock, ui::qt::ViewHost& window) {
    const QImage first = orbPicture(window);
    for (int i = 0; i < 7; ++i) {
        clock.advance(150);
        if (differing(first, orbPicture(window)) > 20)
            return true;
    }
    return false;
}

} // namespace

// Reduce motion turned on while the orb breathes takes its scale back to 1 and leaves the glow breathing;
// turned off, the breath goes on with its scale; another appearance leaves it breathing too.
TEST(OrbBreath, ReduceMotionChangedWhileItBreathesKeepsTheGlowBreathing) {
    qt_test::application();
    FrameClock clock;
    ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    ui::Node orb = Orb{.size = 40, .glowing = true};
    orb.padding(60);
    qt_test::showFor(window, ui::VStack({.alignment = ui::HAlign::leading}, {orb, ui::Spacer()}), 300, 300);
    ui::qt::NodeView* view = breathing(window);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(glowChangesOverASecond(clock, window)) << "it breathes";

    const auto reduce = [&](bool on) {
        window.tree().changeEnvironment([on](ui::Environment& e) { e.reduceMotion = on; });
        window.flushNow();
        clock.advance(0);
    };
    reduce(true);
    ASSERT_EQ(breathing(window), view);
    EXPECT_TRUE(view->paintLayer()->animating());
    EXPECT_EQ(view->paintLayer()->target().scale, 1);
    EXPECT_EQ(view->paintLayer()->shown().scale, 1) << "no scale while motion is reduced";
    EXPECT_TRUE(glowChangesOverASecond(clock, window)) << "the glow breathes on with reduce motion on";
    for (int i = 0; i < 4; ++i) {
        clock.advance(110);
        EXPECT_EQ(view->paintLayer()->shown().scale, 1);
    }

    reduce(false);
    EXPECT_TRUE(view->paintLayer()->animating());
    EXPECT_EQ(view->paintLayer()->target().scale, 1.04);
    EXPECT_TRUE(glowChangesOverASecond(clock, window)) << "and after it is turned off";
    double low = 2, high = 0;
    for (int i = 0; i < 12; ++i) {
        clock.advance(75);
        low = std::min(low, view->paintLayer()->shown().scale);
        high = std::max(high, view->paintLayer()->shown().scale);
    }
    EXPECT_LT(low, 1.01);
    EXPECT_GT(high, 1.03) << "the scale breathes again";

    // Another appearance changes the glow's colour and keeps it breathing.
    window.setColorScheme(ui::ColorScheme::dark);
    window.flushNow();
    clock.advance(0);
    EXPECT_TRUE(view->paintLayer()->animating());
    EXPECT_TRUE(glowChangesOverASecond(clock, window)) << "in the other appearance";
}
