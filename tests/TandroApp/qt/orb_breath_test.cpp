// The orb's breath on the renderer: a frame shows in the orb's own square and paints no widget, its glow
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
#include "tests/support/paint_clock.hpp"
#include "ui/core/reduce_motion.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/paint/paint_effect.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>

using namespace tandro;

namespace {

using FrameClock = test::PaintClock;
using Paints = test::WindowPaints;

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

// Home's greeting orb breathes in frames that paint no widget, none of the page around it, and show only in
// its own square (the glow at its largest), drawing its picture and its blurred glow again rather than
// making them anew.
TEST(OrbBreath, AFrameOfHomesOrbShowsInTheOrbsSquareAloneAndPaintsNoWidget) {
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
    // Its first frames, which picture it and blur its glow, and a while with nothing else changing.
    for (int i = 0; i < 20; ++i)
        clock.advance(50);
    const int blurs = orb->paintLayer()->shadowBlurs();
    const int pictures = orb->paintLayer()->picturesTaken();

    // The orb's square: its size with the glow's reach (twice its radius, half the size) on every side, at
    // the breath's largest scale.
    const QRectF body(orb->mapTo(&window, QPoint()), orb->size());
    const double reach = (body.width() / 2 + body.width()) * 1.04 + 2;
    const QRect square =
        QRectF(body.center() - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)).toAlignedRect();
    // The window as shown, with the square blanked out.
    const auto shownAround = [&] {
        QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        const qreal ratio = shown.width() / static_cast<qreal>(window.width());
        QPainter(&shown).fillRect(QRectF(square.topLeft() * ratio, QSizeF(square.size()) * ratio), Qt::black);
        return shown;
    };
    const QImage around = shownAround();
    Paints paints(window);
    QImage last = window.screen()->grabWindow(window.winId()).toImage();
    int frames = 0;
    for (int i = 0; i < 36; ++i) {
        clock.advance(50);
        const QImage now = window.screen()->grabWindow(window.winId()).toImage();
        frames += now != last ? 1 : 0;
        last = now;
    }
    EXPECT_GE(frames, 10) << "it breathes";
    EXPECT_EQ(paints.count, 0) << "painted " << paints.area.x() << "," << paints.area.y() << " "
                               << paints.area.width() << "x" << paints.area.height();
    EXPECT_TRUE(shownAround() == around) << "what is shown beyond the square stays";
    EXPECT_EQ(orb->paintLayer()->shadowBlurs(), blurs) << "the glow is blurred once";
    EXPECT_EQ(orb->paintLayer()->picturesTaken(), pictures) << "the orb is pictured once";

    // On to the next frame: it shows the square as the widgets draw it at that moment, the card under the
    // orb and the words beside it.
    clock.toNextFrame(window);
    const QImage shown =
        window.screen()
            ->grabWindow(window.winId(), square.x(), square.y(), square.width(), square.height())
            .toImage();
    const QImage drawn = window.grab(square).toImage().convertToFormat(shown.format());
    ASSERT_EQ(shown.size(), drawn.size());
    int off = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor a = shown.pixelColor(x, y), b = drawn.pixelColor(x, y);
            off += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                             std::abs(a.blue() - b.blue())}) > 4
                       ? 1
                       : 0;
        }
    EXPECT_EQ(off, 0) << "pixels of the square shown otherwise than drawn";
}

