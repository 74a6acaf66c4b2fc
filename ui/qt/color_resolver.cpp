/*
 * Turns colour tokens and paints into Qt colours and brushes. A token is looked up for a scheme,
 * falls back to magenta when unknown, and then has the paint's opacity applied; gradients send
 * each stop through the same path.
 */
#include "ui/qt/color_resolver.hpp"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>

#include "design/tandro_tokens.hpp"

namespace tandro::ui::qt {

namespace {

QColor fromDesign(const tandro::Color& c) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                            static_cast<float>(c.blue), static_cast<float>(c.opacity));
}

// Maps a unit point into the rectangle: (0.5, 0) in one at (10, 20) sized 200 by 100 gives (110,
// 20).
QPointF at(const QRectF& r, UnitPoint p) {
    return {r.left() + p.x * r.width(), r.top() + p.y * r.height()};
}

} // namespace

ColorResolver::ColorResolver(log::Logger logger) : logger_(std::move(logger)) {}

std::optional<QColor> ColorResolver::token(std::string_view name, ColorScheme scheme) {
    if (name == "clear")
        return QColor(0, 0, 0, 0);
    if (name == "white")
        return QColor(255, 255, 255);
    if (name == "black")
        return QColor(0, 0, 0);
    if (const auto* t = TandroTokens::colorToken(name))
        return fromDesign(scheme == ColorScheme::dark ? t->dark : t->light);
    return std::nullopt;
}

QColor ColorResolver::color(const Color& c) {
    return color(c, scheme_);
}

QColor ColorResolver::color(const Color& c, ColorScheme scheme) {
    std::optional<QColor> base = token(c.token, scheme);
    if (!base) {
        // Remembered per resolver, so a bad name that is painted again and again logs one line.
        if (!reported_.contains(c.token)) {
            reported_.emplace(c.token);
            logger_.error("unknown colour token %{public}s", c.token);
        }
        base = QColor(255, 0, 255);
    }
    QColor out = *base;
    // The opacity scales the token's own alpha: 0.8 at opacity 0.5 gives 0.4. The clamp keeps the
    // product in the range setAlphaF takes.
    out.setAlphaF(std::clamp(out.alphaF() * static_cast<float>(c.opacity), 0.0f, 1.0f));
    return out;
}

QBrush ColorResolver::brush(const Paint& paint, const QRectF& bounds) {
    if (const auto* c = std::get_if<Color>(&paint))
        return QBrush(color(*c));
    if (const auto* r = std::get_if<RadialGradient>(&paint)) {
        const QPointF centre = at(bounds, r->center);
        // Centre and focal point are the same, which keeps the start and end circles concentric.
        // The floor keeps the end radius above zero.
        QRadialGradient g(centre, std::max(r->endRadius, 0.001), centre, r->startRadius);
        // Stop 0 sits on the start circle and stop 1 on the end circle, as the gradient is declared.
        for (const auto& s : r->stops)
            g.setColorAt(std::clamp(s.location, 0.0, 1.0), color(s.color));
        return QBrush(g);
    }
    // Whatever is left must be a linear gradient; std::get throws for another alternative, so a
    // new kind of paint needs its own branch above.
    const auto& l = std::get<LinearGradient>(paint);
    QLinearGradient g(at(bounds, l.start), at(bounds, l.end));
    for (const auto& s : l.stops)
        g.setColorAt(std::clamp(s.location, 0.0, 1.0), color(s.color));
    return QBrush(g);
}

} // namespace tandro::ui::qt
