// What draws opacity, scale, blend and shadow: one graphics effect per branch, with the looks inside it
// drawn by it; a breath that blurs its shadow once; and the desktop's reduce motion taking a breath's scale.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QFontDatabase>
#include <QGraphicsEffect>
#include <QImage>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/paint_clock.hpp"
#include "tests/support/qt_settle.hpp"
#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/paint/paint_effect.hpp"
#include "ui/qt/windows/app_windows.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                  int transposed = 0);

namespace tandro::ui::qt {
namespace {

using testing::settle;

// Qt's warnings while it lives.
struct QtWarnings {
    QtWarnings() {
        seen().clear();
        previous_ =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                // The offscreen platform's own remarks on what it cannot do are not the renderer's.
                if (type != QtDebugMsg && type != QtInfoMsg &&
                    !text.contains(QStringLiteral("This plugin does not")))
                    seen().push_back(text.toStdString());
            });
    }
    ~QtWarnings() { qInstallMessageHandler(previous_); }
    static std::vector<std::string>& seen() {
        static std::vector<std::string> lines;
        return lines;
    }

private:
    QtMessageHandler previous_;
};

std::unique_ptr<ViewHost> show(Node root, QSize size = {240, 200}) {
    testing::app();
    auto host = std::make_unique<ViewHost>(Environment{}, testing::testLogger());
    host->resize(size);
    host->show();
    host->mount(std::move(root));
    settle(*host);
    return host;
}

// Breathes like the assistant's orb: on appearing it swings its scale and glow for ever, unless reduce
// motion is on; the scale reads reduce motion at every build.
struct Breathing {
    Node body(Context& c) const {
        const auto pulse = c.state<bool>("pulse", false);
        const bool reduce = c.env().reduceMotion;
        Node orb = ColorFill(Color::black()).frame(28, 28);
        orb.shadow(Color::black().withOpacity(*pulse ? 0.55 : 0.3), 14)
            .scale(*pulse && !reduce ? 1.04 : 1)
            .blendMode(BlendMode::multiply)
            .testId("orb");
        if (*pulse)
            orb.animation(Animation::easeInOut(0.9).repeatingForever(true), *pulse);
        orb.onAppear([pulse, reduce] { pulse.set(!reduce); });
        return VStack({std::move(orb)}).padding(30);
    }
};

PaintLayer* layerOf(NodeView* view) {
    return view ? view->paintLayer() : nullptr;
}

