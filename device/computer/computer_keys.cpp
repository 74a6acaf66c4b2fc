/*
 * Reads combo texts into a key code and modifier flags, and works out what a client would receive
 * when such a combo is posted. parse takes the pieces from ComputerGate and looks the key up in
 * two constant tables; modifiers and delivered both build on it. delivered then goes from key code
 * to keysym, applies Shift, and last applies Control to the character.
 */
#include "device/computer/computer_keys.hpp"

#include "device/computer/computer_gate.hpp"
#include "device/computer/computer_input.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace tandro::device::ComputerKeys {

// The lookup is case-sensitive and the names are lower case. Several names share a code: "delete"
// is the same key as "backspace", 51, while "forwarddelete" is 117. The table is built on the
// first call and the reference stays valid afterwards; the transparent comparator allows lookups
// by string_view.
const std::map<std::string, std::uint16_t, std::less<>>& named() {
    static const std::map<std::string, std::uint16_t, std::less<>> table{
        {"return", 36},
        {"enter", 36},
        {"kp_enter", 76},
        {"tab", 48},
        {"space", 49},
        {"backspace", 51},
        {"delete", 51},
        {"escape", 53},
        {"esc", 53},
        {"forwarddelete", 117},
        {"forward_delete", 117},
        {"home", 115},
        {"end", 119},
        {"pageup", 116},
        {"page_up", 116},
        {"prior", 116},
        {"pagedown", 121},
        {"page_down", 121},
        {"next", 121},
        {"left", 123},
        {"right", 124},
        {"down", 125},
        {"up", 126},
        {"capslock", 57},
        {"f1", 122},
        {"f2", 120},
        {"f3", 99},
        {"f4", 118},
        {"f5", 96},
        {"f6", 97},
        {"f7", 98},
        {"f8", 100},
        {"f9", 101},
        {"f10", 109},
        {"f11", 103},
        {"f12", 111},
        {"minus", 27},
        {"equal", 24},
        {"comma", 43},
        {"period", 47},
        {"slash", 44},
        {"backslash", 42},
        {"semicolon", 41},
        {"apostrophe", 39},
        {"grave", 50},
        {"bracketleft", 33},
        {"bracketright", 30},
    };
    return table;
}

// Holds unshifted characters only. A character on the upper level, such as "?", has to be written
// as Shift with its base key.
const std::map<std::string, std::uint16_t, std::less<>>& chars() {
    static const std::map<std::string, std::uint16_t, std::less<>> table{
        {"a", 0},   {"s", 1},  {"d", 2},  {"f", 3},  {"h", 4},  {"g", 5},  {"z", 6},  {"x", 7},
        {"c", 8},   {"v", 9},  {"b", 11}, {"q", 12}, {"w", 13}, {"e", 14}, {"r", 15}, {"y", 16},
        {"t", 17},  {"1", 18}, {"2", 19}, {"3", 20}, {"4", 21}, {"6", 22}, {"5", 23}, {"=", 24},
        {"9", 25},  {"7", 26}, {"-", 27}, {"8", 28}, {"0", 29}, {"]", 30}, {"o", 31}, {"u", 32},
        {"[", 33},  {"i", 34}, {"p", 35}, {"l", 37}, {"j", 38}, {"'", 39}, {"k", 40}, {";", 41},
        {"\\", 42}, {",", 43}, {"/", 44}, {"n", 45}, {"m", 46}, {".", 47}, {"`", 50},
    };
    return table;
}

// One unknown modifier rejects the whole combo rather than posting it with a different meaning.
// With the modifiers "ctrl" and "shift" and the key "t", the result is key code 17 and flags 2 | 1
// = 3.
std::optional<Combo> parse(std::string_view textIn) {
    const auto combo = ComputerGate::parseKeyCombo(textIn);
    std::uint32_t flags = 0;
    for (const auto& word : combo.mods) {
        if (word == "shift")
            flags |= KeyFlags::shift;
        else if (word == "ctrl")
            flags |= KeyFlags::control;
        else if (word == "alt")
            flags |= KeyFlags::alternate;
        else if (word == "super")
            flags |= KeyFlags::super;
        else if (word == "fn")
            flags |= KeyFlags::secondaryFn;
        else
            return std::nullopt;
    }
    // Names are tried before single characters; a key in neither table gives no combo.
    if (auto found = named().find(combo.key); found != named().end())
        return Combo{found->second, flags};
    if (auto found = chars().find(combo.key); found != chars().end())
        return Combo{found->second, flags};
    return std::nullopt;
}

