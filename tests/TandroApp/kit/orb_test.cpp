/*
 * Mounts an orb with different sizes, glow and motion settings and reads back the drawing records
 * on its first shape. The look depends on whether the orb glows, whether motion is reduced, and
 * when that setting became known: before the orb was shown, as a correction to the start, or as a
 * later change. Tests that change something find the shape again afterwards, so that they read the
 * new records.
 */
#include "TandroApp/kit/orb.hpp"

#include "tests/TandroApp/app/feature_fixture.hpp"
#include "ui/core/reduce_motion.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::feature_test;

namespace {

// The orb's drawing records, read from its body.
struct OrbLook {
    explicit OrbLook(ui::test::Host& host) : orb(firstShape(host)) {}

    // Shadow and scale are dereferenced at once, because a still orb has them too, as a shadow of
    // opacity 0 and a factor of 1. The animation stays a pointer, since having none is one of the
    // states under test.
    const ui::mod::Shadow& shadow() const { return *orb.modifier<ui::mod::Shadow>(); }
    double scale() const { return orb.modifier<ui::mod::Scale>()->factor; }
    const ui::mod::Animate* animation() const { return orb.modifier<ui::mod::Animate>(); }

    Element orb;
};

} // namespace

TEST(Orb, BodyRimFrameAndDefaults) {
    ui::test::Host host;
    host.mount(Orb{});
    const Element orb = firstShape(host);
    const auto& shape = orb.props<ui::ShapeProps>().shape;
    EXPECT_EQ(shape.kind, ui::ShapeKind::circle);
    const auto& gradient = std::get<ui::RadialGradient>(*shape.fillPaint);
    EXPECT_EQ(gradient.center, (ui::UnitPoint{0.32, 0.28}));
    // The gradient ends at 0.99 of the size, here 31.68.
    EXPECT_DOUBLE_EQ(gradient.endRadius, 32 * 0.99);
    ASSERT_EQ(gradient.stops.size(), 5u);
    EXPECT_EQ(gradient.stops[0].color.token, "orbStop0");
    EXPECT_EQ(gradient.stops[3].location, 0.78);

    const auto frame = frameOf(orb);
    EXPECT_EQ(frame.width, 32);
    EXPECT_EQ(frame.height, 32);
    EXPECT_TRUE(orb.accessibilityHidden());
    // Not glowing: no visible shadow, no scale, no motion.
    EXPECT_EQ(OrbLook(host).shadow().color, ui::Color("accent", 0));
    EXPECT_EQ(OrbLook(host).shadow().radius, 0);
    EXPECT_EQ(OrbLook(host).scale(), 1);
    EXPECT_EQ(OrbLook(host).animation(), nullptr);
}

// At 16 the thirty-second would be 0.5, so the lower bound of 1 applies; at 100 it is 3.125. These
// values are exact in binary, so the widths can be compared with plain equality.
TEST(Orb, TheRimIsAThirtySecondOfTheSizeAndAtLeastOnePoint) {
    for (const auto& [size, width] : {std::pair{16.0, 1.0}, {32.0, 1.0}, {64.0, 2.0}, {100.0, 3.125}}) {
        SCOPED_TRACE(size);
        ui::test::Host host;
        host.mount(Orb{.size = size});
        const auto* overlay = firstShape(host).modifier<ui::mod::Overlay>();
        ASSERT_NE(overlay, nullptr);
        const ui::Node& rim = overlay->content;
        const auto& stroke = *rim.data().as<ui::ShapeProps>().shape.stroke;
        EXPECT_EQ(stroke.width, width);
        // Drawn inside the edge, the rim does not make the circle larger than its frame.
        EXPECT_TRUE(stroke.inside);
        EXPECT_EQ(stroke.paint, ui::Paint(ui::Color("orbRim")));
        EXPECT_EQ(rim.modifier<ui::mod::Blend>()->mode, ui::BlendMode::plusLighter);
    }
}

TEST(Orb, AGlowingOrbBreathesOnceShown) {
    ui::test::Host host;
    host.mount(Orb{.size = 36, .glowing = true});
    OrbLook look(host);
    // No time has passed since mounting, yet the records already hold the far end of the breath;
    // the animation describes how the drawing gets there.
    EXPECT_EQ(look.shadow().color, ui::Color("accent", 0.55));
    EXPECT_EQ(look.shadow().radius, 18);
    EXPECT_EQ(look.shadow().x, 0);
    EXPECT_EQ(look.shadow().y, 0);
    EXPECT_EQ(look.scale(), 1.04);
    ASSERT_NE(look.animation(), nullptr);
    const ui::Animation a = look.animation()->animation;
    EXPECT_EQ(a.curve, ui::Curve::easeInOut);
    // This is one way only. As the animation reverses by itself, a full breath in and out takes
    // 1.8 seconds.
    EXPECT_EQ(a.duration, 0.9);
    EXPECT_TRUE(a.repeatForever);
    EXPECT_TRUE(a.autoreverses);
}

