#pragma once

#include "TandroApp/marketing/marketing_pages_model.hpp"
#include "base/time/wall_time.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// The marketing page "email": the campaigns with their state and numbers and the month's allowance; a
/// campaign opens its sheet, "New email" the new e-mail sheet, whose new campaign then opens in its own.
/// Loads each time it is shown and on refresh.
struct EmailPage {
    std::shared_ptr<MarketingPagesModel> model;

    ui::Node body(ui::Context& context) const;
};

/// One campaign opened, as the page presents its sheet.
struct IdentifiedCampaign {
    MarketingPagesModel::Campaign campaign;
    [[nodiscard]] const std::string& id() const { return campaign.id; }
    bool operator==(const IdentifiedCampaign&) const = default;
};

/// One campaign in full: its versions, audience and checks, and what may be done from here (send now,
/// schedule, cancel, change it on the web). Opens the campaign when shown.
struct CampaignSheet {
    std::shared_ptr<MarketingPagesModel> model;
    MarketingPagesModel::Campaign summary;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;

    /// The moment a service day and time name on this computer's clock, read in POSIX form; none when they
    /// name none.
    static std::optional<WallTime> date(const std::string& day, const std::string& time);
};

/// Starts a campaign: what it is about, who writes it and in which languages. Ends through `close`: with the
/// new campaign, or with nothing on Cancel.
struct NewEmailSheet {
    std::shared_ptr<MarketingPagesModel> model;
    std::function<void(std::optional<MarketingPagesModel::Campaign>)> close;

    ui::Node body(ui::Context& context) const;

    /// A tile's title and its second line; the display name of a language code.
    static std::string title(const MarketingEmailNewResponse::Tile& tile);
    static std::string line(const MarketingEmailNewResponse::Tile& tile, const text::Locale& locale);
    static std::string language(const std::string& code);
};

} // namespace tandro
