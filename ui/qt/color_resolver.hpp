#pragma once

#include <QBrush>
#include <QColor>
#include <QRectF>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/log/logger.hpp"
#include "ui/core/color.hpp"
#include "ui/core/styles.hpp"

namespace tandro::ui::qt {

// Turns the token names in the tree into colours for one window's colour scheme. Tokens come from the
// product's colour tables, plus "clear", "white" and "black"; a name found nowhere draws as a visible
// magenta and is logged once.
class ColorResolver {
public:
    explicit ColorResolver(log::Logger logger);

    [[nodiscard]] ColorScheme scheme() const { return scheme_; }
    void setScheme(ColorScheme scheme) { scheme_ = scheme; }

    [[nodiscard]] QColor color(const Color& c);
    [[nodiscard]] QColor color(const Color& c, ColorScheme scheme);
    // A brush for a paint over `bounds` (gradients are laid out in the shape's bounds).
    [[nodiscard]] QBrush brush(const Paint& paint, const QRectF& bounds);

    // The token's colour for a scheme, or nothing for an unknown name.
    [[nodiscard]] static std::optional<QColor> token(std::string_view name, ColorScheme scheme);

private:
    log::Logger logger_;
    ColorScheme scheme_ = ColorScheme::light;
    std::set<std::string, std::less<>> reported_;
};

} // namespace tandro::ui::qt
