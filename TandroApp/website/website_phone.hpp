#pragma once

#include "TandroApp/app/web_page.hpp"
#include "TandroApp/website/website_model.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <memory>

namespace tandro {

/// The website home in one narrow column: status and links, the running job, the waiting version, the help
/// left, and the web app.
struct WebsitePhone {
    std::shared_ptr<WebsiteModel> model;
    app::WebPage webPage{};
    std::function<void()> review{};

    ui::Node body(ui::Context& context) const;
};

/// The studio in one narrow column: the chat or the preview, and Publish in the toolbar.
struct StudioPhone {
    std::shared_ptr<WebsiteModel> model;
    std::function<void()> review{};

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
