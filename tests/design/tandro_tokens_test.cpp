/*
 * Holds the design tokens to a second copy of their values: the colours for light and dark, the
 * text steps and the orb's gradient. The table test walks kTable and T::colorTokens side by side,
 * so names, order and values must all agree, and a changed colour has to be changed in both
 * places. The tests after it check relations between tokens, such as which ones are equal in both
 * sets. Colour components are compared exactly, which works because ui::Srgb::channel rounds them
 * to six decimals.
 */
#include "design/tandro_tokens.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tandro;
namespace T = tandro::TandroTokens;

namespace {

// One expected token: its name, then a "#RRGGBB" colour and a separate opacity for light and for
// dark. The hex text carries no alpha, so 10% of "#111827" is written as the colour and 0.1.
struct Row {
    const char* name;
    const char* light;
    double lightOpacity;
    const char* dark;
    double darkOpacity;
};

// The product's colour table, written out independently of the header.
const std::vector<Row> kTable = {
    {"bg", "#F2F3F7", 1, "#050608", 1},
    {"bg2", "#E8EAF0", 1, "#0D0E12", 1},
    {"surface", "#FFFFFF", 1, "#1C1C1E", 1},
    {"surface2", "#F4F5F8", 1, "#2C2C2E", 1},
    {"surface3", "#E9EBF0", 1, "#3A3A3C", 1},
    {"ink", "#0B0D12", 1, "#FFFFFF", 1},
    {"muted", "#5C606B", 1, "#A0A0A8", 1},
    {"faint", "#9A9EA8", 1, "#6C6C74", 1},
    {"line", "#111827", 0.1, "#FFFFFF", 0.1},
    {"lineStrong", "#111827", 0.18, "#FFFFFF", 0.18},
    {"fill", "#787880", 0.2, "#787880", 0.36},
    {"fill2", "#787880", 0.14, "#787880", 0.24},
    {"fill3", "#767680", 0.09, "#767680", 0.18},
    {"sel", "#000000", 0.06, "#FFFFFF", 0.12},
    {"accent", "#1A8CFF", 1, "#1A8CFF", 1},
    {"accentFill", "#0A6FD6", 1, "#0A6FD6", 1},
    {"accentFillHover", "#0862C0", 1, "#0862C0", 1},
    {"accentText", "#0762C0", 1, "#4AA6FF", 1},
    {"accentSoft", "#1A8CFF", 0.12, "#1A8CFF", 0.2},
    {"accentLine", "#1A8CFF", 0.5, "#1A8CFF", 0.5},
    {"onAccent", "#FFFFFF", 1, "#FFFFFF", 1},
    {"stop", "#1A8CFF", 1, "#1A8CFF", 1},
    {"avatar1", "#0A6FD6", 1, "#0A6FD6", 1},
    {"avatar2", "#4656C9", 1, "#4656C9", 1},
    {"avatar3", "#0B6E99", 1, "#0B6E99", 1},
    {"avatar4", "#0F766E", 1, "#0F766E", 1},
    {"avatar5", "#2E7D4A", 1, "#2E7D4A", 1},
    {"avatar6", "#7048C4", 1, "#7048C4", 1},
    {"avatar7", "#9B3F86", 1, "#9B3F86", 1},
    {"avatar8", "#4F5D73", 1, "#4F5D73", 1},
    {"chText", "#186A2C", 1, "#30D158", 1},
    {"chEmail", "#0762C0", 1, "#5CB0FF", 1},
    {"chChat", "#095F86", 1, "#4CC2FF", 1},
    {"chInstagram", "#A8306E", 1, "#FF7AB8", 1},
    {"chFacebook", "#1554C0", 1, "#6EA8FF", 1},
    {"chGoogle", "#7A5B00", 1, "#FFD60A", 1},
    {"chCall", "#4656C9", 1, "#9AA6FF", 1},
    {"chVoicemail", "#7048C4", 1, "#BBA2FF", 1},
    {"chTranscript", "#4F5D73", 1, "#AAB6C8", 1},
    {"chWhatsapp", "#086A50", 1, "#3DDC97", 1},
    {"ok", "#34C759", 1, "#30D158", 1},
    {"okText", "#1E7A34", 1, "#30D158", 1},
    {"okSoft", "#34C759", 0.14, "#30D158", 0.18},
    {"okFill", "#1A7F37", 1, "#1A7F37", 1},
    {"warn", "#FFCC00", 1, "#FFD60A", 1},
    {"warnText", "#7A5B00", 1, "#FFD60A", 1},
    {"warnSoft", "#FFCC00", 0.2, "#FFD60A", 0.18},
    {"attn", "#FFCC00", 1, "#FFD60A", 1},
    {"attnText", "#7A5B00", 1, "#FFD60A", 1},
    {"attnSoft", "#FFCC00", 0.2, "#FFD60A", 0.18},
    {"onAttn", "#0B0D12", 1, "#0B0D12", 1},
    {"attention", "#FFD60A", 1, "#FFD60A", 1},
    {"onAttention", "#0B0D12", 1, "#0B0D12", 1},
    {"bad", "#FF3B30", 1, "#FF453A", 1},
    {"badText", "#C00013", 1, "#FF6961", 1},
    {"badSoft", "#FF3B30", 0.12, "#FF453A", 0.18},
    {"badge", "#D70015", 1, "#D70015", 1},
    {"badFill", "#D70015", 1, "#D70015", 1},
    {"glassThin", "#FFFFFF", 0.42, "#28282E", 0.36},
    {"glass", "#FFFFFF", 0.66, "#1C1C20", 0.6},
    {"glassThick", "#FAFAFC", 0.84, "#1E1E22", 0.82},
    {"glassBar", "#FFFFFF", 0.88, "#1C1C20", 0.88},
    {"barOn", "#E4F1FF", 1, "#1C324B", 1},
    {"rimContrast", "#0B0D12", 0.55, "#FFFFFF", 0.6},
    {"scrim", "#05080F", 0.28, "#000000", 0.5},
    {"glow", "#1A8CFF", 0.16, "#1A8CFF", 0.22},
    {"glow2", "#1A8CFF", 0.08, "#1A8CFF", 0.1},
    {"ribbon0", "#0B3D7A", 1, "#03142E", 1},
    {"ribbon1", "#0A6ACC", 1, "#0A3F86", 1},
    {"ribbon2", "#3D9EFF", 1, "#0A6ACC", 1},
    {"ribbon3", "#8CC8FF", 1, "#3D9EFF", 1},
    {"ribbon4", "#D4EBFF", 1, "#1D5FAE", 1},
    {"ribbon5", "#3D9EFF", 1, "#062A5A", 1},
    {"rimGlass", "#FFFFFF", 0.4, "#FFFFFF", 0.07},
    {"rimOuter", "#FFFFFF", 0.85, "#FFFFFF", 0.14},
    {"rimInner", "#0B0D12", 0.08, "#FFFFFF", 0.06},
    {"rimShadow", "#0B1630", 0.14, "#000000", 0.5},
};

// Skips the leading "#" and reads the rest as base 16, so "#1A8CFF" becomes 0x1A8CFF. The text
// must have that first character, since it is dropped without being looked at; std::stoul throws
// if no hex digit follows.
std::uint32_t parseHex(const char* text) {
    return static_cast<std::uint32_t>(std::stoul(std::string(text + 1), nullptr, 16));
}

// Tells whether a component was rounded to six decimals. 0.94902 scales to 949020, a whole number
// but for floating-point noise, which the 1e-6 allows for; the unrounded 242 / 255 scales to about
// 949019.61 and fails.
bool sixDecimals(double component) {
    const double scaled = component * 1'000'000;
    return std::abs(scaled - std::round(scaled)) < 1e-6;
}

} // namespace