TEST(PaintLayers, NestedLooksAreDrawnByTheOutermostEffectAloneAndWithoutWarnings) {
    QtWarnings warnings;
    Node lighter = ColorFill(Color::white()).frame(20, 20);
    lighter.blendMode(BlendMode::plusLighter).testId("lighter");
    Node half = ColorFill(Color::black()).frame(10, 10);
    half.opacity(0.5).testId("half");
    Node outer = ZStack({ColorFill(Color::black()).frame(40, 40), std::move(lighter), std::move(half)});
    outer.scale(1.5).shadow(Color::black().withOpacity(0.4), 4).testId("outer");
    // Room around it for what the scale adds: a widget draws inside its parent.
    auto host = show(ZStack({ColorFill(Color::clear()).frame(200, 160), std::move(outer)}));

    NodeView* outerView = host->findTestId("outer");
    NodeView* lighterView = host->findTestId("lighter");
    NodeView* halfView = host->findTestId("half");
    ASSERT_TRUE(outerView && lighterView && halfView);
    EXPECT_NE(qobject_cast<PaintEffect*>(outerView->graphicsEffect()), nullptr);
    EXPECT_EQ(lighterView->graphicsEffect(), nullptr) << "no effect inside another's source";
    EXPECT_EQ(halfView->graphicsEffect(), nullptr);
    EXPECT_EQ(layerOf(lighterView)->role(), PaintLayer::Role::inner);
    EXPECT_EQ(layerOf(halfView)->role(), PaintLayer::Role::inner);

    const QImage picture = host->grab().toImage();
    const QPoint centre = outerView->mapTo(host.get(), outerView->rect().center());
    // Half black over the white of the lighter square, which adds white to the black fill.
    const QColor mid = picture.pixelColor(centre);
    EXPECT_NEAR(mid.red(), 128, 24);
    // The lighter square, scaled with the rest: 7 points from the centre lands 10.5 from it.
    EXPECT_EQ(picture.pixelColor(centre + QPoint(10, 0)), QColor(Qt::white));
    // The black fill, scaled past its own edge.
    EXPECT_EQ(picture.pixelColor(centre + QPoint(26, 0)), QColor(Qt::black));
    EXPECT_TRUE(warnings.seen().empty()) << warnings.seen().front();

    // The outer look goes: the inner ones get effects of their own, still one per branch.
    struct Toggle {
        Node body(Context& c) const {
            auto on = c.state<bool>("on", true);
            Node a = ColorFill(Color::white()).frame(20, 20);
            a.blendMode(BlendMode::plusLighter).testId("a");
            Node b = ColorFill(Color::black()).frame(10, 10);
            b.opacity(0.5).testId("b");
            Node group = VStack({std::move(a), std::move(b)});
            group.scale(on.get() ? 1.5 : 1).testId("group");
            Node flip = Text("Flip");
            flip.onTap([on] { on.set(!on.get()); }).testId("flip");
            return VStack({std::move(group), std::move(flip)});
        }
    };
    auto second = show(Node(Toggle{}));
    EXPECT_NE(second->findTestId("group")->graphicsEffect(), nullptr);
    EXPECT_EQ(second->findTestId("a")->graphicsEffect(), nullptr);
    second->findTestId("flip")->tap();
    settle(*second);
    EXPECT_EQ(second->findTestId("group")->graphicsEffect(), nullptr);
    EXPECT_NE(qobject_cast<PaintEffect*>(second->findTestId("a")->graphicsEffect()), nullptr);
    EXPECT_NE(qobject_cast<PaintEffect*>(second->findTestId("b")->graphicsEffect()), nullptr);
    second->grab();
    EXPECT_TRUE(warnings.seen().empty()) << warnings.seen().front();
}

TEST(PaintLayers, ABreathBlursItsShadowOnceAndDrawsItsPictureAgain) {
    QtWarnings warnings;
    auto host = show(Node(Breathing{}));
    PaintLayer* layer = layerOf(host->findTestId("orb"));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->animating());
    EXPECT_EQ(layer->role(), PaintLayer::Role::host);
    EXPECT_EQ(layer->target().scale, 1.04);
    NodeView* orb = host->findTestId("orb");
    ASSERT_TRUE(orb->isVisible()) << orb->width() << "x" << orb->height();
    for (int i = 0; i < 5; ++i)
        orb->window()->grab();
    EXPECT_LE(layer->shadowBlurs(), 1);
    EXPECT_EQ(layer->picturesTaken(), 1) << "a breath draws the same picture again";
    EXPECT_TRUE(warnings.seen().empty()) << warnings.seen().front();
}

// A glow like the orb's: a round shadow around a circle whose rim blends in, in a row only a little taller
// than it.
struct Glowing {
    Node body(Context&) const {
        Node rim(circle().strokeBorder(Color::white(), 2));
        rim.blendMode(BlendMode::plusLighter);
        Node orb(circle().fill(Color(role::accentFill)));
        orb.overlay(rim).frame(36, 36);
        orb.shadow(Color(role::accentFill).withOpacity(0.55), 18).testId("orb");
        Node row = HStack({.alignment = VAlign::top, .spacing = 12}, {std::move(orb), Text("Searching")});
        row.padding(Edge::horizontal, 8).frame(FrameSpec{.height = 50});
        return VStack({std::move(row), Spacer()}).padding(80);
    }
};

// Glows side by side in a row, each reaching past the row over the others' places.
struct Glows {
    Node body(Context&) const {
        std::vector<Node> orbs;
        for (int i = 0; i < 4; ++i) {
            Node orb(circle().fill(Color(role::accentFill)));
            orb.frame(28, 28)
                .shadow(Color(role::accentFill).withOpacity(0.55), 14)
                .testId("orb-" + std::to_string(i));
            orbs.push_back(std::move(orb));
        }
        Node row = HStack({.alignment = VAlign::center, .spacing = 6}, std::move(orbs));
        row.frame(FrameSpec{.height = 30});
        return VStack({std::move(row), Spacer()}).padding(40);
    }
};

