#pragma once

#include "TandroApp/app/web_page.hpp"
#include "api/wire/reports/sales_reports.hpp"
#include "ui/ui.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

class ReportsModel;

/// The reports of the sales area: the period panel, three summary cards, the way to the end of day, and
/// the owed, tax and download sections of the period report. It alone decides when the period report loads:
/// on appearing and when the preset or basis changes (a custom period on the shown basis waits for "Show").
/// Wide, the end of day replaces the reports in place with a "Reports" back button; narrow, it is pushed.
struct ReportsView {
    std::shared_ptr<ReportsModel> model;
    app::WebPage webPage;
    bool wide = true;

    ui::Node body(ui::Context& context) const;

    // The sections, each a heading and its panels for the screen to stack.
    [[nodiscard]] std::vector<ui::Node> owed(const SalesReportsResponse& report) const;
    [[nodiscard]] std::vector<ui::Node> tax(const SalesReportsResponse& report) const;
    [[nodiscard]] std::vector<ui::Node> downloads(const SalesReportsResponse& report) const;
};

/// A section's title and note with an accessory at the trailing end.
struct SectionHead {
    std::string title{};
    std::optional<std::string> note{};
    std::function<ui::Node()> action{};

    ui::Node body(ui::Context& context) const;
};

/// Opens a download page of the service's web app in the person's browser; an address the browser does not
/// take (not https, nor a web server on this machine) is ignored.
struct ExportButton {
    std::string title{};
    /// What assistive technologies read in place of the title.
    std::string label{};
    std::string url{};

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
