/*
 * Mounts the splash alone and checks that it is labelled "Opening" and that its orb is sized,
 * shadowed and animated, with no spinner anywhere in the tree.
 */
#include "TandroApp/shell/starting_splash.hpp"

#include "ui/test/host.hpp"

#include <gtest/gtest.h>

using namespace tandro;
namespace by = ui::test::by;

TEST(StartingSplash, TheGlowingOrbOnTheBackgroundReadAsOpening) {
    ui::test::Host host;
    host.mount(StartingSplash{});
    const auto splash = host.find(by::label("Opening"));
    EXPECT_EQ(splash.kind(), ui::Kind::ZStack);
    // The orb: the shape filled with the orb gradient, 40 points, glowing and breathing.
    std::optional<ui::test::Element> found;
    // Shapes without a fill or with another kind of paint are passed over; if several match, the
    // last one found is checked.
    for (const auto& shape : host.findAll(by::kind(ui::Kind::Shape))) {
        const auto& fill = shape.props<ui::ShapeProps>().shape.fillPaint;
        if (fill && std::holds_alternative<ui::RadialGradient>(*fill))
            found = shape;
    }
    ASSERT_TRUE(found) << host.dump();
    const ui::test::Element orb = *found;
    EXPECT_EQ(orb.modifier<ui::mod::Frame>()->frame.width, 40);
    EXPECT_EQ(orb.modifier<ui::mod::Shadow>()->color, ui::Color("accent", 0.55));
    EXPECT_NE(orb.modifier<ui::mod::Animate>(), nullptr);
    EXPECT_FALSE(host.has(by::kind(ui::Kind::Spinner)));
}
