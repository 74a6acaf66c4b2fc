#pragma once

#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/reports/reports_model.hpp"
#include "base/async/clock.hpp"
#include "base/json/json.hpp"
#include "base/time/calendar.hpp"
#include "base/time/iso8601.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <memory>
#include <optional>
#include <string>

// The reports' answers as the service writes them, and the reports model on the feature fixture.
namespace tandro::reports_test {

using namespace feature_test;

/// The demo's period report as of Dec 9, 2026, on another period and basis when asked.
inline SalesReportsResponse period(const std::string& from = "2026-12-01",
                                   const std::string& to = "2026-12-09",
                                   const std::string& basis = "accrual") {
    auto report = json::decode<SalesReportsResponse>(ReportsDemo::periodJSON());
    report.day = "2026-12-09";
    report.owed.asOf = "2026-12-09";
    report.period.from = from;
    report.period.to = to;
    report.period.basis = SalesReportsResponse::Period::Basis(basis);
    return report;
}
/// The demo's end of day, for another day and today when asked.
inline EndOfDayResponse endOfDay(const std::string& day = "2026-12-09",
                                 const std::string& today = "2026-12-09") {
    // Late on the clock's day, when every sale of it is made and the drawer counted.
    const WallTime now = rt::clock().wall();
    const TimeZone zone = TimeZone::current();
    const Calendar& calendar = zone.calendar();
    const auto on = calendar.components(now);
    const WallTime late = calendar.date(on.year, on.month, on.day, 23, 0).value_or(now);
    auto report =
        json::decode<EndOfDayResponse>(ReportsDemo::endOfDayJSON(demo::Story::bikeShop, late, late));
    report.day = day;
    report.today = today;
    return report;
}
inline std::string periodJSON(const std::string& from = "2026-12-01", const std::string& to = "2026-12-09",
                              const std::string& basis = "accrual") {
    return json::encode(period(from, to, basis));
}
inline std::string endOfDayJSON(const std::string& day, const std::string& today = "2026-12-09") {
    return json::encode(endOfDay(day, today));
}

/// The reports of "org-1" in en_US, on a device in New York.
struct Fixture : feature_test::FeatureFixture {
    std::shared_ptr<ReportsModel> model = make("org-1");

    std::shared_ptr<ReportsModel> make(std::optional<std::string> org, const std::string& locale = "en_US") {
        auto m = std::make_shared<ReportsModel>(client, std::move(org), std::make_shared<demo::Ledger>());
        m->locale = text::Locale(locale);
        m->zone = TimeZone("America/New_York");
        return m;
    }

    /// The demo, dated from the day it runs, shown late on Dec 9, 2026 (the day the other answers are of),
    /// when the day's sales are made and the drawer counted.
    void onDecember9() { world.jumpWall(*iso8601::parse("2026-12-09T23:00:00Z") - rt::clock().wall()); }

    /// Runs a model task to its end over the loopback server.
    void finish(rt::Task<void> task) { drive(app::keepingAlive(model, std::move(task))); }
};

} // namespace tandro::reports_test
