/*
 * Defines the design constants from one macro table, which is expanded three times: into light
 * constants, into dark constants, and into an array of named pairs for lookup. The array's rows
 * read the constants of the first two expansions, so those must come first. Text steps pair a
 * style and weight with relative letter spacing, and the orb has its own stops, colours and names.
 * The lookup function searches the main array and then the orb's, and hands out pointers into that
 * constant data.
 */
#pragma once

#include "design/gradient.hpp"
#include "ui/core/color.hpp"
#include "ui/core/font.hpp"

#include <array>
#include <cstddef>
#include <string_view>

// The product's colours, text steps and orb. Everything is constant data; views reach colours by token name.
namespace tandro::TandroTokens {

// X(name, light #RRGGBB, light opacity, dark #RRGGBB, dark opacity), in declaration order.
#define TANDRO_COLOR_TOKENS(X)                                                                               \
    X(bg, 0xF2F3F7, 1, 0x050608, 1)                                                                          \
    X(bg2, 0xE8EAF0, 1, 0x0D0E12, 1)                                                                         \
    X(surface, 0xFFFFFF, 1, 0x1C1C1E, 1)                                                                     \
    X(surface2, 0xF4F5F8, 1, 0x2C2C2E, 1)                                                                    \
    X(surface3, 0xE9EBF0, 1, 0x3A3A3C, 1)                                                                    \
    X(ink, 0x0B0D12, 1, 0xFFFFFF, 1)                                                                         \
    X(muted, 0x5C606B, 1, 0xA0A0A8, 1)                                                                       \
    X(faint, 0x9A9EA8, 1, 0x6C6C74, 1)                                                                       \
    X(line, 0x111827, 0.1, 0xFFFFFF, 0.1)                                                                    \
    X(lineStrong, 0x111827, 0.18, 0xFFFFFF, 0.18)                                                            \
    X(fill, 0x787880, 0.2, 0x787880, 0.36)                                                                   \
    X(fill2, 0x787880, 0.14, 0x787880, 0.24)                                                                 \
    X(fill3, 0x767680, 0.09, 0x767680, 0.18)                                                                 \
    X(sel, 0x000000, 0.06, 0xFFFFFF, 0.12)                                                                   \
    X(accent, 0x1A8CFF, 1, 0x1A8CFF, 1)                                                                      \
    X(accentFill, 0x0A6FD6, 1, 0x0A6FD6, 1)                                                                  \
    X(accentFillHover, 0x0862C0, 1, 0x0862C0, 1)                                                             \
    X(accentText, 0x0762C0, 1, 0x4AA6FF, 1)                                                                  \
    X(accentSoft, 0x1A8CFF, 0.12, 0x1A8CFF, 0.2)                                                             \
    X(accentLine, 0x1A8CFF, 0.5, 0x1A8CFF, 0.5)                                                              \
    X(onAccent, 0xFFFFFF, 1, 0xFFFFFF, 1)                                                                    \
    X(stop, 0x1A8CFF, 1, 0x1A8CFF, 1)                                                                        \
    X(avatar1, 0x0A6FD6, 1, 0x0A6FD6, 1)                                                                     \
    X(avatar2, 0x4656C9, 1, 0x4656C9, 1)                                                                     \
    X(avatar3, 0x0B6E99, 1, 0x0B6E99, 1)                                                                     \
    X(avatar4, 0x0F766E, 1, 0x0F766E, 1)                                                                     \
    X(avatar5, 0x2E7D4A, 1, 0x2E7D4A, 1)                                                                     \
    X(avatar6, 0x7048C4, 1, 0x7048C4, 1)                                                                     \
    X(avatar7, 0x9B3F86, 1, 0x9B3F86, 1)                                                                     \
    X(avatar8, 0x4F5D73, 1, 0x4F5D73, 1)                                                                     \
    X(chText, 0x186A2C, 1, 0x30D158, 1)                                                                      \
    X(chEmail, 0x0762C0, 1, 0x5CB0FF, 1)                                                                     \
    X(chChat, 0x095F86, 1, 0x4CC2FF, 1)                                                                      \
    X(chInstagram, 0xA8306E, 1, 0xFF7AB8, 1)                                                                 \
    X(chFacebook, 0x1554C0, 1, 0x6EA8FF, 1)                                                                  \
    X(chGoogle, 0x7A5B00, 1, 0xFFD60A, 1)                                                                    \
    X(chCall, 0x4656C9, 1, 0x9AA6FF, 1)                                                                      \
    X(chVoicemail, 0x7048C4, 1, 0xBBA2FF, 1)                                                                 \
    X(chTranscript, 0x4F5D73, 1, 0xAAB6C8, 1)                                                                \
    X(chWhatsapp, 0x086A50, 1, 0x3DDC97, 1)                                                                  \
    X(ok, 0x34C759, 1, 0x30D158, 1)                                                                          \
    X(okText, 0x1E7A34, 1, 0x30D158, 1)                                                                      \
    X(okSoft, 0x34C759, 0.14, 0x30D158, 0.18)                                                                \
    X(okFill, 0x1A7F37, 1, 0x1A7F37, 1)                                                                      \
    X(warn, 0xFFCC00, 1, 0xFFD60A, 1)                                                                        \
    X(warnText, 0x7A5B00, 1, 0xFFD60A, 1)                                                                    \
    X(warnSoft, 0xFFCC00, 0.2, 0xFFD60A, 0.18)                                                               \
    X(attn, 0xFFCC00, 1, 0xFFD60A, 1)                                                                        \
    X(attnText, 0x7A5B00, 1, 0xFFD60A, 1)                                                                    \
    X(attnSoft, 0xFFCC00, 0.2, 0xFFD60A, 0.18)                                                               \
    X(onAttn, 0x0B0D12, 1, 0x0B0D12, 1)                                                                      \
    X(attention, 0xFFD60A, 1, 0xFFD60A, 1)                                                                   \
    X(onAttention, 0x0B0D12, 1, 0x0B0D12, 1)                                                                 \
    X(bad, 0xFF3B30, 1, 0xFF453A, 1)                                                                         \
    X(badText, 0xC00013, 1, 0xFF6961, 1)                                                                     \
    X(badSoft, 0xFF3B30, 0.12, 0xFF453A, 0.18)                                                               \
    X(badge, 0xD70015, 1, 0xD70015, 1)                                                                       \
    X(badFill, 0xD70015, 1, 0xD70015, 1)                                                                     \
    X(glassThin, 0xFFFFFF, 0.42, 0x28282E, 0.36)                                                             \
    X(glass, 0xFFFFFF, 0.66, 0x1C1C20, 0.6)                                                                  \
    X(glassThick, 0xFAFAFC, 0.84, 0x1E1E22, 0.82)                                                            \
    X(glassBar, 0xFFFFFF, 0.88, 0x1C1C20, 0.88)                                                              \
    X(barOn, 0xE4F1FF, 1, 0x1C324B, 1)                                                                       \
    X(rimContrast, 0x0B0D12, 0.55, 0xFFFFFF, 0.6)                                                            \
    X(scrim, 0x05080F, 0.28, 0x000000, 0.5)                                                                  \
    X(glow, 0x1A8CFF, 0.16, 0x1A8CFF, 0.22)                                                                  \
    X(glow2, 0x1A8CFF, 0.08, 0x1A8CFF, 0.1)                                                                  \
    X(ribbon0, 0x0B3D7A, 1, 0x03142E, 1)                                                                     \
    X(ribbon1, 0x0A6ACC, 1, 0x0A3F86, 1)                                                                     \
    X(ribbon2, 0x3D9EFF, 1, 0x0A6ACC, 1)                                                                     \
    X(ribbon3, 0x8CC8FF, 1, 0x3D9EFF, 1)                                                                     \
    X(ribbon4, 0xD4EBFF, 1, 0x1D5FAE, 1)                                                                     \
    X(ribbon5, 0x3D9EFF, 1, 0x062A5A, 1)                                                                     \
    X(rimGlass, 0xFFFFFF, 0.4, 0xFFFFFF, 0.07)                                                               \
    X(rimOuter, 0xFFFFFF, 0.85, 0xFFFFFF, 0.14)                                                              \
    X(rimInner, 0x0B0D12, 0.08, 0xFFFFFF, 0.06)                                                              \
    X(rimShadow, 0x0B1630, 0.14, 0x000000, 0.5)

namespace Light {
// The macro has to accept all five columns of a row although it uses only the name and the light
// pair. For the row named line it yields a constant made from 0x111827 at opacity 0.1.
#define TANDRO_LIGHT_TOKEN(name, light, lightOpacity, dark, darkOpacity)                                     \
    inline constexpr ui::Srgb name = ui::Srgb::hex(light, lightOpacity);
// Expands to one constant per row, so a colour added to the table appears here, in Dark and in the
// lookup array without further edits. Two rows with the same name would fail to compile as a
// redefinition.
TANDRO_COLOR_TOKENS(TANDRO_LIGHT_TOKEN)
#undef TANDRO_LIGHT_TOKEN
} // namespace Light

namespace Dark {
// Takes the same columns in the same order but uses the last two. For line this gives 0xFFFFFF at
// opacity 0.1. Reordering the table's columns means changing the parameter lists of all three row
// macros together.
#define TANDRO_DARK_TOKEN(name, light, lightOpacity, dark, darkOpacity)                                      \
    inline constexpr ui::Srgb name = ui::Srgb::hex(dark, darkOpacity);
// The constants carry the same names as the light ones; the separate namespace is what keeps them
// from colliding.
TANDRO_COLOR_TOKENS(TANDRO_DARK_TOKEN)
#undef TANDRO_DARK_TOKEN
} // namespace Dark

/// One named colour in its light and dark variant.
struct ColorToken {
    // A view, not an owned string. In the arrays below it refers to string literals, which live as
    // long as the program; a token built from a temporary string would be left dangling.
    std::string_view name;
    // Both variants are stored by value, so choosing between light and dark is left to whoever
    // holds the token.
    ui::Srgb light;
    ui::Srgb dark;