// Still glows are drawn once shown and then left alone: the reach views that draw past the row lie over
// one another's glows, and none has the others drawn again, nor takes the place over the row from them.
TEST(PaintLayers, StillGlowsSideBySideSettle) {
    auto host = show(Node(Glows{}), {320, 200});
    ASSERT_TRUE(tandro::test::settle(std::chrono::seconds(5)));
    NodeView* orb = host->findTestId("orb-1");
    ASSERT_NE(orb, nullptr);
    const int taken = layerOf(orb)->picturesTaken();
    ASSERT_TRUE(tandro::test::settle(std::chrono::seconds(5)));
    EXPECT_EQ(layerOf(orb)->picturesTaken(), taken);
}

// The glow reaches as far on every side: not cut along the frame of its view or of what holds it.
TEST(PaintLayers, AShadowIsDrawnOutsideItsViewsFrameAsFarAsItsRadius) {
    QtWarnings warnings;
    auto host = show(Node(Glowing{}), {320, 320});
    NodeView* orb = host->findTestId("orb");
    ASSERT_NE(orb, nullptr);
    const QRect frame(orb->mapTo(host.get(), QPoint()), orb->size());
    // As the window's backing store holds it, where Qt clips each widget to what holds it.
    for (int i = 0; i < 5; ++i) {
        host->repaint();
        QCoreApplication::processEvents();
    }
    const QImage picture = host->screen()->grabWindow(host->winId()).toImage();
    ASSERT_FALSE(picture.isNull());
    const qreal ratio = picture.width() / static_cast<qreal>(host->width());
    const auto shade = [&](QPoint p) {
        return 255 - picture.pixelColor((QPointF(p) * ratio).toPoint()).red();
    };
    const int blank = shade({2, 2});
    const QPoint centre = frame.center();
    for (const int d : {4, 12}) {
        SCOPED_TRACE(d);
        const int above = shade({centre.x(), frame.top() - d});
        const int below = shade({centre.x(), frame.bottom() + d});
        const int left = shade({frame.left() - d, centre.y()});
        EXPECT_GT(below, blank) << "the glow shows beyond the frame";
        EXPECT_NEAR(above, below, 6);
        EXPECT_NEAR(left, below, 6);
    }
    EXPECT_EQ(layerOf(orb)->shadowBlurs(), 1) << "the shadow is blurred once, wherever it is drawn";
    EXPECT_TRUE(warnings.seen().empty()) << warnings.seen().front();
}

// A body grown by its scale in a stack only as large as its resting size.
struct Grown {
    Node body(Context&) const {
        Node orb = ColorFill(Color::black()).frame(40, 40);
        orb.scale(1.5).testId("orb");
        return VStack({std::move(orb)}).padding(40);
    }
};

// A look reaches as far as it goes: the grown body shows past its view's frame and what holds it, on every
// side alike.
TEST(PaintLayers, AGrownBodyIsDrawnPastWhatHoldsItOnEverySide) {
    QtWarnings warnings;
    auto host = show(Node(Grown{}), {200, 200});
    NodeView* orb = host->findTestId("orb");
    ASSERT_NE(orb, nullptr);
    ASSERT_EQ(orb->parentWidget()->size(), orb->size()) << "what holds it is as large as it is";
    const QRect frame(orb->mapTo(host.get(), QPoint()), orb->size());
    for (int i = 0; i < 3; ++i) {
        host->repaint();
        QCoreApplication::processEvents();
    }
    const QImage picture = host->screen()->grabWindow(host->winId()).toImage();
    ASSERT_FALSE(picture.isNull());
    const qreal ratio = picture.width() / static_cast<qreal>(host->width());
    const auto dark = [&](QPoint p) {
        return picture.pixelColor((QPointF(p) * ratio).toPoint()).lightness() < 60;
    };
    const QPoint centre = frame.center();
    EXPECT_TRUE(dark({centre.x(), frame.top() - 6})) << "above";
    EXPECT_TRUE(dark({frame.left() - 6, centre.y()})) << "left";
    EXPECT_TRUE(dark({centre.x(), frame.bottom() + 6})) << "below";
    EXPECT_TRUE(dark({frame.right() + 6, centre.y()})) << "right";
    EXPECT_FALSE(dark({centre.x(), frame.top() - 14})) << "no further than its scale";
    EXPECT_TRUE(warnings.seen().empty()) << warnings.seen().front();
}

