#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tandro::platform::input {

/// Key and button events sent to one program's windows only, not into the desktop's input: the program keeps
/// its place behind the others and the pointer and focus stay where they are. Best effort: the display server
/// marks such events as sent, and many toolkits ignore them. Blocking; callable from any thread.
class ProcessInput {
public:
    /// X modifier masks.
    static constexpr std::uint32_t shift = 1, control = 4, alt = 8, super = 64;

    virtual ~ProcessInput() = default;
    virtual bool available() = 0;
    /// A key by keysym, pressed or released, to the process's front window; false when it has none or the
    /// keysym is on no key.
    virtual bool key(std::int32_t pid, std::uint32_t keysym, bool down, std::uint32_t modifiers) = 0;
    /// Each character as a press and release, to the process's front window; the characters that are on
    /// no key are left out. False when the process has no window.
    virtual bool text(std::int32_t pid, std::u32string_view characters) = 0;
    /// The left or right button pressed or released at a screen point, to the process's front window (to
    /// its innermost window there, the point translated to it); false when the process has no window.
    /// X has no click count: toolkits count repeated presses themselves.
    virtual bool button(std::int32_t pid, double x, double y, bool right, bool down) = 0;
};

/// XSendEvent on `display` (empty: $DISPLAY).
std::unique_ptr<ProcessInput> makeXSendEventInput(std::string display = {});

} // namespace tandro::platform::input
