#pragma once

#include "base/async/time.hpp"
#include "device/computer/computer_geometry.hpp"
#include "device/computer/computer_keys.hpp"
#include "platform/input/synthetic_input.hpp"

#include <functional>
#include <memory>
#include <string_view>

namespace tandro::device {

/// The synthetic clicks, drags, keys and typing of the performers. Every call blocks for its pauses, so it
/// runs on the engine's "hands.input" queue; the sleeper is injected so tests run on the virtual clock.
class ComputerInput {
public:
    using Button = platform::input::SyntheticInput::Button;
    using Sleeper = std::function<void(rt::Duration)>;

    ComputerInput(std::shared_ptr<platform::input::SyntheticInput> poster, Sleeper sleeper);

    void click(Button button, ScreenPoint at, int count, std::uint32_t flags);
    void drag(ScreenPoint from, ScreenPoint to, std::uint32_t flags);
    /// The pointer to a place, nothing pressed.
    void move(ScreenPoint to);
    /// One button event where the pointer is.
    void button(Button button, bool down);
    /// Lines of the wheel: positive vertical is up, positive horizontal is left; modifiers held meanwhile.
    void scroll(int vertical, int horizontal, std::uint32_t flags);
    /// Pressed 1 to 100 times.
    void key(const ComputerKeys::Combo& combo, int repeat);
    /// Held 0.05 to 5 seconds.
    void hold(const ComputerKeys::Combo& combo, double seconds);
    /// In chunks of 16 UTF-16 units (a surrogate pair is never split), 25 ms apart; `shouldStop` is asked
    /// before every chunk.
    void type(std::string_view text, const std::function<bool()>& shouldStop);

    /// The keysym a key code of the original's US keyboard posts; none for codes without a place.
    static std::optional<std::uint32_t> keysymFor(std::uint16_t keyCode);

private:
    void modifiers(std::uint32_t flags, bool down);
    void pause(int ms) { sleeper_(std::chrono::milliseconds(ms)); }

    std::shared_ptr<platform::input::SyntheticInput> poster_;
    Sleeper sleeper_;
};

} // namespace tandro::device