// Reduce motion reaches every window: a breath under way keeps its glow and loses its scale, and one that
// starts later does not breathe.
TEST(PaintLayers, TheDesktopsReduceMotionTakesABreathsScaleAndStartsNoOther) {
    testing::app();
    App app;
    app.name = "Shop";
    WindowScene main;
    main.id = "main";
    main.title = "Shop";
    main.defaultSize = Size{400, 300};
    main.opensAtLaunch = true;
    main.content = [] { return Node(Breathing{}); };
    app.windows.push_back(main);
    SceneRuntime scenes(app, Environment{});
    AppearanceMonitor appearance(AppearanceSetting::light);
    AppWindows windows(scenes, appearance, AppWindows::Options{testing::testLogger(), {}, {}, {}});
    scenes.launch();
    ViewHost* host = windows.host("main");
    ASSERT_NE(host, nullptr);
    settle(*host);
    PaintLayer* layer = layerOf(host->findTestId("orb"));
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->animating());

    windows.changeEnvironment([](Environment& e) { e.reduceMotion = true; });
    settle(*host);
    EXPECT_TRUE(layer->animating()) << "the glow breathes on";
    EXPECT_EQ(layer->target().scale, 1);
    EXPECT_EQ(layer->shown().scale, 1) << "the scale goes at once";
    EXPECT_TRUE(scenes.window("main")->tree->environment().reduceMotion);

    // A window opened later reads it too: its orb does not start breathing.
    scenes.close("main");
    scenes.open("main");
    windows.sync();
    ViewHost* again = windows.host("main");
    ASSERT_NE(again, nullptr);
    settle(*again);
    PaintLayer* still = layerOf(again->findTestId("orb"));
    ASSERT_NE(still, nullptr);
    EXPECT_FALSE(still->animating());
    EXPECT_EQ(still->target().scale, 1);
}

// The largest difference of a channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            most = std::max({most, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                             std::abs(p.blue() - q.blue())});
        }
    return most;
}

// The orb's glow through a breath, at 1x and 2x: scaled once for each of a few sizes, it looks as the glow
// scaled anew at each frame does, wherever the breath is.
TEST(PaintLayers, ABreathsShadowIsScaledForAFewSizesAndLooksAsScaledAtEachFrame) {
    testing::app();
    constexpr int side = 88, blur = 88, whole = side + 2 * blur;
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage shape(QSize(whole, whole) * ratio, QImage::Format_ARGB32_Premultiplied);
        shape.fill(0);
        {
            QPainter p(&shape);
            p.scale(ratio, ratio);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(40, 90, 220));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(blur, blur, side, side));
        }
        QImage glow(shape.size(), QImage::Format_ARGB32_Premultiplied);
        glow.fill(0);
        {
            QPainter p(&glow);
            qt_blurImage(&p, shape, blur * ratio, false, false);
        }
        glow.setDevicePixelRatio(ratio);
        std::vector<QImage> sized;
        const QRectF at(20, 20, whole, whole);
        for (double scale = 1; scale <= 1.04; scale += 0.0025) {
            SCOPED_TRACE(scale);
            const auto draw = [&](bool kept) {
                QImage out(QSize(whole + 40, whole + 40) * ratio, QImage::Format_ARGB32_Premultiplied);
                out.setDevicePixelRatio(ratio);
                out.fill(Qt::white);
                QPainter p(&out);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.setOpacity(0.55);
                p.translate(at.center());
                p.scale(scale, scale);
                p.translate(-at.center());
                if (kept)
                    drawBlurred(p, glow, at, blur, sized);
                else
                    p.drawImage(at, glow);
                return out;
            };
            // Within a few levels of 255, about what the glow changes by from one frame of the breath to the
            // next.
            EXPECT_LE(largestDifference(draw(true), draw(false)), 4);
        }
        EXPECT_LE(sized.size(), 3U) << "a breath draws only a few sizes";
    }
}