TEST(TandroTokens, TableHasEveryTokenInOrderWithExactValues) {
    // Both sizes are asserted before the loop, which uses one index for both tables. Adding a
    // token means raising the two counts and inserting its row at the same position.
    ASSERT_EQ(T::colorTokens.size(), 77u);
    ASSERT_EQ(kTable.size(), 77u);
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        const Row& row = kTable[i];
        // Kept as a reference because the lookup at the end of the loop compares addresses; a copy
        // would never match.
        const T::ColorToken& token = T::colorTokens[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(token.name, row.name);
        EXPECT_EQ(token.light, ui::Srgb::hex(parseHex(row.light), row.lightOpacity));
        EXPECT_EQ(token.dark, ui::Srgb::hex(parseHex(row.dark), row.darkOpacity));
        // Goes back from the rounded components to the 24-bit colour. Rounding moves a component
        // by at most 0.5e-6, about 0.00013 of an 8-bit step, so the original byte is recovered.
        EXPECT_EQ(token.light.rgb(), parseHex(row.light));
        EXPECT_EQ(token.dark.rgb(), parseHex(row.dark));
        EXPECT_EQ(token.light.opacity, row.lightOpacity);
        EXPECT_EQ(token.dark.opacity, row.darkOpacity);
        for (double c : {token.light.red, token.light.green, token.light.blue, token.dark.red,
                         token.dark.green, token.dark.blue}) {
            EXPECT_TRUE(sixDecimals(c)) << c;
            EXPECT_GE(c, 0);
            EXPECT_LE(c, 1);
        }
        // The lookup must return this very entry of the table, not an equal one. Two tokens with
        // the same name would therefore fail for one of the two rows.
        EXPECT_EQ(T::colorToken(row.name), &token);
    }
    // An unknown name gives a null pointer, so callers that take names from elsewhere have to
    // check before they read the token.
    EXPECT_EQ(T::colorToken("nope"), nullptr);
    EXPECT_EQ(T::colorToken(""), nullptr);
}

