/*
 * Chooses between studio pane, phone home and wide home, and runs the model's loading and stream
 * following around whichever is shown. All of them get the same model and a callback that opens
 * the review sheet, whose open state lives here.
 */
#include "TandroApp/website/website_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/website/review_sheet.hpp"
#include "TandroApp/website/studio_pane.hpp"
#include "TandroApp/website/website_home.hpp"
#include "TandroApp/website/website_phone.hpp"
#include "ui/ui.hpp"

namespace tandro {

ui::Node WebsiteView::body(ui::Context& context) const {
    const auto m = model;
    auto reviewing = context.state<bool>("reviewing", false);
    const auto review = [reviewing] { reviewing.set(true); };
    const auto& site = m->site.get();
    ui::Node content = ui::Empty();
    // Editing without an open site falls through to a home.
    if (m->editing.get() && site)
        content = StudioPane{m, review, [m] { m->editing = false; }};
    else if (context.env().layout == ui::LayoutWidth::narrow)
        content = ui::NavigationStack(WebsitePhone{m, webPage, review});
    else
        content = WebsiteHome{m, webPage, review};
    // Another site, or a generation raised by send(), changes this key and so restarts listen().
    const StreamKey key{site ? std::optional(site->id) : std::nullopt, m->streamGeneration.get()};
    // The tasks sit on a frame that stays when the home gives way to the pane, so that neither restarts.
    ui::Node screen = ui::ZStack({std::move(content)});
    screen.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .background(kit::color(Palette::bg))
        .onAppear([m, reviewing] {
            // Cleared as it is used, so coming into view again does not reopen the sheet.
            if (m->reviewOnLaunch.peek()) {
                m->reviewOnLaunch = false;
                reviewing.set(true);
            }
        })
        .task([m] { return app::keepingAlive(m, m->load()); })
        .task(key, [m] { return app::keepingAlive(m, m->listen()); })
        .sheet(reviewing.binding(),
               [m, reviewing] {
                   return ui::Node(ReviewSheet{m, [reviewing] { reviewing.set(false); }});
               })
        .testId("website");
    return screen;
}

} // namespace tandro