// Words that change when tapped, alone: the views around them are not built again.
struct ChangingWords {
    Node body(Context& c) const {
        const auto words = c.state<std::string>("words", "Before");
        Node text = Text(*words);
        text.onTap([words] { words.set("After, and longer"); }).testId("words");
        return text;
    }
};

// A breathing glow over words beside it, in a page that scrolls.
struct BreathBeside {
    Node body(Context& c) const {
        const auto pulse = c.state<bool>("pulse", false);
        Node orb(circle().fill(Color(role::accentFill)));
        orb.frame(36, 36)
            .shadow(Color(role::accentFill).withOpacity(*pulse ? 0.55 : 0.3), 18)
            .scale(*pulse ? 1.04 : 1)
            .testId("orb");
        if (*pulse)
            orb.animation(Animation::easeInOut(0.9).repeatingForever(true), *pulse);
        orb.onAppear([pulse] { pulse.set(true); });
        Node words = Node(ChangingWords{});
        words.frame(FrameSpec{.width = 160, .alignment = Alignment::leading()});
        Node row = HStack({.alignment = VAlign::center, .spacing = 6}, {std::move(orb), std::move(words)});
        row.padding(60);
        return ScrollView(VStack({.alignment = HAlign::leading},
                                 {std::move(row), Spacer().frame(FrameSpec{.height = 600})}));
    }
};

// A breath beside words, shown on the test's clock.
struct BreathShown {
    QtWarnings warnings;
    tandro::test::PaintClock clock;
    std::unique_ptr<ViewHost> host = show(Node(BreathBeside{}), {320, 300});
    NodeView* orb = host->findTestId("orb");

    void framesFor(qint64 ms) {
        for (const qint64 until = clock.ms + ms; clock.ms < until;)
            clock.toNextFrame(*host);
    }
};

// Text drawn with subpixel antialiasing, as on an LCD set so (fontconfig's rgb order, its default filter and
// slight hinting: KDE's default, which Qt follows): made fontconfig's rules and Qt's fonts looked up again,
// until it goes.
struct SubpixelText {
    SubpixelText() = default;
    SubpixelText(const SubpixelText&) = delete;
    SubpixelText& operator=(const SubpixelText&) = delete;
    ~SubpixelText() {
        if (!before_)
            return;
        FcConfigSetCurrent(before_);
        FcConfigDestroy(before_);
        lookUpAgain();
    }
    void turnOn() {
        if (before_)
            return;
        before_ = FcConfigReference(nullptr);
        FcConfig* config = FcInitLoadConfigAndFonts();
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><match target="font">
  <edit name="rgba" mode="assign"><const>rgb</const></edit>
  <edit name="lcdfilter" mode="assign"><const>lcddefault</const></edit>
  <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
</match></fontconfig>)"),
                                       FcTrue);
        FcConfigSetCurrent(config);
        FcConfigDestroy(config);
        lookUpAgain();
    }

private:
    // Qt looks its fonts up again when its own font list changes: a font file of the system's added and
    // taken away.
    static void lookUpAgain() {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            QFontDatabase::removeApplicationFont(
                QFontDatabase::addApplicationFont(QString::fromUtf8(reinterpret_cast<const char*>(file))));
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    FcConfig* before_ = nullptr;
};

// How many pixels of a picture's rectangle are coloured apart from grey, as subpixel text fringes are.
int fringed(const QImage& image, const QRect& rect) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - c.green()) > 8 || std::abs(c.green() - c.blue()) > 8 ? 1 : 0;
        }
    return n;
}

// What a window shows, in its device pixels: its backing store.
QImage onScreen(QWidget& window) {
    QPaintDevice* store = window.backingStore()->paintDevice();
    return store->devType() == QInternal::Image ? static_cast<QImage*>(store)->copy() : QImage();
}

// Set to the ratio of a run of a test again at another density.
constexpr const char* kAtRatio = "TANDRO_TEST_AT_RATIO";

