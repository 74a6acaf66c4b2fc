/*
 * Translates chords between stored key codes with modifier bits and X keysyms with core masks, and
 * reads desktop accelerator texts into the X form. Two constant tables drive both directions, so a
 * row added to either is picked up by `toX` and `fromX` alike. The result of `parseAccelerator`
 * can be handed to `fromX` to compare a desktop shortcut with a stored chord. Nothing is kept
 * between calls, and a key without a translation gives an empty optional.
 */
#include "platform/hotkey/key_mapping.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace tandro::platform::hotkey {

namespace {

// Stored key code → keysym, by place on a US keyboard.
constexpr auto places = std::to_array<std::pair<std::int64_t, std::uint32_t>>({
    {0, XKB_KEY_a},       {1, XKB_KEY_s},          {2, XKB_KEY_d},
    {3, XKB_KEY_f},       {4, XKB_KEY_h},          {5, XKB_KEY_g},
    {6, XKB_KEY_z},       {7, XKB_KEY_x},          {8, XKB_KEY_c},
    {9, XKB_KEY_v},       {11, XKB_KEY_b},         {12, XKB_KEY_q},
    {13, XKB_KEY_w},      {14, XKB_KEY_e},         {15, XKB_KEY_r},
    {16, XKB_KEY_y},      {17, XKB_KEY_t},         {18, XKB_KEY_1},
    {19, XKB_KEY_2},      {20, XKB_KEY_3},         {21, XKB_KEY_4},
    {22, XKB_KEY_6},      {23, XKB_KEY_5},         {24, XKB_KEY_equal},
    {25, XKB_KEY_9},      {26, XKB_KEY_7},         {27, XKB_KEY_minus},
    {28, XKB_KEY_8},      {29, XKB_KEY_0},         {30, XKB_KEY_bracketright},
    {31, XKB_KEY_o},      {32, XKB_KEY_u},         {33, XKB_KEY_bracketleft},
    {34, XKB_KEY_i},      {35, XKB_KEY_p},         {36, XKB_KEY_Return},
    {37, XKB_KEY_l},      {38, XKB_KEY_j},         {39, XKB_KEY_apostrophe},
    {40, XKB_KEY_k},      {41, XKB_KEY_semicolon}, {42, XKB_KEY_backslash},
    {43, XKB_KEY_comma},  {44, XKB_KEY_slash},     {45, XKB_KEY_n},
    {46, XKB_KEY_m},      {47, XKB_KEY_period},    {48, XKB_KEY_Tab},
    {49, XKB_KEY_space},  {50, XKB_KEY_grave},     {51, XKB_KEY_BackSpace},
    {53, XKB_KEY_Escape}, {64, XKB_KEY_F17},       {76, XKB_KEY_KP_Enter},
    {79, XKB_KEY_F18},    {80, XKB_KEY_F19},       {90, XKB_KEY_F20},
    {96, XKB_KEY_F5},     {97, XKB_KEY_F6},        {98, XKB_KEY_F7},
    {99, XKB_KEY_F3},     {100, XKB_KEY_F8},       {101, XKB_KEY_F9},
    {103, XKB_KEY_F11},   {105, XKB_KEY_F13},      {106, XKB_KEY_F16},
    {107, XKB_KEY_F14},   {109, XKB_KEY_F10},      {111, XKB_KEY_F12},
    {113, XKB_KEY_F15},   {114, XKB_KEY_Help},     {115, XKB_KEY_Home},
    {116, XKB_KEY_Prior}, {117, XKB_KEY_Delete},   {118, XKB_KEY_F4},
    {119, XKB_KEY_End},   {120, XKB_KEY_F2},       {121, XKB_KEY_Next},
    {122, XKB_KEY_F1},    {123, XKB_KEY_Left},     {124, XKB_KEY_Right},
    {125, XKB_KEY_Down},  {126, XKB_KEY_Up},
});

// Each stored bit and each X mask stands in one row only, which lets the table be read both ways.
// Bits without a row are skipped by `toX`, while masks without a row make `fromX` fail.
constexpr std::array<std::pair<std::int64_t, std::uint16_t>, 4> modifierMasks{{
    {StoredModifier::command, XMask::control},
    {StoredModifier::control, XMask::mod4},
    {StoredModifier::option, XMask::mod1},
    {StoredModifier::shift, XMask::shift},
}};

std::string lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned because `std::tolower` is undefined for negative values, which a
    // plain char may hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::optional<std::uint16_t> acceleratorModifier(std::string_view name) {
    const auto n = lower(name);
    if (n == "control" || n == "ctrl" || n == "ctl" || n == "primary")
        return XMask::control;
    if (n == "shift" || n == "shft")
        return XMask::shift;
    if (n == "alt" || n == "mod1")
        return XMask::mod1;
    if (n == "super" || n == "mod4")
        return XMask::mod4;
    return std::nullopt;
}

} // namespace

