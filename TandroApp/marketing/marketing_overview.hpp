#pragma once

#include "TandroApp/kit/pill.hpp"
#include "api/wire/marketing/marketing_overview.hpp"
#include "base/text/locale.hpp"
#include "core/problem.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

class MarketingModel;

/// The overview tab: the numbers for the chosen period, this week's posts, the suggestions, the open set-up
/// steps and the pages only the web app has, in two columns; the shared list state until an overview is
/// there.
struct MarketingOverviewWide {
    std::shared_ptr<MarketingModel> model;

    /// A failed reload over the overview that is still shown, with "Try again".
    static ui::Node problemRow(const Problem& problem, const std::shared_ptr<MarketingModel>& model);

    ui::Node body(ui::Context& context) const;
};

/// The numbers part: the period line and weekly summary, the period picker, the number grid and the visits
/// chart.
struct InsightsBlock {
    std::shared_ptr<MarketingModel> model;
    MarketingOverviewResponse::Insights insights;

    ui::Node body(ui::Context& context) const;
};

/// The segmented period control; a period of the paid plan the business does not have is shown but cannot
/// be picked.
struct PeriodPicker {
    std::shared_ptr<MarketingModel> model;
    MarketingOverviewResponse::Insights insights;

    static std::string label(const std::string& period);

    ui::Node body(ui::Context& context) const;
};

/// The tiles of the headline figures, in rows of `columns`.
struct NumberGrid {
    struct Change {
        std::string text;
        Pill::Tone tone = Pill::Tone::neutral;
        bool operator==(const Change&) const = default;
    };
    struct Tile {
        std::string title;
        std::string icon;
        std::string value;
        std::optional<Change> change;
        bool operator==(const Tile&) const = default;
    };

    MarketingOverviewResponse::Insights insights;
    int columns = 3;

    /// The tiles shown, in order: money in (with sales), bookings, visits, Google search, calls, AI
    /// assistants, the rating (when there is one).
    static std::vector<Tile> tiles(const MarketingOverviewResponse::Insights& insights,
                                   const text::Locale& locale);

    ui::Node body(ui::Context& context) const;
};

/// Website visits day by day as bars, with the matching days of the period before as a dashed line.
struct VisitsChart {
    std::vector<MarketingOverviewResponse::Insights::TrendItem> trend;

    /// The positions of the days that carry a label: every max(1, n / 4)-th from the first.
    static std::vector<std::size_t> marked(std::size_t days);

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