// The ratio this run is at: the current test run again in a program of its own at each ratio a desktop gives
// (offscreen, where Qt scales), unless this is one of those runs, when it is the run's ratio; 0 in the first
// run, which only runs the others.
qreal atEveryRatio() {
    if (const QByteArray at = qgetenv(kAtRatio); !at.isEmpty())
        return at.toDouble();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString test = QString::fromStdString(std::string(info->test_suite_name()) + "." + info->name());
    for (const char* ratio : {"1", "1.25", "1.5", "1.75", "2", "3"}) {
        SCOPED_TRACE(ratio);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(ratio));
        env.insert(QString::fromLatin1(kAtRatio), QString::fromLatin1(ratio));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
        if (!child.waitForFinished(300000)) {
            child.kill();
            child.waitForFinished();
            ADD_FAILURE() << "the run did not end";
            continue;
        }
        EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
            << "the run at " << ratio;
    }
    return 0;
}

// A breath's frames are drawn in place, with no widget painted again, and are Qt's own paint of the window
// at that moment in every device pixel: after the words beside it change, the page scrolls, the appearance
// turns dark, and text is drawn on subpixels too. At every ratio a desktop gives; one where a window point
// is no whole number of device pixels is left to Qt's paint.
TEST(PaintLayers, ABreathsFramesInPlaceLookAsTheWindowDrawnAnewAfterWhatChangesAroundIt) {
    testing::app();
    const qreal ratio = atEveryRatio();
    if (ratio == 0)
        return;
    const bool inPlace = ratio == std::round(ratio);
    BreathShown breath;
    // Named, not bound: the lambdas below capture them.
    auto& warnings = breath.warnings;
    auto& clock = breath.clock;
    auto& host = breath.host;
    auto& orb = breath.orb;
    ASSERT_NE(orb, nullptr);
    ASSERT_TRUE(layerOf(orb)->repeating());
    const auto shown = [&] { return onScreen(*host); };
    const auto nextFrame = [&] { clock.toNextFrame(*host); };
    // The window as shown, beside the window drawn anew by its widgets at the same moment, in device
    // pixels.
    const auto differs = [&] {
        const QImage drawn = host->grab().toImage();
        const QImage now = shown().convertToFormat(drawn.format());
        EXPECT_EQ(now.size(), drawn.size()) << "device pixels beside device pixels";
        EXPECT_EQ(drawn.size(), (QSizeF(host->size()) * ratio).toSize());
        return now.size() == drawn.size() ? largestDifference(now, drawn) : 255;
    };
    // Frames for a while with nothing else painted: the breath is then drawn in place.
    const auto still = [&] { breath.framesFor(700); };
    still();
    tandro::test::WindowPaints paints(*host);
    int frames = 0;
    for (; frames < 12; ++frames) {
        const QImage before = shown();
        nextFrame();
        if (shown() == before)
            break;
    }
    EXPECT_EQ(frames, 12) << "it breathes";
    if (inPlace)
        EXPECT_EQ(paints.count, 0) << "a frame paints no widget";
    else
        EXPECT_GT(paints.count, 0) << "its frames are left to Qt";
    EXPECT_LE(differs(), 1);
    // Over a while its picture is taken afresh, as it was first taken: its glow needs no new blur.
    const int taken = layerOf(orb)->picturesTaken();
    const int blurs = layerOf(orb)->shadowBlurs();
    for (int i = 0; i < 70; ++i)
        nextFrame();
    EXPECT_GT(layerOf(orb)->picturesTaken(), taken);
    EXPECT_EQ(layerOf(orb)->shadowBlurs(), blurs);
    EXPECT_LE(differs(), 1);

    SubpixelText subpixels;
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"the words", [&] { host->findTestId("words")->tap(); }},
        {"a scroll", [&] { host->findChild<QScrollArea*>()->verticalScrollBar()->setValue(25); }},
        {"dark", [&] { host->setColorScheme(ColorScheme::dark); }},
        // The texts take the new rendering as they are drawn anew.
        {"subpixel text, light again",
         [&] {
             subpixels.turnOn();
             host->setColorScheme(ColorScheme::light);
         }},
    };
    const QWidget* words = host->findTestId("words");
    const auto fringesOfWords = [&] {
        const QRectF at(words->mapTo(host.get(), QPoint()), words->size());
        return fringed(host->grab().toImage(),
                       QRectF(at.topLeft() * ratio, at.size() * ratio).toAlignedRect() &
                           QRect(QPoint(), (QSizeF(host->size()) * ratio).toSize()));
    };
    const int greyFringes = fringesOfWords();
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        settle(*host);
        nextFrame();
        EXPECT_LE(differs(), 1) << "while it changes";
        still();
        nextFrame();
        EXPECT_LE(differs(), 1) << "once still again";
    }
    EXPECT_GT(fringesOfWords(), greyFringes + 100)
        << "the words are drawn on subpixels, their edges in colour";
    EXPECT_TRUE(warnings.seen().empty()) << warnings.seen().front();
}

