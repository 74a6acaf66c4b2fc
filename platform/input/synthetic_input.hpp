#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tandro::platform::input {

class OwnEvents;

/// Synthetic pointer and key events, posted as if from the devices. Calls return once the server has the
/// events; pauses between them are the caller's.
class SyntheticInput {
public:
    /// The wheel is buttons 4 to 7: one press and release per line scrolled.
    enum class Button { left, right, middle, wheelUp, wheelDown, wheelLeft, wheelRight };

    virtual ~SyntheticInput() = default;
    /// False when the display cannot be reached (nothing is then posted).
    virtual bool available() = 0;
    /// The pointer to a place in root-window pixels.
    virtual void moveTo(double x, double y) = 0;
    virtual void button(Button button, bool down) = 0;
    /// A key by keysym; a keysym no key carries goes on a spare key code.
    virtual void key(std::uint32_t keysym, bool down) = 0;
    /// One press and release per character, each on a spare key code that carries it; a line feed or a
    /// carriage return is Return, a tab is Tab.
    virtual void text(std::u32string_view characters) = 0;
};

/// XTEST on `display` (empty: $DISPLAY); every press and motion is recorded in `own` before it is sent.
std::unique_ptr<SyntheticInput> makeXTestInput(std::shared_ptr<OwnEvents> own, std::string display = {});

} // namespace tandro::platform::input
