#pragma once

#include "ui/ui.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tandro {

/// A link-styled button that opens a page of the service's web app in the browser; without an address it
/// draws nothing and takes no space.
struct WebLink {
    std::string title{};
    std::optional<std::string> url{};

    /// The address of a text the service sent, or none when it is no web address.
    static std::optional<std::string> address(const std::string& text);

    ui::Node body(ui::Context& context) const;
};

/// The small count of things waiting on a page; callers show it only for 1 or more.
struct Badge {
    std::int64_t count = 0;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