TEST(TandroTokens, ChannelsAreEightBitOver255ToSixDecimals) {
    // 242 / 255 is 0.9490196..., which rounds to 0.94902. The comparison is exact, so a channel
    // left unrounded would fail here.
    EXPECT_EQ(ui::Srgb::channel(242), 0.94902);
    EXPECT_EQ(ui::Srgb::channel(11), 0.043137);
    EXPECT_EQ(ui::Srgb::channel(255), 1.0);
    EXPECT_EQ(ui::Srgb::channel(0), 0.0);
    EXPECT_EQ(T::Light::bg, (ui::Srgb{0.94902, 0.952941, 0.968627, 1}));
    EXPECT_EQ(T::Light::ink.red, 0.043137);
    // "#111827" is 17, 24 and 39 in decimal; divided by 255 and rounded they give these three
    // components, while the opacity is stored as given.
    EXPECT_EQ(T::Light::line, (ui::Srgb{0.066667, 0.094118, 0.152941, 0.1}));
    // Covers every byte value. Rounding to six decimals can be off by at most half a unit in the
    // last place, which is the tolerance used.
    for (std::uint32_t k = 0; k < 256; ++k)
        EXPECT_NEAR(ui::Srgb::channel(k), k / 255.0, 0.5e-6) << k;
}

