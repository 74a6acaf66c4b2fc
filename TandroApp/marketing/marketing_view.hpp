#pragma once

#include "TandroApp/app/web_page.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <string>

namespace tandro {

class MarketingModel;

/// The marketing section of one business: the title with "New email" and "New post" (both open the web
/// app), the tab bar of the marketing pages the service lists (native pages switch the page area, the
/// others open in the browser), and the selected page. Loads the page list and overview when shown and
/// whenever the overview's period changes.
struct MarketingView {
    std::shared_ptr<MarketingModel> model;
    app::WebPage webPage;

    /// The address "New email" opens: the web app's e-mail page asking for a new campaign.
    [[nodiscard]] std::string newEmail() const;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
