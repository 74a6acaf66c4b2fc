#pragma once

#include "api/wire/marketing/marketing_overview.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tandro {

class MarketingModel;

/// This week's posts of the social block, each with its day and time and either "Approve" (it waits for the
/// owner, in the web app) or the "Scheduled" pill; the items join the stack that holds them.
struct SocialPosts {
    MarketingOverviewResponse::Social social;
    /// No day column and no dividers: the day and time under each title.
    bool compact = false;

    ui::Node body(ui::Context& context) const;
};

/// The service's suggestion cards with "Mark done", "Not now" and the card's own web action, the note of
/// the last move with "Undo", the problem of a failed move, and the link to all cards.
struct DoThisNext {
    std::shared_ptr<MarketingModel> model;
    MarketingOverviewResponse::Insights::Cards cards;
    bool compact = false;

    ui::Node body(ui::Context& context) const;
};

/// The set-up steps, done ones included, each with its mark, detail and (when it has one) its web button;
/// the rows join the stack that holds them.
struct Steps {
    std::vector<MarketingOverviewResponse::Step> steps;

    ui::Node body(ui::Context& context) const;
};

/// One marketing page as a row: its tile, title, one-line summary, waiting count and trailing arrow.
struct PageRow {
    MarketingListResponse::Page page;
    /// Opens in the web app (an outward arrow) rather than in the app (a chevron).
    bool web = true;

    ui::Node body(ui::Context& context) const;
};

namespace marketing_view {

/// A symbol on a rounded tile, hidden from accessibility.
ui::Node iconTile(const std::string& symbol, double size, const ui::Color& color, const ui::Color& fill);
/// Opens an address in the browser when it is a web address; the browser drops what it does not open.
std::function<void()> opening(const ui::Context& context, const std::string& address);
ui::Node divider();

} // namespace marketing_view

} // namespace tandro