TEST(TandroTokens, TwentyTokensAreEqualInBothSets) {
    // Listed in table order, because the loop below collects names in that order and the vectors
    // are compared element by element.
    const std::vector<std::string> equal = {
        "accent",  "accentFill", "accentFillHover", "accentLine",  "onAccent", "stop",    "avatar1",
        "avatar2", "avatar3",    "avatar4",         "avatar5",     "avatar6",  "avatar7", "avatar8",
        "okFill",  "onAttn",     "attention",       "onAttention", "badge",    "badFill"};
    // These keep their colour and change only in opacity: "fill" is "#787880" in both sets, at 0.2
    // in light and 0.36 in dark.
    const std::vector<std::string> opacityOnly = {"fill", "fill2", "fill3",    "accentSoft",
                                                  "glow", "glow2", "rimGlass", "rimOuter"};
    std::vector<std::string> sameColourNewOpacity;
    std::vector<std::string> same;
    for (const auto& token : T::colorTokens) {
        // Full equality, opacity included, is tested first. A token that is equal in both sets
        // also has equal rgb values, so with the tests swapped it would end up in the wrong list.
        if (token.light == token.dark)
            same.emplace_back(token.name);
        else if (token.light.rgb() == token.dark.rgb())
            sameColourNewOpacity.emplace_back(token.name);
    }
    EXPECT_EQ(same, equal);
    EXPECT_EQ(sameColourNewOpacity, opacityOnly);
}

TEST(TandroTokens, DarkYellowsShareOneValue) {
    // No opacity is passed, and the tokens compared with it are fully opaque, so the default has
    // to be 1. The soft yellows share the colour but have an opacity of 0.18 and do not belong in
    // this list.
    const ui::Srgb yellow = ui::Srgb::hex(0xFFD60A);
    for (const ui::Srgb& c : {T::Dark::chGoogle, T::Dark::warn, T::Dark::warnText, T::Dark::attn,
                              T::Dark::attnText, T::Dark::attention})
        EXPECT_EQ(c, yellow);
}

TEST(TandroTokens, TextSteps) {
    struct StepRow {
        T::Step step;
        ui::TextStyle style;
        ui::Weight weight;
        double tracking;
    };
    // Each step with its style, weight and tracking in em, so the spacing is relative to the type
    // size. Several steps share a style: body and subhead agree in all three values, display and
    // title differ in tracking alone.
    const std::vector<StepRow> steps = {
        {T::Text::display, ui::TextStyle::largeTitle, ui::Weight::medium, -0.03},
        {T::Text::title, ui::TextStyle::largeTitle, ui::Weight::medium, -0.025},
        {T::Text::title1, ui::TextStyle::title, ui::Weight::medium, -0.025},
        {T::Text::title2, ui::TextStyle::title2, ui::Weight::medium, -0.02},
        {T::Text::title3, ui::TextStyle::title3, ui::Weight::medium, -0.015},
        {T::Text::headline, ui::TextStyle::headline, ui::Weight::semibold, -0.012},
        {T::Text::bodyLg, ui::TextStyle::body, ui::Weight::regular, -0.01},
        {T::Text::body, ui::TextStyle::subheadline, ui::Weight::regular, -0.01},
        {T::Text::subhead, ui::TextStyle::subheadline, ui::Weight::regular, -0.01},
        {T::Text::footnote, ui::TextStyle::footnote, ui::Weight::regular, -0.003},
        {T::Text::caption, ui::TextStyle::caption, ui::Weight::regular, 0},
    };
    ASSERT_EQ(steps.size(), 11u);
    for (const auto& row : steps) {
        EXPECT_EQ(row.step.style, row.style);
        EXPECT_EQ(row.step.weight, row.weight);
        EXPECT_EQ(row.step.trackingEm, row.tracking);
        EXPECT_EQ(row.step.font(), ui::Font::of(row.style, row.weight).designed(ui::FontDesign::standard));
    }
    EXPECT_EQ(T::Text::caption.trackingEm, 0.0);
    // The font leaves tracking out, which is why these two steps have equal fonts. Text set with
    // font() alone would lose the difference between them, so tracking has to be applied
    // separately.
    EXPECT_EQ(T::Text::display.font(), T::Text::title.font());
    EXPECT_NE(T::Text::display.trackingEm, T::Text::title.trackingEm);
}

