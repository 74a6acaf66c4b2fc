#pragma once

#include "TandroApp/app/app_section.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <string>

namespace tandro {

class SessionModel;

/// The screen of a section whose views are not built yet: its symbol and title.
struct SectionPlaceholder {
    AppSection section = AppSection::home;

    ui::Node body(ui::Context& context) const;
};

/// The detail area of the signed-in window: the selected section's screen on the current business's model.
/// The business screens take the space as their identity, so switching business builds them afresh; Home and
/// the Me screens are kept.
struct SectionView {
    std::shared_ptr<SessionModel> session;

    ui::Node body(ui::Context& context) const;

    /// What a customer's invoice link does: Sales on its invoices tab, with that invoice opening.
    static void openInvoice(const std::shared_ptr<SessionModel>& session, std::string invoiceId);
};

} // namespace tandro
