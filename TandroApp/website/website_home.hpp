#pragma once

#include "TandroApp/app/web_page.hpp"
#include "TandroApp/website/website_model.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string_view>

namespace tandro {

/// The Website screen's resting page: the site's status, a preview, what waits for the owner's OK, what the
/// studio is making, the web address, the help left and the links into the web app; the first-site card
/// for a business without a site; the list state while loading or after a failed load.
struct WebsiteHome {
    struct WebRow {
        std::string_view icon;
        std::string_view title;
        std::string_view line;
    };
    static const std::array<WebRow, 4> webRows;

    std::shared_ptr<WebsiteModel> model;
    app::WebPage webPage{};
    std::function<void()> review{};

    ui::Node body(ui::Context& context) const;
    ui::Node statusLine(ui::Context& context, const WebsiteModel::Site& site) const;
    ui::Node address(ui::Context& context, const WebsiteModel::Site& site) const;
};

} // namespace tandro
