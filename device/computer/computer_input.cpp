/*
 * Turns clicks, drags, scrolling, key combos and text into timed sequences of single events on one
 * shared poster. Modifiers go down before the action they belong to and come up after it, and the
 * pauses between events run through the injected sleeper on the calling thread. Keys pass through
 * keysymFor first, and a combo without a keysym posts nothing at all.
 */
#include "device/computer/computer_input.hpp"

#include "base/text/unicode.hpp"
#include "platform/hotkey/key_mapping.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tandro::device {

namespace {

// Modifier flags and the keys that hold them, in the order they go down.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 4> kModifierKeys{{
    {KeyFlags::control, XKB_KEY_Control_L},
    {KeyFlags::alternate, XKB_KEY_Alt_L},
    {KeyFlags::shift, XKB_KEY_Shift_L},
    {KeyFlags::super, XKB_KEY_Super_L},
}};

} // namespace

// Both arguments must be usable, since the methods call them without a check.
ComputerInput::ComputerInput(std::shared_ptr<platform::input::SyntheticInput> poster, Sleeper sleeper)
    : poster_(std::move(poster)), sleeper_(std::move(sleeper)) {}

std::optional<std::uint32_t> ComputerInput::keysymFor(std::uint16_t keyCode) {
    // Caps Lock is answered here, before the general key mapping is asked.
    if (keyCode == 57)
        return XKB_KEY_Caps_Lock;
    return platform::hotkey::keysymForKeyCode(keyCode);
}

void ComputerInput::modifiers(std::uint32_t flags, bool down) {
    if (down) {
        // Flags without an entry in the table, such as secondaryFn, post nothing.
        for (const auto& [flag, sym] : kModifierKeys)
            if (flags & flag)
                poster_->key(sym, true);
    } else {
        // Released in the opposite order, so the modifier pressed first is held longest: Control
        // and Shift go down in that order, then Shift comes up before Control.
        for (auto it = kModifierKeys.rbegin(); it != kModifierKeys.rend(); ++it)
            if (flags & it->first)
                poster_->key(it->second, false);
    }
}

void ComputerInput::click(Button button, ScreenPoint at, int count, std::uint32_t flags) {
    poster_->moveTo(at.x, at.y);
    pause(30);
    modifiers(flags, true);
    // A count of zero or less still clicks once. A double click is two press and release pairs 12
    // ms apart, with the modifiers held across both.
    for (int i = 1; i <= std::max(count, 1); ++i) {
        poster_->button(button, true);
        pause(12);
        poster_->button(button, false);
        pause(12);
    }
    modifiers(flags, false);
    pause(40);
}

void ComputerInput::move(ScreenPoint to) {
    poster_->moveTo(to.x, to.y);
}

// Nothing here tracks the pressed state, so a caller that sends down must also send up.
void ComputerInput::button(Button which, bool down) {
    poster_->button(which, down);
}

void ComputerInput::scroll(int vertical, int horizontal, std::uint32_t flags) {
    modifiers(flags, true);
    const auto turn = [&](Button wheel, int lines) {
        for (int i = 0; i < lines; ++i) {
            poster_->button(wheel, true);
            poster_->button(wheel, false);
        }
    };
    // Each line is one press and release of a wheel button. The sign picks the button and the
    // absolute value the number of lines, so -3 vertical is three wheelDown clicks and 0 is none.
    turn(vertical >= 0 ? Button::wheelUp : Button::wheelDown, std::abs(vertical));
    turn(horizontal >= 0 ? Button::wheelLeft : Button::wheelRight, std::abs(horizontal));
    modifiers(flags, false);
}

void ComputerInput::drag(ScreenPoint from, ScreenPoint to, std::uint32_t flags) {
    poster_->moveTo(from.x, from.y);
    pause(40);
    modifiers(flags, true);
    poster_->button(Button::left, true);
    // Twenty equal steps, about 240 ms in all, give the target motion to follow instead of one
    // jump. From x 0 to x 100 the pointer stops at 5, 10 and so on, and reaches 100 before the
    // button comes up.
    for (int i = 1; i <= 20; ++i) {
        poster_->moveTo(from.x + (to.x - from.x) * i / 20, from.y + (to.y - from.y) * i / 20);
        pause(12);
    }
    poster_->button(Button::left, false);
    modifiers(flags, false);
}

void ComputerInput::key(const ComputerKeys::Combo& combo, int repeat) {
    const auto sym = keysymFor(combo.keyCode);
    if (!sym)
        return;
    const int n = std::clamp(repeat, 1, 100);
    // Modifiers are pressed and released anew for each repeat. One repeat pauses 36 ms in total,
    // so the maximum of 100 blocks for about 3.6 seconds.
    for (int i = 0; i < n; ++i) {
        modifiers(combo.flags, true);
        poster_->key(*sym, true);
        pause(8);
        poster_->key(*sym, false);
        modifiers(combo.flags, false);
        pause(8);
        pause(20);
    }
}

void ComputerInput::hold(const ComputerKeys::Combo& combo, double seconds) {
    const auto sym = keysymFor(combo.keyCode);
    if (!sym)
        return;
    modifiers(combo.flags, true);
    poster_->key(*sym, true);
    // Calls the sleeper directly because pause takes whole milliseconds as an int; the clamp
    // bounds how long the queue is blocked.
    sleeper_(rt::secs(std::clamp(seconds, 0.05, 5.0)));
    poster_->key(*sym, false);
    modifiers(combo.flags, false);
}

void ComputerInput::type(std::string_view textIn, const std::function<bool()>& shouldStop) {
    const std::u16string units = text::toUtf16(textIn);
    std::size_t at = 0;
    while (at < units.size()) {
        // Stopping takes effect between chunks, so text already posted stays typed.
        if (shouldStop())
            return;
        std::size_t end = std::min(at + 16, units.size());
        // A chunk that would end on a high surrogate takes one more unit, making 17, so its pair
        // is joined below.
        if (units[end - 1] >= 0xD800 && units[end - 1] <= 0xDBFF && end < units.size())
            ++end;
        std::u32string chars;
        for (std::size_t i = at; i < end; ++i) {
            const char16_t u = units[i];
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < end && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF) {
                // Joins a pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
                // = 0x1F600.
                chars.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                (units[i + 1] - 0xDC00));
                ++i;
            } else {
                // A surrogate without its partner is passed on unchanged.
                chars.push_back(u);
            }
        }
        poster_->text(chars);
        pause(25);
        at = end;
    }
}

} // namespace tandro::device
