#pragma once

#include "TandroApp/app/web_page.hpp"
#include "TandroApp/website/website_model.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// The screen of the website section: the home, or the studio pane while editing an open site; the review
/// sheet on request. It loads the model each time it comes into view and follows the studio's stream while
/// it is shown. Narrow, the phone layout takes the home's place.
struct WebsiteView {
    /// What the follower runs for: a change of either starts it again.
    struct StreamKey {
        std::optional<std::string> site{};
        std::int64_t generation = 0;
        bool operator==(const StreamKey&) const = default;
    };

    std::shared_ptr<WebsiteModel> model;
    app::WebPage webPage{};

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
