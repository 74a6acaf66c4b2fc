// Every alternative of `ui::Modifier` has its place in the renderer: the widget of the node reaches the ones
// it owns, and what the newer ones ask is drawn.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/observe/prop.hpp"
#include "tests/support/qt_settle.hpp"
#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/look/shape_path.hpp"
#include "ui/qt/node/modifier_use.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/paint/paint_effect.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

namespace tandro::ui::qt {
namespace {

using testing::settle;

// A coroutine that finishes without doing anything, for the modifiers that take a task. The
// co_return is what makes it a coroutine.
rt::Task<void> nothing() {
    co_return;
}

// One way to set each modifier through the view layer's own calls.
const std::vector<std::function<void(Node&)>>& everyModifier() {
    // Reads as false and ignores writes, so the sheet, the page and the focus bound to it stay off
    // while the modifier itself is present. Being static, it can be used in the lambdas without a
    // capture.
    static const Binding<bool> off{[] { return false; }, [](bool) {}};
    static const std::vector<std::function<void(Node&)>> all{
        [](Node& n) { n.padding(4); },
        [](Node& n) { n.frame(40, 20); },
        [](Node& n) { n.fixedSize(); },
        [](Node& n) { n.offset(1, 1); },
        [](Node& n) { n.scale(1.5); },
        [](Node& n) { n.layoutPriority(1); },
        [](Node& n) { n.zIndex(1); },
        [](Node& n) { n.opacity(0.5); },
        [](Node& n) { n.hidden(false); },
        [](Node& n) { n.background(Color(role::raised)); },
        [](Node& n) { n.overlay(Text("over")); },
        [](Node& n) { n.border(Color(role::border)); },
        [](Node& n) { n.clipShape(capsule()); },
        [](Node& n) { n.contentShape(capsule()); },
        [](Node& n) { n.shadow(Color(role::shade), 2); },
        [](Node& n) { n.blendMode(BlendMode::multiply); },
        [](Node& n) { n.tint(Color(role::accent)); },
        [](Node& n) { n.foreground(Color(role::text)); },
        [](Node& n) { n.fontWeight(Weight::bold); },
        [](Node& n) { n.tracking(2); },
        [](Node& n) { n.lineLimit(1); },
        [](Node& n) { n.minimumScale(0.5); },
        [](Node& n) { n.multilineAlignment(HAlign::center); },
        [](Node& n) { n.textSelection(); },
        [](Node& n) { n.textCase(TextCase::uppercase); },
        [](Node& n) { n.tag("tag"); },
        [](Node& n) { n.testId("node"); },
        [](Node& n) { n.help("Help"); },
        [](Node& n) { n.disabled(false); },
        [](Node& n) { n.keyboardShortcut(Key("j")); },
        [](Node& n) { n.onTap([] {}); },
        [](Node& n) { n.onPress([] {}, [] {}); },
        [](Node& n) { n.onHover([](bool) {}); },
        [](Node& n) { n.onKeyDown([](const KeyDown&) { return false; }); },
        [](Node& n) { n.onSubmit([] {}); },
        [](Node& n) { n.focused(off); },
        [](Node& n) { n.contextMenu([] { return std::vector<MenuItem>{}; }); },
        [](Node& n) { n.onDrop({"text/plain"}, [](std::vector<DropItem>) { return false; }); },
        [](Node& n) { n.onPaste({"text/plain"}, [](std::vector<DropItem>) {}); },
        [](Node& n) { n.onDrag([] { return DropItem{}; }); },
        [](Node& n) { n.buttonStyle(ButtonStyle::plain); },
        [](Node& n) { n.textFieldStyle(TextFieldStyle::plain); },
        [](Node& n) { n.labelStyle(LabelStyle::titleOnly); },
        [](Node& n) { n.toggleStyle(ToggleStyle::toggleSwitch); },
        [](Node& n) { n.controlSize(ControlSize::small); },
        [](Node& n) { n.accessibilityLabel("Label"); },
        [](Node& n) { n.accessibilityHint("Hint"); },
        [](Node& n) { n.accessibilityValue("Value"); },
        [](Node& n) { n.accessibilityTraits(AccessibilityTrait::header); },
        [](Node& n) { n.accessibilityHidden(false); },
        [](Node& n) { n.accessibilityElement(AccessibilityChildren::combine); },
        [](Node& n) { n.accessibilityAction([] {}); },
        [](Node& n) { n.animation(Animation::linear(0.1)); },
        [](Node& n) { n.transition(Transition::opacity()); },
        [](Node& n) { n.navigationTitle("Title"); },
        [](Node& n) { n.toolbar({}); },
        [](Node& n) { n.navigationDestination(off, [] { return Text("Page"); }); },
        [](Node& n) { n.interactiveDismissDisabled(); },
        [](Node& n) { n.onAppear([] {}); },
        [](Node& n) { n.onDisappear([] {}); },
        [](Node& n) { n.onChange(1, [](const int&, const int&) {}); },
        [](Node& n) { n.task([] { return nothing(); }); },
        [](Node& n) { n.refreshable([] { return nothing(); }); },
        [](Node& n) { n.environment([](Environment&) {}); },
        [](Node& n) { n.sheet(off, [] { return Text("Sheet"); }); },
    };
    return all;
}

// Returns a shown window whose first layout is done, so callers can read sizes and widgets at
// once. The widgets live in the host: pointers found through it are good only as long as the
// returned pointer is kept.
std::unique_ptr<ViewHost> show(Node root, QSize size = {320, 200}) {
    testing::app();
    auto host = std::make_unique<ViewHost>(Environment{}, testing::testLogger());
    host->resize(size);
    host->show();
    host->mount(std::move(root));
    settle(*host);
    return host;
}

// A missing id is recorded as a failure with its name, but the test goes on and the caller
// receives the null. The fatal assertions cannot be used here, as they need a function that
// returns nothing.
NodeView* byId(ViewHost& host, const std::string& id) {
    NodeView* v = host.findTestId(id);
    EXPECT_NE(v, nullptr) << id;
    return v;
}

// A change to `Modifier` fails here until the table above sets the new alternative, and the renderer's
// widget reaches every alternative it owns (`useOf` says which) when a node carries it.
TEST(Modifiers, EveryAlternativeHasItsPlaceAndTheWidgetReachesThoseItOwns) {
    // Holds variant indices, so its size is the number of different alternatives the table sets.
    std::set<size_t> covered;
    for (const auto& set : everyModifier()) {
        Node probe = ColorFill(Color(role::accent));
        set(probe);
        // Reading the last element of an empty list is undefined, so an entry that sets nothing
        // has to stop the test here.
        ASSERT_FALSE(probe.data().modifiers.empty());
        covered.insert(probe.data().modifiers.back().index());
    }
    // The indices are distinct and all come from the variant, so an equal count means that none is
    // left out.
    ASSERT_EQ(covered.size(), std::variant_size_v<Modifier>) << "a modifier the table does not set";

    for (const auto& set : everyModifier()) {
        Node probe = ColorFill(Color(role::accent));
        set(probe);
        // Refers into the probe, which therefore has to stay as it is until the end of this round.
        const Modifier& m = probe.data().modifiers.back();
        const size_t index = m.index();
        // Alternatives that the renderer does not leave to the widget are checked by the count
        // above and not here.
        if (useOf(m) != ModifierUse::widget)
            continue;
        // A component shows no widget of its own unless a modifier asks for one.
        struct Probe {
            Node content;
            Node body(Context&) const { return content; }
        };
        // The modifier is set twice, on the content and on the component around it. It is the
        // component's own view that is examined below.
        Node outer = Node(Probe{probe});
        outer.testId("probe");
        set(outer);
        auto host = show(VStack({std::move(outer)}));
        NodeView* view = nullptr;
        // The view is found by the kind of its instance and not by its id, because one entry of
        // the table sets a test id of its own and replaces "probe". A view may have no instance,
        // hence the first check.
        for (NodeView* v : host->findChildren<NodeView*>())
            if (v->instance() && v->instance()->kind() == Kind::Component)
                view = v;
        ASSERT_NE(view, nullptr) << "alternative " << index << " gives a component no widget";
        // The set of seen modifiers has one bit for each variant index, so a widget that never
        // looks at this alternative leaves its bit clear.
        EXPECT_TRUE(view->seenModifiers().test(index)) << "the widget does not read alternative " << index;
    }
}

// Scale and blend mode are drawn by the node's picture effect: a scaled box covers more of the window.
TEST(Modifiers, AScaledViewIsDrawnLargerAndABlendedOneWithItsMode) {
    // Counts the pixels that are exactly black. Blended edge pixels are left out, which is why the
    // checks below leave a margin.
    auto covered = [](ViewHost& host) {
        const QImage image = host.grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == QColor(0, 0, 0) ? 1 : 0;
        return n;
    };
    Node plain = ColorFill(Color::black()).frame(40, 40);
    // The clear view of 200 by 160 gives the box room on all sides. Doubled, the box measures 80
    // by 80 and still fits inside.
    auto a = show(ZStack({ColorFill(Color::clear()).frame(200, 160), std::move(plain)}));
    Node big = ColorFill(Color::black()).frame(40, 40);
    big.scale(2).testId("big");
    // The picture grows about its centre into the room of the view around it.
    auto b = show(ZStack({ColorFill(Color::clear()).frame(200, 160), std::move(big)}));
    const int one = covered(*a);
    // At one pixel to the point the plain box has 40 x 40 = 1600 black pixels. The lower bound
    // shows that it was drawn at all; with a count of 0 the comparison after it would mean little.
    EXPECT_GT(one, 1000);
    // Doubling both sides gives 80 x 80 = 6400 pixels against 1600. Asking for more than three
    // times, 4800, leaves room for edges that are not pure black.
    EXPECT_GT(covered(*b), one * 3) << "scaled twice, four times the area";

    Node blended = ColorFill(Color::black()).frame(40, 40);
    blended.blendMode(BlendMode::plusLighter).testId("blended");
    auto c = show(VStack({std::move(blended)}));
    // The cast gives null both when the node has no effect and when it has one of another type, so
    // the assertion after it covers both.
    auto* effect = qobject_cast<PaintEffect*>(byId(*c, "blended")->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->shown().mode, QPainter::CompositionMode_Plus);
}

// A rounded picture is cut with antialiasing, as Qt paints a rounded shape: at twice the density its
// corners' edge pixels cover as much as those of Qt's own rounded fill, and no one-bit mask cuts it.
TEST(Modifiers, ARoundedPictureHasTheEdgeOfQtsOwnRoundedPaint) {
    // The picture is encoded in memory, so the test needs no image file. A single opaque colour
    // means that any partial alpha in the result comes from the clipping.
    QImage red(64, 64, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(png.begin(), png.end());
    Node photo = BytesImage(bytes);
    // Lets the picture of 64 pixels a side be drawn to the size of its frame, 40 by 40, which the
    // reference shape below is made for.
    photo.mutableData().as<ImageProps>().resizable = true;
    photo.frame(40, 40).clipShape(roundedRectangle(10)).testId("photo");
    auto host = show(VStack({std::move(photo)}));
    NodeView* view = byId(*host, "photo");
    ASSERT_NE(view, nullptr);
    // The reference is drawn for a rectangle of exactly 40 by 40, so at any other size the
    // comparison of pixels would be meaningless.
    ASSERT_EQ(view->size(), QSize(40, 40));
    // A widget mask is a region that either keeps a pixel or drops it, which would give the
    // corners hard steps. An empty one means that no such mask is set.
    EXPECT_TRUE(view->mask().isEmpty()) << "the picture clips itself";

    // The view is painted afresh at each density, into 40, 80 and 120 pixels a side, so a clip
    // prepared at a single density would show as a coarse edge at the higher ones.
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        QImage drawn(QSize(40, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(ratio);
        // A new QImage has undefined contents. Starting from transparent, the alpha of a pixel is
        // exactly what was painted there.
        drawn.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background that render paints by default, which
        // would fill the corners and hide the shape of the clip.
        view->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        QImage qts(drawn.size(), QImage::Format_ARGB32_Premultiplied);
        qts.setDevicePixelRatio(ratio);
        qts.fill(Qt::transparent);
        {
            // The block ends the painter before the image is read.
            QPainter p(&qts);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(shapePath(roundedRectangle(10), QRectF(0, 0, 40, 40)), Qt::red);
        }
        int edge = 0, worst = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                // Alpha alone is compared, as it tells how much of the pixel the shape covers.
                const int want = qAlpha(qts.pixel(x, y));
                if (want > 0 && want < 255)
                    ++edge;
                // Keeps the largest difference in either direction. If Qt has 128 at a pixel, a
                // drawn value of 121 is off by 7 and passes, while 119 is off by 9 and fails.
                worst = std::max(worst, std::abs(qAlpha(drawn.pixel(x, y)) - want));
            }
        // Makes sure the reference has partly covered pixels. Without them, a hard-edged picture
        // could match it and the comparison would prove nothing about antialiasing.
        EXPECT_GT(edge, 16) << "Qt's rounded paint has a soft edge";
        EXPECT_LE(worst, 8) << "every pixel of the picture's edge as Qt's";
    }
}

// A view that animates its scale reaches the new scale over the animation, not at once.
TEST(Modifiers, AnAnimatedChangeOfScaleMovesOverItsDuration) {
    // Shared by the test and the component, so a change made here after mounting reaches the view
    // already on screen.
    auto big = std::make_shared<rt::Prop<bool>>(false);
    struct Pulse {
        std::shared_ptr<rt::Prop<bool>> big;
        Node body(Context&) const {
            Node box = ColorFill(Color::black()).frame(40, 40);
            // The second argument is the value the animation goes with: the scale moves from 1 to
            // 2 over 0.3 seconds when the property turns true.
            box.scale(big->get() ? 2 : 1).animation(Animation::linear(0.3), big->get()).testId("pulse");
            return box;
        }
    };
    auto host = show(Node(Pulse{big}));
    *big = true;
    // Brings the change into the view, but must return before the animation is over; otherwise the
    // shown scale would already be 2 and the check below would fail.
    settle(*host);
    auto* effect = qobject_cast<PaintEffect*>(byId(*host, "pulse")->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    // The effect keeps two states: the target has the new scale at once, while the shown one is on
    // its way there.
    EXPECT_EQ(effect->target().scale, 2);
    EXPECT_LT(effect->shown().scale, 2) << "the change is animated";
    // The wait ends as soon as the scale is exactly 2, so the animation has to land on its target
    // and not just near it. The limit is ten times the duration, for slow machines.
    EXPECT_TRUE(QTest::qWaitFor([&] { return effect->shown().scale == 2; }, 3000));
}

// A border lies over the whole of its view: a change inside the view (a key in a field) draws only what
// changed, and the border again only once it changes.
TEST(Modifiers, ABorderIsDrawnAgainOnlyWhenItChanges) {
    // Two separate properties, so that the text can change without the border and the border
    // without the text.
    auto count = std::make_shared<rt::Prop<int>>(0);
    auto accent = std::make_shared<rt::Prop<bool>>(false);
    struct Count {
        std::shared_ptr<rt::Prop<int>> count;
        Node body(Context&) const { return Text(std::to_string(count->get())).testId("count"); }
    };
    // Reads the accent itself but just hands the count on. The count is read in the body of the
    // inner component, which keeps a change of it away from the box that carries the border.
    struct Framed {
        std::shared_ptr<rt::Prop<int>> count;
        std::shared_ptr<rt::Prop<bool>> accent;
        Node body(Context&) const {
            Node still = Text("Still");
            still.testId("still");
            Node box = VStack({std::move(still), Node(Count{count})});
            box.padding(8).border(Color(accent->get() ? role::accent : role::border), 1);
            return box;
        }
    };
    auto host = show(Node(Framed{count, accent}));
    NodeView* still = byId(*host, "still");
    NodeView* counted = byId(*host, "count");
    ASSERT_TRUE(still && counted);
    // The paints of a view and what it holds.
    struct Paints final : QObject {
        int n = 0;
        // Watches the view and the widgets below it at this moment. Widgets made later are not
        // counted.
        explicit Paints(QWidget* view) {
            view->installEventFilter(this);
            for (QWidget* w : view->findChildren<QWidget*>())
                w->installEventFilter(this);
        }
        // Returning false passes the event on; true would swallow the paint and the view would not
        // be drawn.
        bool eventFilter(QObject*, QEvent* e) override {
            n += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } paints(still), countPaints(counted);
    // Paints left over from the first showing have to be done before the count is set to 0, or
    // they would be taken for an effect of the change.
    ASSERT_TRUE(tandro::test::settle());
    paints.n = 0;
    *count = 1;
    // The count drawn anew, and nothing left to draw after it: whatever the change repaints has been painted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return countPaints.n > 0; }, 10000)) << "the change is drawn";
    ASSERT_TRUE(tandro::test::settle());
    EXPECT_EQ(paints.n, 0) << "a change beside it leaves the view under the border alone";
    *accent = true;
    // This also shows that the counter works: had the filter missed paints altogether, the zero
    // above would have passed for the wrong reason.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.n > 0; }, 10000)) << "a new border is drawn";
}

// Presses outside a view's content shape are not its own: the corner of a capsule does not tap.
TEST(Modifiers, AContentShapeIsTheHitArea) {
    auto taps = std::make_shared<int>(0);
    Node pill = ColorFill(Color::black()).frame(120, 40);
    pill.contentShape(capsule()).onTap([taps] { ++*taps; }).testId("pill");
    auto host = show(VStack({std::move(pill)}));
    NodeView* v = byId(*host, "pill");
    // The ends of a 120 by 40 capsule are half circles of radius 20, the left one centred at (20,
    // 20). The point (2, 2) is 18 away in both directions, about 25.5 in all, so it is inside the
    // view's rectangle but outside the shape.
    QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(2, 2));
    // Settling before the check gives a tap that is delivered late the chance to show up in the
    // count.
    settle(*host);
    EXPECT_EQ(*taps, 0) << "the corner is outside the capsule";
    QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(60, 20));
    settle(*host);
    EXPECT_EQ(*taps, 1);
}

// In a row too narrow for both, the text with the higher layout priority keeps its width.
TEST(Modifiers, LayoutPriorityGivesRoomToTheHigherFirst) {
    // Both texts have the same words and the same limit, so a difference in width can come from
    // the priority alone.
    const std::string words = "A fairly long name of a customer";
    Node first = Text(words);
    first.lineLimit(1).layoutPriority(1).testId("first");
    Node second = Text(words);
    second.lineLimit(1).testId("second");
    auto host = show(HStack({std::move(first), std::move(second)}), QSize(360, 80));
    auto* a = qobject_cast<TextWidget*>(byId(*host, "first")->content()->widget());
    auto* b = qobject_cast<TextWidget*>(byId(*host, "second")->content()->widget());
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->elided()) << "the higher priority is shown whole";
    EXPECT_GT(a->width(), b->width());
}

// A text on one line shrinks down to its minimum scale before it is cut short.
TEST(Modifiers, MinimumScaleShrinksAOneLineTextToFit) {
    const std::string words = "Ten letters and some more";
    Node natural = Text(words);
    // The fixed size keeps the text at its natural width, which is measured here because it
    // depends on the machine's fonts.
    natural.lineLimit(1).fixedSize().testId("natural");
    auto wide = show(VStack({std::move(natural)}));
    const int full = byId(*wide, "natural")->width();

    Node shrinking = Text(words);
    // At 0.7 of the natural width the text has to shrink, but not as far as the 0.5 it is allowed.
    // If the full width is 150, the frame is 105 and a scale of about 0.7 is enough.
    shrinking.lineLimit(1).minimumScale(0.5).frame(full * 0.7, 30).testId("fit");
    // The same words, limit and frame without a minimum scale, to show that this width is too
    // small for the text at full size.
    Node cut = Text(words);
    cut.lineLimit(1).frame(full * 0.7, 30).testId("cut");
    auto host = show(VStack({std::move(shrinking), std::move(cut)}));
    auto* fit = qobject_cast<TextWidget*>(byId(*host, "fit")->content()->widget());
    auto* plain = qobject_cast<TextWidget*>(byId(*host, "cut")->content()->widget());
    ASSERT_TRUE(fit && plain);
    // Grabbing paints both texts right away, so the questions about eliding below are put to texts
    // already drawn in their final frames.
    fit->grab();
    plain->grab();
    EXPECT_FALSE(fit->elided()) << "shrunk to fit";
    EXPECT_TRUE(plain->elided()) << "without a minimum scale it is cut";
}

// A screen reader reads a node's value, presses its accessibility action, and does not see a hidden node.
TEST(Modifiers, AccessibilityValueActionAndHiddenReachTheBridge) {
    auto pressed = std::make_shared<int>(0);
    Node volume = HStack({Text("Volume"), ColorFill(Color::black()).frame(60, 8)});
    // Combining makes the row a single element for a reader, and the label, value and action
    // belong to that element rather than to the text or the bar in it.
    volume.accessibilityElement(AccessibilityChildren::combine)
        .accessibilityLabel("Volume")
        .accessibilityValue("40 percent")
        .accessibilityAction([pressed] { ++*pressed; })
        .testId("volume");
    Node secret = Text("Not for readers");
    secret.accessibilityHidden().testId("secret");
    auto host = show(VStack({std::move(volume), std::move(secret)}));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(byId(*host, "volume"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Volume"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("40 percent"));
    // The value is expected as the description as well, so both texts have to follow it.
    EXPECT_EQ(a->text(QAccessible::Description), QStringLiteral("40 percent"));
    // An interface without actions returns null here, and the calls below would then fail on it.
    ASSERT_NE(a->actionInterface(), nullptr);
    EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Nothing is settled between this call and the check, so the action has to have run by the
    // time the call returns.
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(*pressed, 1);

    NodeView* hidden = byId(*host, "secret");
    // Asked of the text's own widget inside the node's view, since the hiding has to reach the
    // element that holds the words.
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(hidden->content()->widget());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->state().invisible);
}

// A hidden view that comes into a window already shown stays hidden, and keeps its room: the view after it
// is where it is beside a shown one.
TEST(Modifiers, AHiddenViewThatComesLaterStaysHiddenInItsRoom) {
    // Three states: empty for no row at all, false for a row that is there but hidden, true for
    // one that is shown.
    auto shown = std::make_shared<rt::Prop<std::optional<bool>>>(std::nullopt);
    struct Column {
        std::shared_ptr<rt::Prop<std::optional<bool>>> shown;
        Node body(Context&) const {
            std::vector<Node> rows{Text("Above")};
            // The condition asks whether the optional holds a value, not what the value is. With
            // false inside, the row is still added, only hidden.
            if (const auto on = shown->get()) {
                Node room = Text("A note");
                // The fixed frame gives the row the same 30 points in both states, so the place of
                // the view below can be compared.
                room.frame(200, 30).hidden(!*on).testId("room");
                rows.push_back(std::move(room));
            }
            Node below = Text("Below");
            below.testId("below");
            rows.push_back(std::move(below));
            return VStack(std::move(rows));
        }
    };
    auto host = show(Node(Column{shown}));
    std::vector<int> belowAt;
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "shown" : "hidden");
        *shown = std::nullopt;
        // The row has to be gone before it is added again. If the two changes were laid out as
        // one, the second round would just turn a row already there from hidden to shown, and not
        // bring in a new one.
        settle(*host);
        *shown = on;
        settle(*host);
        NodeView* room = byId(*host, "room");
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->isVisible(), on);
        // Measured from the host, so the two positions share one origin whatever widgets lie
        // between.
        belowAt.push_back(byId(*host, "below")->mapTo(host.get(), QPoint()).y());
    }
    // The first entry is from the hidden round and the last from the shown one. Equal positions
    // mean that the hidden row kept its full height.
    EXPECT_EQ(belowAt.front(), belowAt.back());
}

