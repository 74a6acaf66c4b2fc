#pragma once

#include "TandroApp/website/website_model.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// Where the owner approves the waiting version: the live site and the new version side by side, what
/// changed, its check, and "Approve to go live" under an idempotency key kept while the sheet is open and
/// renewed after every failed attempt.
struct ReviewSheet {
    std::shared_ptr<WebsiteModel> model;
    std::function<void()> close{};

    ui::Node body(ui::Context& context) const;
    /// One titled preview: the address in desktop width, not taking clicks.
    static ui::Node column(const std::string& title, const std::optional<std::string>& url, bool tint,
                           bool demo, demo::Story story = demo::Story::bikeShop);
};

} // namespace tandro
