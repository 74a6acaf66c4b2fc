#pragma once

#include "TandroApp/app/web_page.hpp"
#include "ui/ui.hpp"

#include <memory>

namespace tandro {

class ReportsModel;

/// One day of in-person sales: the day with its neighbours, the total and its summary, how people paid,
/// who sold, taxes and the rest, and the cash drawer with its web-app buttons. Loads the business's today
/// each time it is shown, unless a day the person moved to is held.
struct EndOfDayView {
    std::shared_ptr<ReportsModel> model;
    app::WebPage webPage;
    /// Two columns of sections.
    bool wide = true;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