// A breath in a window taken off the screen and given back (hidden and shown again, minimized and restored)
// shows its frames again within one breath: what is given back from what the window held is painted anew.
TEST(PaintLayers, ABreathHiddenAndShownAgainAsksForFramesWithinOneBreath) {
    BreathShown breath;
    // Named, not bound: the lambdas below capture them.
    auto& warnings = breath.warnings;
    auto& clock = breath.clock;
    auto& host = breath.host;
    auto& orb = breath.orb;
    ASSERT_NE(orb, nullptr);
    breath.framesFor(700);
    const auto shown = [&] { return onScreen(*host); };
    const std::vector<std::tuple<const char*, std::function<void()>, std::function<void()>>> ways{
        {"hidden", [&] { host->hide(); }, [&] { host->show(); }},
        {"minimized", [&] { host->showMinimized(); }, [&] { host->showNormal(); }},
    };
    for (const auto& [what, off, on] : ways) {
        SCOPED_TRACE(what);
        off();
        settle(*host);
        for (int i = 0; i < 20; ++i)
            clock.advance(50);
        on();
        settle(*host);
        QImage last = shown();
        int frames = 0;
        // One breath: a swing there and back.
        for (int i = 0; i < 18; ++i) {
            clock.advance(50);
            const QImage now = shown();
            frames += now != last ? 1 : 0;
            last = now;
        }
        EXPECT_GE(frames, 8) << "it breathes";
        EXPECT_TRUE(layerOf(orb)->animating());
    }
    EXPECT_TRUE(warnings.seen().empty()) << warnings.seen().front();
}

// What Qt paints beside a breath drawn in place leaves what lies around it as it was pictured, even in one
// paint whose parts lie on either side of it; what it paints over the glow's square has that part pictured
// again.
TEST(PaintLayers, ABreathsBackdropIsPicturedAgainOnlyForAPaintOverItsSquare) {
    BreathShown breath;
    // Named, not bound: the lambdas below capture them.
    auto& warnings = breath.warnings;
    auto& host = breath.host;
    auto& orb = breath.orb;
    ASSERT_NE(orb, nullptr);
    PaintLayer* layer = layerOf(orb);
    breath.framesFor(700);
    const int taken = layer->backdropsTaken();
    ASSERT_GT(taken, 0) << "its frames are drawn in place";
    const QRect square =
        orb->graphicsEffect()->boundingRect().toAlignedRect().translated(orb->mapTo(host.get(), QPoint()));
    const QRect before(0, 0, 8, 8), after(host->width() - 8, host->height() - 8, 8, 8);
    ASSERT_FALSE(square.intersects(before) || square.intersects(after));
    host->update(QRegion(before) | after);
    settle(*host);
    breath.framesFor(300);
    EXPECT_EQ(layer->backdropsTaken(), taken) << "a paint on either side of the square";
    host->update(QRect(square.center(), QSize(4, 4)));
    settle(*host);
    breath.framesFor(300);
    EXPECT_EQ(layer->backdropsTaken(), taken + 1) << "a paint over the square";
    EXPECT_TRUE(warnings.seen().empty()) << warnings.seen().front();
}

} // namespace
} // namespace tandro::ui::qt
