#pragma once

#include "TandroApp/app/web_page.hpp"
#include "ui/ui.hpp"

#include <memory>

namespace tandro {

class MarketingModel;

/// The map-rank tab: how the place search ranks the business from spots around the shop. The searches with
/// their checks left, the check button, the running or finished check in words beside its map, the legend
/// and the links to the web app; a short explanation with the set-up link when nothing is set up. Loads the
/// map rank when shown and stops a running check when it goes.
struct MapRankView {
    std::shared_ptr<MarketingModel> model;
    /// Gives the web app's root when the set-up link does not read.
    app::WebPage webPage;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
