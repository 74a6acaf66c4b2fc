#pragma once

#include "TandroApp/marketing/marketing_pages_model.hpp"
#include "ui/ui.hpp"

#include <cstdint>
#include <memory>

namespace tandro {

/// The notes of every marketing page: the problem of the last failed call, then the confirmation of the last
/// action that went through, each a line of its own while it is set; nothing at all when neither is.
struct PageNotes {
    std::shared_ptr<MarketingPagesModel> model;

    ui::Node body(ui::Context& context) const;

    /// The page's last row: the notes in room kept for them, so that, coming after its rows are drawn, as a
    /// call ends, they move none of them and cover none.
    static ui::Node room(const std::shared_ptr<MarketingPagesModel>& model);
};

/// A rating as five small stars, read as "4 out of 5 stars".
struct Stars {
    std::int64_t rating = 0;

    ui::Node body(ui::Context& context) const;
    bool operator==(const Stars&) const = default;
};

} // namespace tandro
