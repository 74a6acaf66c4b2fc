#pragma once

#include "TandroApp/kit/web_link.hpp"
#include "ui/ui.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tandro {

/// The address of a link the service sent, or none when it is no web address (a `WebLink` without one
/// draws nothing).
std::optional<std::string> webAddress(const std::string& text);

/// The small count of things waiting on a page; callers show it only for 1 or more.
struct Badge {
    std::int64_t count = 0;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