TEST(Orb, ReduceMotionGivesASteadyGlow) {
    ui::Environment env;
    env.reduceMotion = true;
    // The setting has to be in the environment before the orb is mounted. Turned on later it gives
    // another look, with the shadow still at 0.55.
    ui::test::Host host({.environment = env});
    host.mount(Orb{.size = 36, .glowing = true});
    OrbLook look(host);
    EXPECT_EQ(look.shadow().color, ui::Color("accent", 0.3));
    EXPECT_EQ(look.shadow().radius, 18);
    EXPECT_EQ(look.scale(), 1);
    EXPECT_EQ(look.animation(), nullptr);
}

TEST(Orb, StoppingTheGlowDropsTheShadowAtOnceAndStartingItAgainBreathes) {
    auto glowing = std::make_shared<bool>(true);
    // The state lives inside the mounted view, so each run of the body leaves a function here
    // through which the test can flip it from outside.
    auto flip = std::make_shared<std::function<void()>>();
    struct Toggling {
        std::shared_ptr<bool> glowing;
        std::shared_ptr<std::function<void()>> flip;
        ui::Node body(ui::Context& c) const {
            // The shared bool only gives the state its start value; flips go through the state,
            // which is what makes the view draw again.
            auto on = c.state<bool>("on", *glowing);
            *flip = [on] { on.set(!on.get()); };
            return Orb{.size = 36, .glowing = on.get()};
        }
    };
    ui::test::Host host;
    host.mount(Toggling{glowing, flip});
    EXPECT_EQ(OrbLook(host).scale(), 1.04);

    (*flip)();
    // Lets the redraw happen before the records are read.
    host.settle();
    EXPECT_EQ(OrbLook(host).shadow().color, ui::Color("accent", 0));
    EXPECT_EQ(OrbLook(host).shadow().radius, 0);
    EXPECT_EQ(OrbLook(host).scale(), 1);
    EXPECT_EQ(OrbLook(host).animation(), nullptr);

    (*flip)();
    host.settle();
    // The second start must bring back the full look, not only the shadow, so nothing left from
    // the stop may hold the breath still.
    EXPECT_EQ(OrbLook(host).shadow().color, ui::Color("accent", 0.55));
    EXPECT_EQ(OrbLook(host).scale(), 1.04);
    EXPECT_NE(OrbLook(host).animation(), nullptr);
}

TEST(Orb, TurningReduceMotionOnLaterStillsTheScaleButNotTheGlow) {
    ui::test::Host host;
    host.mount(Orb{.size = 36, .glowing = true});
    host.changeEnvironment([](ui::Environment& e) { e.reduceMotion = true; });
    host.settle();
    OrbLook look(host);
    EXPECT_EQ(look.scale(), 1);                                // read at every drawing
    EXPECT_EQ(look.shadow().color, ui::Color("accent", 0.55)); // the pulse is not restarted or stopped
}

// The desktop's first answer that corrects what the start read is read as if known when the orb was shown:
// "reduced" stops a breath going at once, and "not reduced" sets one going; a change later is only a change.
TEST(Orb, TheDesktopsAnswerCorrectingTheStartIsReadAsIfKnownWhenShown) {
    // The setting the orb is mounted with, the answer that corrects it, and the look wanted after
    // that answer.
    struct Case {
        const char* what;
        bool startedWith, answer;
        double glow, scale;
        bool breathes;
    };
    for (const Case& c : {Case{"reduced after all", false, true, 0.3, 1, false},
                          Case{"not reduced after all", true, false, 0.55, 1.04, true}}) {
        SCOPED_TRACE(c.what);
        ui::Environment env;
        env.reduceMotion = c.startedWith;
        ui::test::Host host({.environment = env});
        host.mount(Orb{.size = 36, .glowing = true});
        // Both values change in one step. The mark is what tells a correction from a plain change:
        // in the test before this one, the same switch to reduced motion without the mark left the
        // glow at 0.55, while here it drops to 0.3.
        host.changeEnvironment([&](ui::Environment& e) {
            e.reduceMotion = c.answer;
            e.set(ui::reduceMotionCorrected, true);
        });
        OrbLook look(host);
        EXPECT_EQ(look.shadow().color, ui::Color("accent", c.glow));
        EXPECT_EQ(look.scale(), c.scale);
        EXPECT_EQ(look.animation() != nullptr, c.breathes);

        // A change after the answer neither stops nor starts it.
        host.changeEnvironment([&](ui::Environment& e) { e.reduceMotion = !c.answer; });
        // The mark was not set anew with this last change, so the choice made at the answer
        // stands.
        EXPECT_EQ(OrbLook(host).animation() != nullptr, c.breathes);
    }
}
