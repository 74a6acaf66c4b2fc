#pragma once

#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/demo_ledger.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/app/web_page.hpp"
#include "api/wire/reports/end_of_day.hpp"
#include "api/wire/reports/sales_reports.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "base/text/locale.hpp"
#include "base/time/calendar.hpp"
#include "base/time/wall_time.hpp"
#include "core/problem.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

class APIClient;

/// The sales reports of one business: the period report (owed by age, the tax summary, downloads) and the
/// end-of-day report of one day, side by side. Main thread only. The screens decide when either loads; the
/// model never starts a load of its own. Each side applies an answer only while it still asks what the
/// request asked, and a refusal by the person's role closes that side for the model's lifetime.
class ReportsModel final : public rt::Observable, public app::ModelCalls {
public:
    /// The period picker's presets, in order.
    struct PresetItem {
        std::string_view key;
        std::string_view title;
    };
    static constexpr std::array<PresetItem, 6> presets{{{"month", "This month"},
                                                        {"last-month", "Last month"},
                                                        {"quarter", "This quarter"},
                                                        {"last-quarter", "Last quarter"},
                                                        {"year", "This year"},
                                                        {"last-year", "Last year"}}};
    /// The preset of a chosen period, from `from` to `to`.
    static constexpr std::string_view custom = "custom";

    using Amounts = SalesReportsResponse::Owed::Currency::Customer::Amounts;
    /// An age of money owed: its title, whether it is past due, and the field it reads.
    struct Bucket {
        std::string_view title;
        bool late = false;
        std::int64_t Amounts::*amount = nullptr;
    };
    static constexpr std::array<Bucket, 5> buckets{{{"Not due yet", false, &Amounts::current},
                                                    {"1\u201330 days", true, &Amounts::d1_30},
                                                    {"31\u201360 days", true, &Amounts::d31_60},
                                                    {"61\u201390 days", true, &Amounts::d61_90},
                                                    {"Over 90 days", true, &Amounts::over90}}};
    /// One shown age: "1–30 days $12.00", and whether it is late.
    struct Age {
        std::string text;
        bool late = false;
        bool operator==(const Age&) const = default;
    };

    /// A page of the web app that a download opens.
    struct Download {
        enum class Kind { endOfDay, owed, tax, invoices, payments, accounting, records };
        Kind kind = Kind::owed;
        /// The day of an end-of-day download; empty for the others.
        std::string day{};
        bool operator==(const Download&) const = default;

        static Download endOfDayOf(std::string day) { return {Kind::endOfDay, std::move(day)}; }
        static Download of(Kind kind) { return {kind, {}}; }
    };

    /// How the counted cash drawer came out.
    struct DrawerStatus {
        std::string title;
        /// The size of the difference, never negative.
        std::int64_t amount = 0;
        bool short_ = false;
        bool operator==(const DrawerStatus&) const = default;
    };

    /// Gregorian in UTC: day arithmetic and day titles.
    static const Calendar& utc();