    // The name takes part in the comparison: warn and attn have identical colours in both
    // variants, yet their tokens are unequal.
    bool operator==(const ColorToken&) const = default;
};

/// Every colour token in declaration order, for lookup by name.
inline constexpr std::array colorTokens = {
#define TANDRO_TOKEN_ROW(name, light, lightOpacity, dark, darkOpacity)                                       \
    ColorToken{#name, Light::name, Dark::name},
    TANDRO_COLOR_TOKENS(TANDRO_TOKEN_ROW)
#undef TANDRO_TOKEN_ROW
};

/// A text step: a platform text style at a weight, with letter spacing as a fraction of the point size.
struct Step {
    // Names a platform style and not a point size, so the size has to come from the platform's
    // font for that style.
    ui::TextStyle style;
    ui::Weight weight;
    // Negative values tighten the text. A fraction keeps the spacing in proportion at any size:
    // -0.03 gives -1.2 points at 40 points and -0.6 at 20.
    double trackingEm;

    /// The system font in the default design; the text applies trackingEm × point size itself.
    ui::Font font() const { return ui::Font::of(style, weight).designed(ui::FontDesign::standard); }
};

namespace Text {
// Differs from title only in its tracking: at 40 points the letters sit 1.2 points closer here and
// 1 point closer there. Down this list the tightening never grows from one step to the next and
// ends at 0 for caption.
inline constexpr Step display{ui::TextStyle::largeTitle, ui::Weight::medium, -0.03};
inline constexpr Step title{ui::TextStyle::largeTitle, ui::Weight::medium, -0.025};
inline constexpr Step title1{ui::TextStyle::title, ui::Weight::medium, -0.025};
inline constexpr Step title2{ui::TextStyle::title2, ui::Weight::medium, -0.02};
inline constexpr Step title3{ui::TextStyle::title3, ui::Weight::medium, -0.015};
// The only semibold step; the ones above are medium and the ones below regular.
inline constexpr Step headline{ui::TextStyle::headline, ui::Weight::semibold, -0.012};
// The names are shifted against the platform's: this step uses the platform's body style, while
// the step called body uses subheadline. Picking a step by the platform name therefore gives a
// different style.
inline constexpr Step bodyLg{ui::TextStyle::body, ui::Weight::regular, -0.01};
inline constexpr Step body{ui::TextStyle::subheadline, ui::Weight::regular, -0.01};
// Holds the same values as body but is a separate constant, so a change to one does not carry over
// to the other.
inline constexpr Step subhead{ui::TextStyle::subheadline, ui::Weight::regular, -0.01};
inline constexpr Step footnote{ui::TextStyle::footnote, ui::Weight::regular, -0.003};
inline constexpr Step caption{ui::TextStyle::caption, ui::Weight::regular, 0};
} // namespace Text

namespace Orb {
// Locations run from 0 at the start radius to 1 at the end radius and must stay in rising order,
// because the gradient takes its stops in the order given. For a diameter of 100 the end radius is
// 99, so the stop at 0.48 lies about 47.5 points from the gradient's centre.
inline constexpr std::array<GradientStop, 5> stops = {
    GradientStop{ui::Srgb::hex(0xD6EBFF), 0},    GradientStop{ui::Srgb::hex(0x5AAEFF), 0.22},
    GradientStop{ui::Srgb::hex(0x1A8CFF), 0.48}, GradientStop{ui::Srgb::hex(0x0B4FA8), 0.78},
    GradientStop{ui::Srgb::hex(0x06244D), 1},
};
/// The gradient's centre sits above and left of the orb's middle.
inline constexpr ui::UnitPoint center{0.32, 0.28};
/// End radius as a fraction of the diameter.
inline constexpr double radius = 0.99;

// Unlike the stops, which pass no opacity, this colour and the three after it are translucent, so
// what they look like depends on what they are drawn over.
inline constexpr ui::Srgb highlight = ui::Srgb::hex(0xFFFFFF, 0.55);
inline constexpr ui::Srgb shade = ui::Srgb::hex(0x00143C, 0.35);
inline constexpr ui::Srgb rim = ui::Srgb::hex(0xFFFFFF, 0.35);
// Separate from the glow in Light and Dark: the same 0x1A8CFF, but at opacity 0.45 where those use
// 0.16 and 0.22. Inside this namespace the plain name means this one.
inline constexpr ui::Srgb glow = ui::Srgb::hex(0x1A8CFF, 0.45);

/// The fill of an orb of the given diameter in points.
inline RadialGradient body(double diameter) {
    // Copies the constant stops into a vector, so the returned gradient owns its data and each
    // call builds a new one. The end radius scales with the diameter: 200 gives 198. As the centre
    // is off the middle, the far rim lies well beyond half the diameter, about 78 points away for
    // a circle of 100, which is why the end radius is close to the full diameter.
    return RadialGradient{{stops.begin(), stops.end()}, center, 0, diameter * radius};
}

/// Names for the orb's colours, so that a view tree can carry them like the other tokens: the stops in order,
/// then the four colours. They have no dark variant.
inline constexpr std::array<std::string_view, 5> stopTokens = {"orbStop0", "orbStop1", "orbStop2", "orbStop3",
                                                               "orbStop4"};
// The orb prefix keeps these names apart from the main table. Without it, a name such as glow
// would be found there first and the orb's colour could not be reached by lookup.
inline constexpr std::string_view highlightToken = "orbHighlight";
inline constexpr std::string_view shadeToken = "orbShade";
inline constexpr std::string_view rimToken = "orbRim";
inline constexpr std::string_view glowToken = "orbGlow";
// Each row repeats one colour for light and dark, so code that picks a variant needs no special
// case for the orb. The size is the five stops plus the four colours; a further named colour needs
// both a new row and a larger size. The array has the same name as the main one and hides it
// inside this namespace.
inline constexpr std::array<ColorToken, 9> colorTokens = {{
    {stopTokens[0], stops[0].color, stops[0].color},
    {stopTokens[1], stops[1].color, stops[1].color},
    {stopTokens[2], stops[2].color, stops[2].color},
    {stopTokens[3], stops[3].color, stops[3].color},
    {stopTokens[4], stops[4].color, stops[4].color},
    {highlightToken, highlight, highlight},
    {shadeToken, shade, shade},
    {rimToken, rim, rim},
    {glowToken, glow, glow},
}};
} // namespace Orb

/// The colour token of that name, or null: one of the colour tokens, or a named orb colour.
constexpr const ColorToken* colorToken(std::string_view name) {
    // Must bind by reference: the function returns the address of the element, and a copy made by
    // the loop would be gone by then. The pointer stays valid for the whole run and is not the
    // caller's to free. Names are compared exactly, including letter case.
    for (const auto& token : colorTokens) {
        if (token.name == name)
            return &token;
    }
    // Reached only when the main table has no such name. "glow" returns from the first loop, while
    // "orbGlow" passes through it and matches the last row here.
    for (const auto& token : Orb::colorTokens) {
        if (token.name == name)
            return &token;
    }
    // An unknown name is an ordinary result, so callers have to test the pointer before using it.
    // In a constant expression, dereferencing this null is a compile error, which lets fixed names
    // be checked at build time.
    return nullptr;
}

} // namespace tandro::TandroTokens
