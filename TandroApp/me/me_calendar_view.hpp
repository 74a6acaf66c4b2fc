#pragma once

#include "TandroApp/me/me_view_parts.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tandro {

class MeModel;

/// One week of the person's own calendar, Monday to Sunday, with the booking times events close.
struct MeCalendarView {
    std::shared_ptr<MeModel> model;
    me::WebPage webPage;

    ui::Node body(ui::Context& context) const;

    /// The shown week as "Mar 3 – Mar 9" (its Monday to its Sunday).
    static std::string weekTitle(const MeModel& model);
};

/// The form that adds an event of the person's own.
struct NewEventSheet {
    std::shared_ptr<MeModel> model;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;

    /// "15 min", "1 h", "1 h 30 min".
    static std::string lengthLabel(int minutes);
};

} // namespace tandro
