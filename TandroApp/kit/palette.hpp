#pragma once

#include "TandroApp/kit/adaptive_color.hpp"
#include "design/tandro_tokens.hpp"

#include <array>
#include <string_view>

// The application's colours. Views put a colour's token name in the tree; the renderer resolves it through
// `kit::resolve` for the colour scheme of the window it draws in.
namespace tandro::Palette {

/// One palette colour: the token name the tree carries and the pair it resolves to.
struct Named {
    std::string_view token;
    AdaptiveColor color;

    constexpr ui::Srgb resolve(ui::ColorScheme scheme) const { return color.resolve(scheme); }
    constexpr operator std::string_view() const { return token; }

    bool operator==(const Named&) const = default;
};

/// Light first, dark second.
constexpr AdaptiveColor adaptive(ui::Srgb light, ui::Srgb dark) {
    return AdaptiveColor{light, dark};
}

// clang-format off
#define TANDRO_PALETTE_COLORS(X) \
    X(bg) \
    X(surface) \
    X(surface2) \
    X(ink) \
    X(muted) \
    X(line) \
    X(fill3) \
    X(sel) \
    X(accent) \
    X(accentFill) \
    X(accentText) \
    X(accentSoft) \
    X(onAccent) \
    X(attnSoft) \
    X(attnText) \
    X(badSoft) \
    X(badText) \
    X(okSoft) \
    X(okText) \
    X(warnSoft) \
    X(warnText) \
    X(faint) \
    X(fill2)
// clang-format on

#define TANDRO_PALETTE_COLOR(name)                                                                           \
    inline constexpr Named name{#name, adaptive(TandroTokens::Light::name, TandroTokens::Dark::name)};
TANDRO_PALETTE_COLORS(TANDRO_PALETTE_COLOR)
#undef TANDRO_PALETTE_COLOR

/// Every appearance-following colour, in declaration order.
inline constexpr std::array colors = {
#define TANDRO_PALETTE_ROW(name) name,
    TANDRO_PALETTE_COLORS(TANDRO_PALETTE_ROW)
#undef TANDRO_PALETTE_ROW
};
#undef TANDRO_PALETTE_COLORS

/// The eight avatar colours. They are plain colours (both sides the light token), named so the tree can carry
/// them like any other.
inline constexpr std::array<Named, 8> avatars = {
    Named{"avatar1", adaptive(TandroTokens::Light::avatar1, TandroTokens::Light::avatar1)},
    Named{"avatar2", adaptive(TandroTokens::Light::avatar2, TandroTokens::Light::avatar2)},
    Named{"avatar3", adaptive(TandroTokens::Light::avatar3, TandroTokens::Light::avatar3)},
    Named{"avatar4", adaptive(TandroTokens::Light::avatar4, TandroTokens::Light::avatar4)},
    Named{"avatar5", adaptive(TandroTokens::Light::avatar5, TandroTokens::Light::avatar5)},
    Named{"avatar6", adaptive(TandroTokens::Light::avatar6, TandroTokens::Light::avatar6)},
    Named{"avatar7", adaptive(TandroTokens::Light::avatar7, TandroTokens::Light::avatar7)},
    Named{"avatar8", adaptive(TandroTokens::Light::avatar8, TandroTokens::Light::avatar8)},
};

/// The desktop's plain system colours (the permission tiles), light first, dark second.
inline constexpr std::array<Named, 6> systemColors = {
    Named{"system.red", adaptive(ui::Srgb::hex(0xFF3B30), ui::Srgb::hex(0xFF453A))},
    Named{"system.gray", adaptive(ui::Srgb::hex(0x8E8E93), ui::Srgb::hex(0x98989D))},
    Named{"system.teal", adaptive(ui::Srgb::hex(0x30B0C7), ui::Srgb::hex(0x40C8E0))},
    Named{"system.indigo", adaptive(ui::Srgb::hex(0x5856D6), ui::Srgb::hex(0x5E5CE6))},
    Named{"system.purple", adaptive(ui::Srgb::hex(0xAF52DE), ui::Srgb::hex(0xBF5AF2))},
    Named{"system.pink", adaptive(ui::Srgb::hex(0xFF2D55), ui::Srgb::hex(0xFF375F))},
};

/// The avatar colour of a name: a 16-bit hash over its Unicode scalars, as they are.
const Named& avatar(std::string_view name);

/// The palette or avatar colour with that token name, or null.
const Named* find(std::string_view token);

} // namespace tandro::Palette
