/*
 * Checks that the palette agrees with the design tokens: same names, same light and dark values,
 * and the same result through `Palette::find` and `kit::resolve`. The colours are compared with
 * the token tables, and a few with literal values, so a mistake in the tables themselves can show
 * too. The last tests cover the avatar colours and how a name picks one of them.
 */
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/view_paint.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tandro;
namespace T = tandro::TandroTokens;

TEST(Palette, PairsTheTwentyThreeTokensOfTheSameName) {
    // The order matters as well as the names, since entry i of `Palette::colors` is compared with
    // name i. A colour added or moved there has to be added or moved here.
    const std::vector<std::string> names = {
        "bg",      "surface",    "surface2",   "ink",        "muted",    "line",     "fill3",    "sel",
        "accent",  "accentFill", "accentText", "accentSoft", "onAccent", "attnSoft", "attnText", "badSoft",
        "badText", "okSoft",     "okText",     "warnSoft",   "warnText", "faint",    "fill2"};
    ASSERT_EQ(Palette::colors.size(), 23u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Palette::Named& color = Palette::colors[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(color.token, names[i]);
        const T::ColorToken* token = T::colorToken(names[i]);
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(color.resolve(ui::ColorScheme::light), token->light);
        EXPECT_EQ(color.resolve(ui::ColorScheme::dark), token->dark);
        // Addresses are compared: `find` must return the entry of the array itself, not an equal
        // copy.
        EXPECT_EQ(Palette::find(names[i]), &color);
    }
}

TEST(Palette, ResolvesPerAppearance) {
    EXPECT_EQ(Palette::ink.resolve(ui::ColorScheme::dark), ui::Srgb::hex(0xFFFFFF));
    EXPECT_EQ(Palette::bg.resolve(ui::ColorScheme::dark), ui::Srgb::hex(0x050608));
    EXPECT_EQ(Palette::ink.resolve(ui::ColorScheme::light), ui::Srgb::hex(0x0B0D12));
    EXPECT_EQ(Palette::bg.resolve(ui::ColorScheme::light), ui::Srgb::hex(0xF2F3F7));
    EXPECT_EQ(Palette::line.resolve(ui::ColorScheme::light), ui::Srgb::hex(0x111827, 0.1));
    EXPECT_EQ(Palette::surface.resolve(ui::ColorScheme::dark), ui::Srgb::hex(0x1C1C1E));

    // By token name, as the renderer asks for each window through the kit's resolver.
    EXPECT_EQ(kit::resolve("attnText", ui::ColorScheme::light), T::Light::attnText);
    EXPECT_EQ(kit::resolve("attnText", ui::ColorScheme::dark), T::Dark::attnText);
    EXPECT_NE(kit::resolve("ink", ui::ColorScheme::light), kit::resolve("ink", ui::ColorScheme::dark));
}

TEST(Palette, TokensWithoutAPaletteColourAreNotFound) {
    for (const char* name :
         {"bg2", "surface3", "lineStrong", "fill", "accentFillHover", "accentLine", "stop", "ok", "warn",
          "attn", "bad", "badge", "chText", "glass", "ribbon0", "rimOuter", ""}) {
        // An unknown name, the empty one included, gives no colour at all rather than a
        // substitute, so callers have to handle the empty result.
        EXPECT_EQ(Palette::find(name), nullptr) << name;
        EXPECT_EQ(kit::resolve(name, ui::ColorScheme::light), std::nullopt) << name;
    }
}

TEST(Palette, AdaptiveKeepsLightFirstAndDarkSecond) {
    const AdaptiveColor c = Palette::adaptive(ui::Srgb::hex(0x112233), ui::Srgb::hex(0x445566, 0.5));
    EXPECT_EQ(c.resolve(ui::ColorScheme::light), ui::Srgb::hex(0x112233));
    EXPECT_EQ(c.resolve(ui::ColorScheme::dark), ui::Srgb::hex(0x445566, 0.5));
}

TEST(Palette, AvatarsAreTheEightLightTokensAndPlain) {
    ASSERT_EQ(Palette::avatars.size(), 8u);
    const ui::Srgb expected[] = {T::Light::avatar1, T::Light::avatar2, T::Light::avatar3, T::Light::avatar4,
                                 T::Light::avatar5, T::Light::avatar6, T::Light::avatar7, T::Light::avatar8};
    for (std::size_t i = 0; i < 8; ++i) {
        const Palette::Named& avatar = Palette::avatars[i];
        // Token names count from 1 and the array from 0, so `avatars[0]` is "avatar1". Both
        // appearances are expected to give the light value.
        EXPECT_EQ(avatar.token, "avatar" + std::to_string(i + 1));
        EXPECT_EQ(avatar.resolve(ui::ColorScheme::light), expected[i]);
        EXPECT_EQ(avatar.resolve(ui::ColorScheme::dark), expected[i]);
        EXPECT_EQ(Palette::find(avatar.token), &avatar);
    }
}

TEST(Palette, AvatarOfAName) {
    struct Case {
        std::string name;
        int avatar; // 1-based
    };
    // The rows agree with h = h * 31 + code, kept to 16 bits, and avatar h % 8 + 1. For "e" and
    // the combining acute: 101 * 31 + 769 = 3900, 3900 % 8 = 4, avatar 5. The empty name leaves h
    // at 0 and gets avatar 1. Precomposed and combining spellings look alike but can get different
    // colours, as the names are not normalised.
    const std::vector<Case> cases = {
        {"", 1},           {"A", 2},   {"Ab", 2},     {"Sam", 8},
        {"sam", 8},        {"SAM", 8}, {"\u00E9", 2}, // precomposed e acute
        {"e\u0301", 5},                               // e and a combining acute: h 3900
        {"\U0001F600", 1},                            // 128512 enters as 62976
        {"Sam ", 2},                                  // no trimming: h 13377
    };
    for (const auto& c : cases)
        EXPECT_EQ(&Palette::avatar(c.name), &Palette::avatars[c.avatar - 1]) << c.name;
}
