#pragma once

#include "ui/core/color.hpp"
#include "ui/core/styles.hpp"

namespace tandro {

/// A colour that shows its light source under the light colour scheme and its dark source under the dark one.
struct AdaptiveColor {
    ui::Srgb light;
    ui::Srgb dark;

    constexpr ui::Srgb resolve(ui::ColorScheme scheme) const {
        return scheme == ui::ColorScheme::dark ? dark : light;
    }

    bool operator==(const AdaptiveColor&) const = default;
};

} // namespace tandro
