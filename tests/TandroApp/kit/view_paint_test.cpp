/*
 * Checks the two halves of painting by name: kit::color and kit::gradient put token names into the
 * view tree, and kit::resolve turns a name and a colour scheme back into an sRGB value. Expected
 * values come from the light, dark and orb token tables, so a name that no longer reaches its
 * table entry fails here.
 */
#include "TandroApp/kit/view_paint.hpp"

#include "design/tandro_tokens.hpp"

#include <gtest/gtest.h>

using namespace tandro;
namespace T = tandro::TandroTokens;

TEST(ViewPaint, PaletteColoursGoIntoTheTreeByName) {
    EXPECT_EQ(kit::color(Palette::accentFill), ui::Color("accentFill"));
    // The opacity travels beside the name and is not mixed into the colour, so the token stays
    // "ink" for either scheme.
    EXPECT_EQ(kit::color(Palette::ink, 0.85), ui::Color("ink", 0.85));
    EXPECT_EQ(kit::color(Palette::avatar("Sam")), ui::Color("avatar8"));
}

TEST(ViewPaint, TheOrbGradientCarriesTokenNamesThatResolveToItsStops) {
    const ui::RadialGradient g = kit::gradient(T::Orb::body(100), T::Orb::stopTokens);
    EXPECT_EQ(g.center, (ui::UnitPoint{0.32, 0.28}));
    EXPECT_EQ(g.startRadius, 0);
    // An orb of 100 ends its gradient at radius 99. The radius is compared with a tolerance
    // because it is a computed double.
    EXPECT_DOUBLE_EQ(g.endRadius, 99);
    ASSERT_EQ(g.stops.size(), 5u);
    for (std::size_t i = 0; i < g.stops.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.stops[i].location, T::Orb::stops[i].location);
        EXPECT_EQ(g.stops[i].color.opacity, 1);
        // Both schemes are held to the same stop, since the orb looks alike in light and dark.
        for (const ui::ColorScheme appearance : {ui::ColorScheme::light, ui::ColorScheme::dark})
            EXPECT_EQ(kit::resolve(g.stops[i].color.token, appearance), T::Orb::stops[i].color);
    }
}

TEST(ViewPaint, ResolvesEveryTokenATreeCanCarry) {
    EXPECT_EQ(kit::resolve("ink", ui::ColorScheme::dark), T::Dark::ink);
    EXPECT_EQ(kit::resolve("ink", ui::ColorScheme::light), T::Light::ink);
    // The dark scheme is expected to give the light table's value: avatar colours have one value
    // for both schemes.
    EXPECT_EQ(kit::resolve("avatar3", ui::ColorScheme::dark), T::Light::avatar3);
    EXPECT_EQ(kit::resolve("orbRim", ui::ColorScheme::dark), T::Orb::rim);
    EXPECT_EQ(kit::resolve("orbGlow", ui::ColorScheme::light), T::Orb::glow);
    EXPECT_EQ(kit::resolve("orbHighlight", ui::ColorScheme::light), T::Orb::highlight);
    EXPECT_EQ(kit::resolve("orbShade", ui::ColorScheme::light), T::Orb::shade);
    EXPECT_EQ(kit::resolve("white", ui::ColorScheme::dark), ui::Srgb::hex(0xFFFFFF));
    EXPECT_EQ(kit::resolve("clear", ui::ColorScheme::light)->opacity, 0);
    // Tokens the palette does not pair stay out of the views' reach.
    EXPECT_EQ(kit::resolve("ribbon2", ui::ColorScheme::light), std::nullopt);
    EXPECT_EQ(kit::resolve("", ui::ColorScheme::light), std::nullopt);
}

TEST(ViewPaint, TheRenderersRolesAreDrawnInTheProductsColours) {
    struct Case {
        const char* role;
        ui::Srgb light;
        ui::Srgb dark;
    };
    // The renderer asks by its own role names, and these go through the same kit::resolve as the
    // palette's tokens. Each role is tried in both schemes, so a swapped pair is caught.
    const Case cases[] = {
        {ui::role::background, T::Light::bg, T::Dark::bg},
        {ui::role::text, T::Light::ink, T::Dark::ink},
        {ui::role::border, T::Light::lineStrong, T::Dark::lineStrong},
        {ui::role::destructiveFill, T::Light::badFill, T::Dark::badFill},
        {ui::role::badge, T::Light::badge, T::Dark::badge},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::resolve(c.role, ui::ColorScheme::light), c.light) << c.role;
        EXPECT_EQ(kit::resolve(c.role, ui::ColorScheme::dark), c.dark) << c.role;
    }
}