namespace {

// The orb's square as the screen shows it: what Qt painted there last, or a frame drawn in place since.
QImage orbPicture(ui::qt::ViewHost& window) {
    return window.screen()->grabWindow(window.winId(), 0, 0, 200, 200).toImage();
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

// A glowing orb of 40 points in the window's top-left corner, padded 60 points round: its breathing view.
ui::qt::NodeView* showGlowingOrb(ui::qt::ViewHost& window) {
    ui::Node orb = Orb{.size = 40, .glowing = true};
    orb.padding(60);
    qt_test::showFor(window, ui::VStack({.alignment = ui::HAlign::leading}, {orb, ui::Spacer()}), 300, 300);
    return breathing(window);
}

} // namespace

// A glowing orb breathes between its resting glow and its full one: the glow's opacity between 0.3 and 0.55,
// its scale between 1 and 1.04, read at the two ends of its swings.
TEST(OrbBreath, AGlowingOrbBreathesBetweenItsRestingGlowAndItsFullOne) {
    qt_test::application();
    // The orb reacts in a task of its own, on the main queue.
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    FrameClock clock;
    ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    ui::qt::NodeView* view = showGlowingOrb(window);
    ASSERT_NE(view, nullptr);
    double weakest = 1, strongest = 0, smallest = 2, largest = 0;
    for (int i = 0; i < 100; ++i) {
        clock.advance(20);
        const ui::qt::PaintLook look = view->paintLayer()->shown();
        weakest = std::min<double>(weakest, look.shadow.color.alphaF());
        strongest = std::max<double>(strongest, look.shadow.color.alphaF());
        smallest = std::min(smallest, look.scale);
        largest = std::max(largest, look.scale);
    }
    EXPECT_NEAR(weakest, 0.3, 0.01) << "the weak end keeps the resting glow";
    EXPECT_NEAR(strongest, 0.55, 0.01);
    EXPECT_NEAR(smallest, 1, 0.001);
    EXPECT_NEAR(largest, 1.04, 0.001);
}

// A start with reduce motion on shows Home's orb still from its first frame: its resting glow, no swing.
TEST(OrbBreath, AStartWithReduceMotionShowsAStillOrbFromItsFirstFrame) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    FrameClock clock;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto session = demoSession(folder);
    ui::Environment environment;
    environment.reduceMotion = true;
    ui::qt::ViewHost window(environment, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    qt_test::showFor(window, HomeView{session->home, session}, 1100, 860);
    EXPECT_EQ(breathing(window), nullptr) << "no breath";
    ui::qt::NodeView* orb = nullptr;
    for (auto* view : window.findChildren<ui::qt::NodeView*>())
        if (view->paintLayer() && view->paintLayer()->target().shadow.shows())
            orb = view;
    ASSERT_NE(orb, nullptr) << "Home's orb glows";
    EXPECT_FALSE(orb->paintLayer()->animating());
    EXPECT_NEAR(orb->paintLayer()->shown().shadow.color.alphaF(), 0.3, 0.01);
    EXPECT_EQ(orb->paintLayer()->shown().scale, 1);
    const QImage first = window.screen()->grabWindow(window.winId()).toImage();
    for (int i = 0; i < 10; ++i)
        clock.advance(100);
    EXPECT_TRUE(window.screen()->grabWindow(window.winId()).toImage() == first) << "what shows stays";
}

// Reduce motion turned on while the orb breathes takes its scale back to 1 and leaves the glow breathing;
// turned off, the breath goes on with its scale; another appearance leaves it breathing too.
TEST(OrbBreath, ReduceMotionChangedWhileItBreathesKeepsTheGlowBreathing) {
    qt_test::application();
    // The orb reacts in a task of its own, on the main queue.
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    FrameClock clock;
    ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    ui::qt::NodeView* view = showGlowingOrb(window);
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
    // Over two swings: one of them whole, wherever the breath stands.
    for (int i = 0; i < 24; ++i) {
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

// At a first start the desktop's answer on reduce motion comes after Home's orb shows, saying what the start
// read or correcting it: from the first frame on the glow swings between its resting strength and its full
// one, or rests at the resting one when motion is reduced after all.
TEST(OrbBreath, HomesGlowKeepsItsTwoEndsWhenTheDesktopsAnswerComesAfterTheOrbShows) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    struct Case {
        const char* what;
        bool startedWith;
        std::optional<bool> correction;
        bool breathes;
    };
    for (const Case& c :
         {Case{"as the start read", false, std::nullopt, true},
          Case{"not reduced after all", true, false, true}, Case{"reduced after all", false, true, false}}) {
        SCOPED_TRACE(c.what);
        FrameClock clock;
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const auto session = demoSession(folder);
        ui::Environment environment;
        environment.reduceMotion = c.startedWith;
        ui::qt::ViewHost window(environment, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, HomeView{session->home, session}, 1100, 860);
        ui::qt::NodeView* orb = nullptr;
        for (auto* view : window.findChildren<ui::qt::NodeView*>())
            if (view->paintLayer() && view->paintLayer()->target().shadow.shows())
                orb = view;
        ASSERT_NE(orb, nullptr) << "Home's orb glows";
        double weakest = 1, strongest = 0;
        const auto read = [&] {
            const double glow = orb->paintLayer()->shown().shadow.color.alphaF();
            weakest = std::min(weakest, glow);
            strongest = std::max(strongest, glow);
        };
        read();
        clock.advance(100);
        read();
        if (c.correction) {
            window.tree().changeEnvironment([&](ui::Environment& e) {
                e.reduceMotion = *c.correction;
                e.set(ui::reduceMotionCorrected, true);
            });
            window.flushNow();
            clock.advance(0);
            orb = nullptr;
            for (auto* view : window.findChildren<ui::qt::NodeView*>())
                if (view->paintLayer() && view->paintLayer()->target().shadow.shows())
                    orb = view;
            ASSERT_NE(orb, nullptr);
        }
        for (int i = 0; i < 100; ++i) {
            clock.advance(20);
            read();
        }
        EXPECT_NEAR(weakest, 0.3, 0.01) << "the weak end keeps the resting glow";
        EXPECT_NEAR(strongest, c.breathes ? 0.55 : 0.3, 0.01);
        EXPECT_EQ(orb->paintLayer()->animating(), c.breathes);
    }
}
