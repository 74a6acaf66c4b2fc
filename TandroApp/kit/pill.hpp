#pragma once

#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <string>
#include <string_view>

namespace tandro {

/// A small coloured status label that never wraps and keeps its own size.
struct Pill {
    enum class Tone { neutral, blue, ok, warn, bad };

    ui::Words text{};
    Tone tone = Tone::neutral;

    /// A pill with the tone word the service sent: exactly "blue", "ok", "warn" or "bad"; any other word
    /// (other letter case and the empty word included) is neutral.
    static Pill server(std::string text, std::string_view tone);

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
