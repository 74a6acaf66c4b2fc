/*
 * Turns named colours, gradients and opacities into Qt colours and brushes. A paint enters through
 * brush, which sends a flat colour, or the colour of each gradient stop, through color; that asks
 * token for the base value and then applies the opacity. The stored scheme picks the light or dark
 * value unless the caller passes one.
 */
#include "ui/qt/look/color_resolver.hpp"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <utility>

namespace tandro::ui::qt {

namespace {

QColor toQColor(const Srgb& c) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                            static_cast<float>(c.blue), static_cast<float>(c.opacity));
}

// Maps fractions of the rectangle to its coordinates: (0.5, 1) in a 100 by 40 rectangle at (10,
// 20) gives (60, 60).
QPointF at(const QRectF& r, UnitPoint p) {
    return {r.left() + p.x * r.width(), r.top() + p.y * r.height()};
}

struct RoleDefault {
    std::string_view name;
    Srgb light;
    Srgb dark;
};

// Plain greys and a blue, for a renderer used without an app that names its own.
constexpr std::array roleDefaults = {
    RoleDefault{role::background, Srgb::hex(0xF5F5F5), Srgb::hex(0x1E1E1E)},
    RoleDefault{role::text, Srgb::hex(0x000000), Srgb::hex(0xFFFFFF)},
    RoleDefault{role::secondaryText, Srgb::hex(0x666666), Srgb::hex(0xA0A0A0)},
    RoleDefault{role::placeholder, Srgb::hex(0x999999), Srgb::hex(0x707070)},
    RoleDefault{role::raised, Srgb::hex(0xFFFFFF), Srgb::hex(0x2A2A2A)},
    RoleDefault{role::control, Srgb::hex(0xF0F0F0), Srgb::hex(0x333333)},
    RoleDefault{role::shade, Srgb::hex(0xE0E0E0), Srgb::hex(0x404040)},
    RoleDefault{role::separator, Srgb::hex(0x000000, 0.1), Srgb::hex(0xFFFFFF, 0.1)},
    RoleDefault{role::border, Srgb::hex(0x000000, 0.2), Srgb::hex(0xFFFFFF, 0.2)},
    RoleDefault{role::accent, Srgb::hex(0x2F6FDE), Srgb::hex(0x2F6FDE)},
    RoleDefault{role::accentFill, Srgb::hex(0x2F6FDE), Srgb::hex(0x2F6FDE)},
    RoleDefault{role::onAccent, Srgb::hex(0xFFFFFF), Srgb::hex(0xFFFFFF)},
    RoleDefault{role::link, Srgb::hex(0x2F6FDE), Srgb::hex(0x6FA0FF)},
    RoleDefault{role::selection, Srgb::hex(0x2F6FDE, 0.15), Srgb::hex(0x2F6FDE, 0.25)},
    RoleDefault{role::focusRing, Srgb::hex(0x2F6FDE, 0.5), Srgb::hex(0x2F6FDE, 0.5)},
    RoleDefault{role::destructive, Srgb::hex(0xC62828), Srgb::hex(0xFF6B6B)},
    RoleDefault{role::destructiveFill, Srgb::hex(0xC62828), Srgb::hex(0xC62828)},
    RoleDefault{role::switchOff, Srgb::hex(0x808080, 0.2), Srgb::hex(0x808080, 0.36)},
    RoleDefault{role::track, Srgb::hex(0x808080, 0.14), Srgb::hex(0x808080, 0.24)},
    RoleDefault{role::badge, Srgb::hex(0xD32F2F), Srgb::hex(0xD32F2F)},
};

} // namespace

ColorResolver::ColorResolver(log::Logger logger, TokenResolver tokens)
    : logger_(std::move(logger)), tokens_(std::move(tokens)) {}

// The three fixed names are compared first, so tokens_ is not asked for them. For other names an
// empty answer from tokens_ falls through to the table, which lets an app define only some of the
// roles.
std::optional<QColor> ColorResolver::token(std::string_view name, ColorScheme scheme) const {
    if (name == "clear")
        return QColor(0, 0, 0, 0);
    if (name == "white")
        return QColor(255, 255, 255);
    if (name == "black")
        return QColor(0, 0, 0);
    if (tokens_)
        if (auto c = tokens_(name, scheme))
            return toQColor(*c);
    for (const auto& r : roleDefaults)
        if (r.name == name)
            return toQColor(scheme == ColorScheme::dark ? r.dark : r.light);
    return std::nullopt;
}

QColor ColorResolver::color(const Color& c) {
    return color(c, scheme_);
}

QColor ColorResolver::color(const Color& c, ColorScheme scheme) {
    std::optional<QColor> base = token(c.token, scheme);
    if (!base) {
        // One set serves both schemes, so a name logged under light is not logged again under
        // dark.
        if (!reported_.contains(c.token)) {
            reported_.emplace(c.token);
            logger_.error("unknown colour token %{public}s", c.token);
        }
        base = QColor(255, 0, 255);
    }
    QColor out = *base;
    // The opacities multiply: the table's light separator, 0.1, with an opacity of 0.5 ends at
    // 0.05. The clamp keeps the alpha in range when c.opacity is negative or above 1.
    out.setAlphaF(std::clamp(out.alphaF() * static_cast<float>(c.opacity), 0.0f, 1.0f));
    return out;
}

QBrush ColorResolver::brush(const Paint& paint, const QRectF& bounds) {
    if (const auto* c = std::get_if<Color>(&paint))
        return QBrush(color(*c));
    if (const auto* r = std::get_if<RadialGradient>(&paint)) {
        const QPointF centre = at(bounds, r->center);
        // The focal point is the centre, so the two circles are concentric. Both radii are
        // lengths, not fractions of bounds, and the floor of 0.001 keeps the outer one above zero.
        QRadialGradient g(centre, std::max(r->endRadius, 0.001), centre, r->startRadius);
        // Stop 0 sits on the start circle and stop 1 on the end circle, as the gradient is declared.
        for (const auto& s : r->stops)
            g.setColorAt(std::clamp(s.location, 0.0, 1.0), color(s.color));
        return QBrush(g);
    }
    // std::get throws when the variant holds anything else, so a new kind of paint needs its own
    // branch above.
    const auto& l = std::get<LinearGradient>(paint);
    QLinearGradient g(at(bounds, l.start), at(bounds, l.end));
    for (const auto& s : l.stops)
        g.setColorAt(std::clamp(s.location, 0.0, 1.0), color(s.color));
    return QBrush(g);
}

} // namespace tandro::ui::qt