std::uint32_t modifiers(const std::optional<std::string>& textIn) {
    if (!textIn || textIn->empty())
        return 0;
    // parse needs a key, so a dummy "a" is added and its code dropped: "ctrl+shift" is read as
    // "ctrl+shift+a" and gives 3. Text that does not parse gives 0, the same as no modifiers.
    const auto combo = parse(*textIn + "+a");
    return combo ? combo->flags : 0;
}

namespace {

// The upper level of a US key.
std::uint32_t shiftedKeysym(std::uint32_t keysym) {
    // The two strings must stay the same length and in the same order, because a position in one
    // indexes the other: "2" and "@" are both at position 2.
    static constexpr std::string_view plain = "`1234567890-=[]\\;',./";
    static constexpr std::string_view upper = "~!@#$%^&*()_+{}|:\"<>?";
    if (keysym >= 'a' && keysym <= 'z')
        return keysym - 'a' + 'A';
    // Without this bound, the cast to char would cut a larger keysym down to its low byte, which
    // could match a character by accident.
    if (keysym < 0x80)
        if (const auto at = plain.find(static_cast<char>(keysym)); at != std::string_view::npos)
            return static_cast<unsigned char>(upper[at]);
    return keysym;
}

// XLookupString's reading of a keysym: Latin-1 keysyms are their character, the function keys that
// stand for ASCII controls give those, and Ctrl makes C0 controls of "@" to "~", space and a few digits.
std::optional<char32_t> lookedUp(std::uint32_t keysym, bool control) {
    // The function and keypad keysyms carry their ASCII value in the low seven bits: Return,
    // 0xff0d, gives 0x0d. The keypad space, 0xff80, would give 0 that way, so it has its own case.
    std::optional<char32_t> c;
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        c = keysym;
    else if ((keysym >= XKB_KEY_BackSpace && keysym <= XKB_KEY_Clear) || keysym == XKB_KEY_Return ||
             keysym == XKB_KEY_Escape || keysym == XKB_KEY_Delete || keysym == XKB_KEY_KP_Tab ||
             keysym == XKB_KEY_KP_Enter || (keysym >= XKB_KEY_KP_Multiply && keysym <= XKB_KEY_KP_9) ||
             keysym == XKB_KEY_KP_Equal)
        c = keysym & 0x7f;
    else if (keysym == XKB_KEY_KP_Space)
        c = U' ';
    if (!c || !control)
        return c;
    // Keeps the low five bits, so "c", 0x63, becomes 3 and space becomes 0. The bound leaves out
    // 0x7f, so Delete keeps its character under Control.
    if ((*c >= U'@' && *c < 0x7f) || *c == U' ')
        return *c & 0x1f;
    // This 0 is a real NUL character, distinct from the empty optional that means no character.
    if (*c == U'2')
        return 0;
    // The digits 3 to 7 become 0x1b to 0x1f in order.
    if (*c >= U'3' && *c <= U'7')
        return *c - U'3' + 0x1b;
    if (*c == U'8')
        return 0x7f;
    if (*c == U'/')
        return 0x1f;
    // Anything else ignores Control: "1" stays "1".
    return c;
}

} // namespace

std::optional<Delivered> delivered(std::string_view textIn) {
    const auto combo = parse(textIn);
    if (!combo)
        return std::nullopt;
    const auto sym = ComputerInput::keysymFor(combo->keyCode);
    if (!sym)
        return std::nullopt;
    // Shift comes first because Control acts on the shifted character. Where the key's plain
    // keysym is "2", Shift makes it "@", and Control then makes that 0.
    const std::uint32_t keysym = combo->flags & KeyFlags::shift ? shiftedKeysym(*sym) : *sym;
    return Delivered{keysym, lookedUp(keysym, (combo->flags & KeyFlags::control) != 0)};
}

} // namespace tandro::device::ComputerKeys
