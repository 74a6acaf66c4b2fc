#pragma once

#include "TandroApp/app/web_page.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The business settings pages, each pushed by the settings form onto its navigation stack over its model,
// which the session makes (`SettingsSession`); a page reads its model again whenever it appears.

namespace tandro {

class BusinessDetailsModel;
class MemoryModel;
class NotificationSettingsModel;
class PrivacyDataModel;
class TeamModel;

/// "Notifications": levels per kind, quiet hours and the service's e-mails.
struct NotificationSettingsView {
    std::shared_ptr<NotificationSettingsModel> model;

    ui::Node body(ui::Context& context) const;
};

/// "Business details": the name customers see, contact details and the tax number.
struct BusinessDetailsView {
    std::shared_ptr<BusinessDetailsModel> model;
    /// The web app's pages (the address and opening hours are changed there).
    app::WebPage webPage;

    ui::Node body(ui::Context& context) const;
};

/// "Team and roles": people, invitations waiting and a hand-over of ownership.
struct TeamView {
    std::shared_ptr<TeamModel> model;

    ui::Node body(ui::Context& context) const;
};

/// The sheet that invites someone, presented by the team page over its own model.
struct InviteSheet {
    std::shared_ptr<TeamModel> model;
    /// The roles the person may give, in the service's order.
    std::vector<std::string> roles;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;
};

/// "Privacy and data": how long data is kept and each website's two switches.
struct PrivacyDataView {
    std::shared_ptr<PrivacyDataModel> model;
    /// The web app's pages (the download is asked for there).
    app::WebPage webPage;

    ui::Node body(ui::Context& context) const;
};

/// "What tandro knows": the business's memory, or the person's own (the model's `personal`).
struct MemoryView {
    std::shared_ptr<MemoryModel> model;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
