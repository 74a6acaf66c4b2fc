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

// Turns the token names in the tree into colours for one window's colour scheme. The app's token resolver
// answers first; "clear", "white", "black" and the role tokens (`ui::role`) have values of the renderer's
// own; a name found nowhere draws as a visible magenta and is logged once.
class ColorResolver {
public:
    explicit ColorResolver(log::Logger logger, TokenResolver tokens = {});

    [[nodiscard]] ColorScheme scheme() const { return scheme_; }
    void setScheme(ColorScheme scheme) { scheme_ = scheme; }
    [[nodiscard]] const TokenResolver& tokens() const { return tokens_; }

    [[nodiscard]] QColor color(const Color& c);
    [[nodiscard]] QColor color(const Color& c, ColorScheme scheme);
    // A brush for a paint over `bounds` (gradients are laid out in the shape's bounds).
    [[nodiscard]] QBrush brush(const Paint& paint, const QRectF& bounds);

    // The token's colour for a scheme, or nothing for an unknown name.
    [[nodiscard]] std::optional<QColor> token(std::string_view name, ColorScheme scheme) const;

private:
    log::Logger logger_;
    TokenResolver tokens_;
    ColorScheme scheme_ = ColorScheme::light;
    std::set<std::string, std::less<>> reported_;
};

} // namespace tandro::ui::qt