// A page pushed on a navigation stack shows its own title in the bar beside the way back.
TEST(Modifiers, APushedPageShowsItsNavigationTitle) {
    // True from the start, so the page is already pushed in the first layout.
    auto open = std::make_shared<rt::Prop<bool>>(true);
    struct Stack {
        std::shared_ptr<rt::Prop<bool>> open;
        Node body(Context&) const {
            // A copy for the lambdas to capture, so that the binding shares the property and does
            // not depend on this component object staying alive.
            auto o = open;
            Binding<bool> shown{[o] { return o->get(); }, [o](bool v) { *o = v; }};
            Node root = Text("Root");
            // The root has a title of its own, so the label's text tells which of the two pages
            // the bar is showing.
            root.navigationTitle("Settings").navigationDestination(shown, [] {
                Node page = Text("Page body");
                page.navigationTitle("What tandro knows");
                return page;
            });
            return NavigationStack(std::move(root));
        }
    };
    auto host = show(Node(Stack{open}));
    // The label is looked up by its object name, which ties this test to the name the renderer
    // gives it.
    auto* title = host->findChild<QLabel*>(QStringLiteral("navigationTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisibleTo(host.get()));
    EXPECT_EQ(title->text(), QStringLiteral("What tandro knows"));
}

} // namespace
} // namespace tandro::ui::qt
