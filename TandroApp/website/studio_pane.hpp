#pragma once

#include "TandroApp/website/website_model.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <memory>

namespace tandro {

/// The studio's wide editing pane: a header (back, the site and what waits, open in the browser, the
/// stream's state, Publish), the studio chat on the left and the preview, with its size and reload, on the
/// right; too narrow for both, a switch shows one or the other in the whole width.
struct StudioPane {
    std::shared_ptr<WebsiteModel> model;
    std::function<void()> review{};
    std::function<void()> close{};

    ui::Node body(ui::Context& context) const;
    /// "Reconnecting…" while the stream is lost, else "Studio is paused for a moment" while the runner is
    /// paused, else nothing.
    static ui::Node streamBadge(const std::shared_ptr<WebsiteModel>& model);
};

} // namespace tandro
