#pragma once

#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tandro {

class SalesModel;

namespace sales {
/// A web-app path to the address of that page.
using WebPage = std::function<std::string(const std::string& path)>;
} // namespace sales

/// The overview tab: the day's money, best sellers, what needs the person, payouts and the latest sales.
/// Loads the overview each time it appears.
struct SalesOverview {
    std::shared_ptr<SalesModel> model;
    sales::WebPage webPage;
    ui::Node body(ui::Context& context) const;
};

/// The day's money so far: the total, the count, the channel bar and its legend.
struct TodaySoFar {
    std::shared_ptr<SalesModel> model;
    std::function<void()> openReports;
    ui::Node body(ui::Context& context) const;
    /// "Today so far · " and the time of the figures in the business's zone.
    [[nodiscard]] std::string asOf() const;
};

/// The channels of the day as one bar of segments 2 points apart, each at least 2 points wide.
struct SplitBar {
    std::vector<double> parts;
    ui::Node body(ui::Context& context) const;
    /// The segment widths for the width offered.
    static std::vector<double> widths(const std::vector<double>& parts, double width);
};

/// The day's best sellers, the first three.
struct SoldMost {
    std::shared_ptr<SalesModel> model;
    ui::Node body(ui::Context& context) const;
};

/// What in sales waits on the person, each with the way to it.
struct SalesNeeds {
    std::shared_ptr<SalesModel> model;
    ui::Node body(ui::Context& context) const;
};

/// The latest sales as a table, each order number opening its order.
struct RecentSales {
    std::shared_ptr<SalesModel> model;
    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
