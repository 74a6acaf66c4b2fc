#pragma once

#include "TandroApp/me/me_view_parts.hpp"
#include "ui/ui.hpp"

#include <memory>

namespace tandro {

class MeModel;

/// The person's open reminders in groups, with a composer that reads what is typed back before adding it.
struct RemindersView {
    std::shared_ptr<MeModel> model;
    me::WebPage webPage;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