TEST(TandroTokens, OrbGradient) {
    ASSERT_EQ(T::Orb::stops.size(), 5u);
    const std::vector<GradientStop> expected = {
        {ui::Srgb::hex(0xD6EBFF), 0},    {ui::Srgb::hex(0x5AAEFF), 0.22}, {ui::Srgb::hex(0x1A8CFF), 0.48},
        {ui::Srgb::hex(0x0B4FA8), 0.78}, {ui::Srgb::hex(0x06244D), 1},
    };
    // Copied into a vector so that the whole list can be compared at once, colours and positions
    // together.
    EXPECT_EQ(std::vector<GradientStop>(T::Orb::stops.begin(), T::Orb::stops.end()), expected);
    EXPECT_EQ(T::Orb::center, (ui::UnitPoint{0.32, 0.28}));
    EXPECT_EQ(T::Orb::radius, 0.99);
    EXPECT_EQ(T::Orb::highlight, ui::Srgb::hex(0xFFFFFF, 0.55));
    EXPECT_EQ(T::Orb::shade, ui::Srgb::hex(0x00143C, 0.35));
    EXPECT_EQ(T::Orb::rim, ui::Srgb::hex(0xFFFFFF, 0.35));
    EXPECT_EQ(T::Orb::glow, ui::Srgb::hex(0x1A8CFF, 0.45));

    // The argument is the orb's diameter. The end radius is 0.99 of it, so 100 gives 99, and the
    // centre stays in unit coordinates.
    const RadialGradient body = T::Orb::body(100);
    EXPECT_EQ(body.stops, expected);
    EXPECT_EQ(body.center, T::Orb::center);
    EXPECT_EQ(body.startRadius, 0);
    EXPECT_DOUBLE_EQ(body.endRadius, 99);

    // The circle's farthest point from the centre is about 0.79 of the end radius: the last stop never shows.
    const double d = 100;
    const double cx = 0.32 * d, cy = 0.28 * d;
    // The gradient's centre lies 18 and 22 away from the circle's middle, a distance of about
    // 28.4. Adding the circle's radius of 50 gives 78.4, the farthest any point of the orb can be
    // from the gradient's centre.
    const double farthest = std::hypot(d / 2 - cx, d / 2 - cy) + d / 2;
    EXPECT_NEAR(farthest / d, 0.784, 0.001);
    // 78.4 / 99 is about 0.792. That is just past the fourth stop at 0.78, so its colour is
    // reached near the far edge, and the rest of the way to the stop at 1 falls outside the
    // circle.
    EXPECT_GT(farthest / body.endRadius, 0.78);
    EXPECT_LT(farthest / body.endRadius, 1.0);
}

TEST(TandroTokens, TheOrbsColoursHaveNamesOfTheirOwn) {
    // stopTokens and stops are parallel lists joined by index, so a stop added to one needs its
    // name added to the other.
    ASSERT_EQ(T::Orb::stopTokens.size(), T::Orb::stops.size());
    for (std::size_t i = 0; i < T::Orb::stops.size(); ++i) {
        // The lookup by name also finds the orb's colours, although they are kept in a list apart
        // from T::colorTokens. Each stop has to be the same in light and dark.
        const T::ColorToken* token = T::colorToken(T::Orb::stopTokens[i]);
        ASSERT_NE(token, nullptr) << i;
        EXPECT_EQ(token->light, T::Orb::stops[i].color);
        EXPECT_EQ(token->dark, T::Orb::stops[i].color);
    }
    EXPECT_EQ(T::colorToken("orbRim")->light, T::Orb::rim);
    EXPECT_EQ(T::colorToken("orbGlow")->dark, T::Orb::glow);
    EXPECT_EQ(T::colorToken("orbHighlight")->light, T::Orb::highlight);
    EXPECT_EQ(T::colorToken("orbShade")->light, T::Orb::shade);
    // None of them clashes with a colour token.
    for (const auto& named : T::Orb::colorTokens)
        for (const auto& token : T::colorTokens)
            EXPECT_NE(named.name, token.name);
}
