#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tandro::device {

/// Modifier flags of a posted key, as this desktop holds them: "ctrl" (also "cmd", the primary modifier),
/// "super", "alt", "shift" and "fn", which no X keyboard carries and is ignored when posting.
namespace KeyFlags {
inline constexpr std::uint32_t shift = 1, control = 2, alternate = 4, super = 8, secondaryFn = 16;
}

/// Key-combo texts ("cmd+shift+t") as a key code of the original platform's US keyboard and modifier flags.
/// Key codes become X keysyms only when they are posted.
namespace ComputerKeys {

struct Combo {
    std::uint16_t keyCode = 0;
    std::uint32_t flags = 0;
    bool operator==(const Combo&) const = default;
};

/// Key names ("return", "f5", "pageup") to key codes.
const std::map<std::string, std::uint16_t, std::less<>>& named();
/// Single characters ("a", "7", ";") to key codes.
const std::map<std::string, std::uint16_t, std::less<>>& chars();

std::optional<Combo> parse(std::string_view text);
std::uint32_t modifiers(const std::optional<std::string>& text);

/// What a client reads from a combo as it is posted: the keysym of the key's level (Shift picks the upper
/// one of the US keyboard the keys are posted on) and the character XLookupString makes of it, Ctrl
/// applied; no character for a key that makes none. Alt and Super change neither (a terminal may send an
/// Escape before the character for Alt).
struct Delivered {
    std::uint32_t keysym = 0;
    std::optional<char32_t> character;
    bool operator==(const Delivered&) const = default;
};
/// None for a combo that does not parse or a key without a place.
std::optional<Delivered> delivered(std::string_view text);

} // namespace ComputerKeys

} // namespace tandro::device
