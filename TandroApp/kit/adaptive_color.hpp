#pragma once

#include "design/color.hpp"

namespace tandro {

/// The appearance a colour is drawn under; each window may have its own.
enum class Appearance { light, dark };

/// A colour that shows its light source under a light appearance and its dark source under a dark one.
struct AdaptiveColor {
    Color light;
    Color dark;

    constexpr Color resolve(Appearance appearance) const {
        return appearance == Appearance::dark ? dark : light;
    }

    bool operator==(const AdaptiveColor&) const = default;
};

} // namespace tandro
