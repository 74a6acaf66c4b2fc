#pragma once

#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <optional>
#include <string>

namespace tandro {

/// A link out of the app in accent text, opened in the person's browser; nothing without an address.
struct WebLink {
    ui::Words title{};
    std::optional<std::string> url{};

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
