#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ui/core/geometry.hpp"
#include "ui/core/styles.hpp"

namespace tandro::ui {

// A colour as drawn: sRGB components and opacity, each from 0 to 1.
struct Srgb {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    // 8-bit channel k as k / 255, kept to six decimal places (242 gives 0.94902).
    static constexpr double channel(std::uint32_t k) {
        // Round half up on integers so the value is the same at compile time everywhere.
        const std::uint64_t millionths = (std::uint64_t{k} * 2'000'000 + 255) / 510;
        return static_cast<double>(millionths) / 1'000'000.0;
    }

    // From a #RRGGBB triple written as 0xRRGGBB.
    static constexpr Srgb hex(std::uint32_t rgb, double opacity = 1) {
        return Srgb{channel((rgb >> 16) & 0xFF), channel((rgb >> 8) & 0xFF), channel(rgb & 0xFF), opacity};
    }

    // The #RRGGBB triple back from the components.
    [[nodiscard]] constexpr std::uint32_t rgb() const {
        return byte(red) << 16 | byte(green) << 8 | byte(blue);
    }

    bool operator==(const Srgb&) const = default;

private:
    static constexpr std::uint32_t byte(double component) {
        return static_cast<std::uint32_t>(component * 255 + 0.5);
    }
};

// Turns a colour token into the colour drawn under a colour scheme; nothing for a name it does not know. The
// app builds one from its palette and hands it to the renderer.
using TokenResolver = std::function<std::optional<Srgb>(std::string_view token, ColorScheme scheme)>;

// The colours the renderer draws where the tree names none, as tokens named by what they are for. A token
// resolver may answer them like any other token; the renderer has plain values of its own for the rest.
namespace role {
inline constexpr char background[] = "role.background";           // windows, sheets, toolbars
inline constexpr char text[] = "role.text";                       // text and symbols
inline constexpr char secondaryText[] = "role.secondaryText";     // quieter text (an unchecked box)
inline constexpr char placeholder[] = "role.placeholder";         // placeholders and disabled text
inline constexpr char raised[] = "role.raised";                   // fields, popovers, bordered buttons
inline constexpr char control[] = "role.control";                 // buttons and alternate rows
inline constexpr char shade[] = "role.shade";                     // the dark edge of a control
inline constexpr char separator[] = "role.separator";             // hairlines between rows
inline constexpr char border[] = "role.border";                   // outlines of controls and popovers
inline constexpr char accent[] = "role.accent";                   // checked marks
inline constexpr char accentFill[] = "role.accentFill";           // selection and switched-on fills
inline constexpr char onAccent[] = "role.onAccent";               // text on an accent fill
inline constexpr char link[] = "role.link";                       // links in text
inline constexpr char selection[] = "role.selection";             // a selected row
inline constexpr char focusRing[] = "role.focusRing";             // the keyboard focus
inline constexpr char destructive[] = "role.destructive";         // destructive buttons and menu items
inline constexpr char destructiveFill[] = "role.destructiveFill"; // a prominent destructive button
inline constexpr char switchOff[] = "role.switchOff";             // a switched-off toggle's track
inline constexpr char track[] = "role.track";                     // progress tracks
inline constexpr char badge[] = "role.badge";                     // the count on the tray icon
} // namespace role

// A colour is a token name that the renderer resolves for the colour scheme in force ("ink", "accentFill", or
// a role). "clear" and "white" are the two tokens the layer itself knows.
struct Color {
    std::string token{};
    double opacity = 1;
    bool operator==(const Color&) const = default;

    Color() = default;
    explicit Color(std::string name, double alpha = 1) : token(std::move(name)), opacity(alpha) {}

    [[nodiscard]] Color withOpacity(double alpha) const { return Color(token, opacity * alpha); }
    static Color clear() { return Color("clear"); }
    static Color white() { return Color("white"); }
    static Color black() { return Color("black"); }
};

struct GradientStop {
    Color color{};
    double location = 0;
    bool operator==(const GradientStop&) const = default;
};

struct RadialGradient {
    std::vector<GradientStop> stops{};
    UnitPoint center{};
    double startRadius = 0;
    double endRadius = 0;
    bool operator==(const RadialGradient&) const = default;
};

struct LinearGradient {
    std::vector<GradientStop> stops{};
    UnitPoint start = UnitPoint::top();
    UnitPoint end = UnitPoint::bottom();
    bool operator==(const LinearGradient&) const = default;
};

// What fills or strokes a shape.
using Paint = std::variant<Color, RadialGradient, LinearGradient>;

} // namespace tandro::ui
