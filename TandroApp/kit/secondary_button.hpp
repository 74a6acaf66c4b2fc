#pragma once

#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tandro {

/// The other actions beside a primary button (such as cancel): full width on a neutral fill, or on the
/// surface with a hairline border when `bordered`.
struct SecondaryButton {
    ui::Words title{};
    std::optional<std::string> icon{}; // a symbol name
    bool bordered = false;
    bool disabled = false;
    std::function<void()> action{};

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