std::optional<std::uint32_t> keysymForKeyCode(std::int64_t keyCode) {
    for (const auto& [code, sym] : places)
        if (code == keyCode)
            return sym;
    return std::nullopt;
}

std::optional<std::int64_t> keyCodeForKeysym(std::uint32_t keysym) {
    // The table holds letters in lower case, so A is folded to a and gives code 0. That 0 is a
    // real key: test the optional, not the number.
    const auto sym = xkb_keysym_to_lower(keysym);
    for (const auto& [code, placed] : places)
        if (placed == sym)
            return code;
    return std::nullopt;
}

std::optional<XKey> toX(StoredKey key) {
    // fn has no row in `modifierMasks`; without this check it would be dropped and the chord
    // grabbed without it.
    if (key.modifiers & StoredModifier::function)
        return std::nullopt;
    const auto sym = keysymForKeyCode(key.keyCode);
    if (!sym)
        return std::nullopt;
    XKey out{*sym, 0};
    // Command and option with key code 49 (bits 8 + 2 = 10) become space with mask 4 + 8 = 12.
    for (const auto& [bit, mask] : modifierMasks)
        if (key.modifiers & bit)
            out.modifiers |= mask;
    return out;
}

std::optional<StoredKey> fromX(XKey key) {
    const auto code = keyCodeForKeysym(key.keysym);
    if (!code)
        return std::nullopt;
    StoredKey out{*code, 0};
    // Masks are struck off as they are translated. Whatever remains, such as Caps Lock or `mod2`,
    // has no stored bit and refuses the chord, so lock masks must be removed before calling.
    std::uint16_t left = key.modifiers;
    for (const auto& [bit, mask] : modifierMasks)
        if (left & mask) {
            out.modifiers |= bit;
            left &= ~mask;
        }
    if (left != 0)
        return std::nullopt;
    return out;
}

std::optional<XKey> parseAccelerator(std::string_view text) {
    XKey out;
    while (!text.empty() && text.front() == '<') {
        const auto close = text.find('>');
        if (close == std::string_view::npos)
            return std::nullopt;
        // In "<Alt>t" the bracket closes at index 4, so the three characters from index 1 are the
        // name. One unknown name rejects the whole text.
        const auto mask = acceleratorModifier(text.substr(1, close - 1));
        if (!mask)
            return std::nullopt;
        out.modifiers |= *mask;
        text.remove_prefix(close + 1);
    }
    // Checked after the modifiers are cut off, so a text of modifiers alone, such as "<Super>",
    // gives none too.
    if (text.empty() || text == "disabled")
        return std::nullopt;
    // xkbcommon needs a terminated string, which a view does not promise.
    const std::string name(text);
    // The exact spelling goes first, since names differing only in case can be different keysyms.
    auto sym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (sym == XKB_KEY_NoSymbol)
        sym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
    if (sym == XKB_KEY_NoSymbol)
        return std::nullopt;
    out.keysym = sym;
    return out;
}

} // namespace tandro::platform::hotkey