    /// `ledger` is the demo's one record, which the session hands every model that reads it (never null).
    ReportsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org,
                 std::shared_ptr<demo::Ledger> ledger);

    // The period side (`loading` and `problem` are the runner's).
    rt::Prop<std::string> preset{std::string(presets.front().key)};
    rt::Prop<WallTime> from;
    rt::Prop<WallTime> to;
    rt::Prop<std::string> basis{"accrual"};
    rt::Prop<std::optional<SalesReportsResponse>> report{};
    /// Settled at least once: a report, a failure, a refusal, demo data or no business.
    rt::Prop<bool> loaded{false};
    /// False, for the life of the model, once the service refused the period report to the role.
    rt::Prop<bool> allowed{true};
    // The end-of-day side.
    /// The wide layout's end of day is open in place of the reports. The narrow screen keeps a flag of its
    /// own, false each time it is pushed.
    rt::Prop<bool> showingDay{false};
    /// The day last asked for; none asks for the business's today.
    rt::Prop<std::optional<std::string>> day{};
    rt::Prop<std::optional<EndOfDayResponse>> endOfDay{};
    rt::Prop<bool> dayLoading{false};
    rt::Prop<bool> dayLoaded{false};
    rt::Prop<std::optional<Problem>> dayProblem{};
    rt::Prop<bool> dayAllowed{true};
    /// Built-in data; loads settle at once and send nothing. Never turns back.
    rt::Prop<bool> demo{false};

    /// The locale of money, days and titles.
    text::Locale locale;
    /// The device's zone: custom dates are days in it.
    TimeZone zone;

    const std::optional<std::string>& org() const { return org_; }

    /// Fills the model from the built-in demo data: its figures of the ledger's moment and payments.
    void showDemo();
    /// In demo: the record every demo reader takes.
    const std::shared_ptr<demo::Ledger> demoLedger;

    // The period report.
    /// What the period report asks for the current choice.
    [[nodiscard]] SalesReportsQuery query() const;
    rt::Task<void> load();
    /// A custom period that starts out as the shown one.
    void chooseDates();
    /// The shown period's dates as one text; empty while no report is held.
    [[nodiscard]] std::string range() const;
    /// "Dec 20, 2025 to Jan 9, 2026"; "Dec 1 to Dec 9, 2026" within one year.
    static std::string range(const std::string& from, const std::string& to, const text::Locale& locale);
    /// Money in the given currency, else the period report's, the end of day's, then "CAD".
    [[nodiscard]] std::string money(std::int64_t amount,
                                    const std::optional<std::string>& currency = std::nullopt) const;
    /// The ages above zero of owed amounts, in bucket order.
    [[nodiscard]] std::vector<Age> ages(const Amounts& amounts, const std::string& currency) const;
    /// The web-app address of a download, from the shown report's period and basis.
    [[nodiscard]] std::string url(const Download& download, const app::WebPage& webPage) const;

    /// "yyyy-MM-dd" of the date in the calendar.
    static std::string ymd(WallTime date, const Calendar& calendar);
    /// A day text (text::leadingDay) at 12:00 in the calendar; none for a day that does not exist
    /// ("2026-02-30") or lies beyond the range of an instant.
    static std::optional<WallTime> date(std::string_view text, const Calendar& calendar);

    // The end of day.
    /// Fetches a day's report (the business's today without one) and applies it.
    rt::Task<void> loadEndOfDay(std::optional<std::string> day);
    [[nodiscard]] std::optional<std::string> dayBefore() const;
    /// None at the business's today.
    [[nodiscard]] std::optional<std::string> dayAfter() const;
    /// A day text moved by whole days; the text unchanged when it is no day.
    static std::string shift(const std::string& day, int days);
    /// "Wed, Dec 9": the calendar day whatever the device's zone; the text unchanged when it is no day.
    static std::string dayTitle(const std::string& day, const text::Locale& locale);
    static std::string how(const EndOfDayResponse::PaidItem::How& how);
    /// "17 in-person sales · average $24.10 · busiest hour 2–3".
    [[nodiscard]] std::string daySummary() const;
    /// None without a counted drawer.
    [[nodiscard]] std::optional<DrawerStatus> drawerStatus() const;

private:
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
};

/// The built-in period and end-of-day reports of the demo, as the service writes them.
namespace ReportsDemo {
/// A demo business's month and its day at the tills.
std::string periodJSON(demo::Story story = demo::Story::bikeShop);
/// The month up to `now`, of a demo made at `paid.made`, with what `paid` records taken off who owes and
/// added to what came in.
std::string periodJSON(demo::Story story, const demo::Payments& paid, WallTime now);
std::string endOfDayJSON(demo::Story story = demo::Story::bikeShop);
/// The day at the tills of a demo made at `made` as it stands at `now`.
std::string endOfDayJSON(demo::Story story, WallTime made, WallTime now);
} // namespace ReportsDemo

} // namespace tandro
