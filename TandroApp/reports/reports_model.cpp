/*
 * Holds the state behind the sales reports and turns service answers into the text, figures and
 * addresses a screen shows. A load records what it asks, waits for the service and hands the
 * outcome to `settle`, which needs to know whether that question is still the current one before
 * it files an answer. The period and the end of day each have their own report, problem, loaded
 * and allowed props, so one can fail or be refused without changing the other. In demo mode both
 * are filled together from the ledger and no request is sent. Summaries and day steps are worked
 * out from the report held, not from a request in progress.
 */
#include "TandroApp/reports/reports_model.hpp"

#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/service_day.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "api/client/api_client.hpp"
#include "api/client/api_error.hpp"
#include "api/contract/endpoints/payments_endpoints.hpp"
#include "base/async/clock.hpp"
#include "base/env/environment.hpp"
#include "base/json/json.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/leading_day.hpp"
#include "base/text/unicode.hpp"
#include "base/time/day.hpp"

#include <boost/url/encode.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>
#include <boost/url/url.hpp>

#include <cstdio>
#include <limits>
#include <utility>

namespace tandro {

using app::Call;

namespace {

// True only for a service error of the `server` kind whose code is exactly "forbidden". Any other
// failure, including one that carries no service error, gives false and goes on to `settle`'s
// ordinary failure path.
bool forbidden(const std::exception_ptr& failure) {
    const APIError* error = app::serviceError(failure);
    const auto* server = error ? std::get_if<APIError::server>(&error->value()) : nullptr;
    return server && server->code.rawValue == "forbidden";
}

/// How one side files the end of a request: an answer only while the side still asks what the request
/// asked; the role's refusal even for a request no longer current; a failure as the side's problem unless
/// the request was cancelled or is no longer current. A failure never takes the shown report away.
template <class T>
void settle(app::ModelCalls::Attempt<T> got, bool current, rt::Prop<std::optional<T>>& shown,
            rt::Prop<std::optional<Problem>>& problem, rt::Prop<bool>& loaded, rt::Prop<bool>& allowed) {
    if (got.value) {
        // A late answer changes nothing, not even `loaded`: the request that replaced it settles
        // the side.
        if (current) {
            shown = std::move(*got.value);
            problem = std::nullopt;
            loaded = true;
        }
        return;
    }
    // Tested before `current`, because the refusal concerns the role and not the dates or day
    // asked for. Moving it below the next check would lose a refusal that arrives after the choice
    // has changed.
    if (forbidden(got.failure)) {
        allowed = false;
        loaded = true;
        return;
    }
    // `loaded` keeps its value here, so a first load that is cancelled leaves the side still
    // waiting rather than settled with nothing to show.
    if (rt::cancelled() || !current)
        return;
    problem = got.words(Call::read);
    loaded = true;
}

// Turns a decoding exception into an empty optional, so `showDemo` still reaches its `loaded`
// lines when a text does not decode; the report is then simply absent.
template <class T> std::optional<T> decoded(std::string_view text) {
    try {
        return json::decode<T>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// Built on the first call and kept until the program ends, so the returned reference may be held.
const Calendar& ReportsModel::utc() {
    static const Calendar calendar("UTC");
    return calendar;
}

ReportsModel::ReportsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org,
                           std::shared_ptr<demo::Ledger> ledger)
    : locale(text::displayLocale()), zone(TimeZone::current()), demoLedger(std::move(ledger)),
      client_(std::move(client)), org_(std::move(org)) {
    // One clock reading serves both ends, so a custom period with no report to copy starts as a
    // single day, today in the device's zone.
    const WallTime now = rt::clock().wall();
    from = now;
    to = now;
}

void ReportsModel::showDemo() {
    demo = true;
    const auto story = demo::storyOf(org_);
    // Read once and passed to both reports, so the month and the day describe the same instant.
    // The chosen preset, dates and basis are not passed on, so changing them does not change the
    // demo's figures.
    const WallTime moment = demoLedger->moment();
    report = decoded<SalesReportsResponse>(ReportsDemo::periodJSON(story, demoLedger->paid(story), moment));
    endOfDay = decoded<EndOfDayResponse>(ReportsDemo::endOfDayJSON(story, demoLedger->made(), moment));
    loaded = true;
    dayLoaded = true;
}

// The period report.

SalesReportsQuery ReportsModel::query() const {
    // A preset goes out by its key and leaves both dates empty; a custom choice does the reverse.
    // With "last-month" the period is "last-month" and no date is sent; with custom dates of 1 and
    // 9 December 2026 there is no period, and the dates are "2026-12-01" and "2026-12-09" as the
    // device's zone counts days.
    const SalesReportsQuery::Basis asked(basis());
    if (preset() == custom)
        return {std::nullopt, ymd(from(), zone.calendar()), ymd(to(), zone.calendar()), asked};
    return {SalesReportsQuery::Period(preset()), std::nullopt, std::nullopt, asked};
}

rt::Task<void> ReportsModel::load() {
    // Demo comes before the business check, so it works without a business as well. The ledger
    // must be refreshed first, since `showDemo` takes its moment from it.
    if (demo.peek()) {
        // The report's own refresh brings every demo figure to now.
        demoLedger->refresh(rt::clock().wall());
        showDemo();
        co_return;
    }
    // Without a business there is nothing to ask; marking the side settled stops a screen from
    // waiting for an answer that will not come.
    if (!org_) {
        loaded = true;
        co_return;
    }
    // The question is copied before the wait and built again after it. If "month" was asked and
    // the choice is "quarter" when the answer arrives, the two differ and the answer is dropped.
    // Moving a custom date during the wait has the same effect.
    const SalesReportsQuery asked = query();
    auto asking = attempt(Call::read, client_->send<API::SalesReports>({.query = asked, .org = org_}));
    auto got = co_await std::move(asking);
    settle(std::move(got), query() == asked, report, problem, loaded, allowed);
}

void ReportsModel::chooseDates() {
    if (const auto& held = report.peek()) {
        const auto first = date(held->period.from, zone.calendar());
        const auto last = date(held->period.to, zone.calendar());
        // Both ends are taken or neither, so a period is never made of one new date and one old
        // one. If either text is not a day, the dates chosen earlier stay.
        if (first && last) {
            from = *first;
            to = *last;
        }
    }
    // Set after the dates, so they are already in place when the choice becomes custom.
    preset = std::string(custom);
}

std::string ReportsModel::range() const {
    const auto& held = report();
    return held ? range(held->period.from, held->period.to, locale) : std::string();
}

std::string ReportsModel::range(const std::string& from, const std::string& to, const text::Locale& locale) {
    const std::string fromYear = text::graphemePrefix(from, 4);
    const std::string toYear = text::graphemePrefix(to, 4);
    // The start carries its year only when the years differ, while the end has it in either case.
    // From "2025-12-20" to "2026-01-09" the text grows from "Dec 20" to "Dec 20, 2025" before the
    // end is added. The year is the first four characters, so both texts must begin with it.
    std::string out = ServiceDay::shortDay(from, locale);
    if (fromYear != toYear)
        out += ", " + fromYear;
    return out + " to " + ServiceDay::shortDay(to, locale) + ", " + toYear;
}

std::string ReportsModel::money(std::int64_t amount, const std::optional<std::string>& currency) const {
    std::string code = "CAD";
    if (currency)
        code = *currency;
    else if (const auto& held = report())
        code = held->currency;
    else if (const auto& day = endOfDay())
        code = day->currency;
    return MoneyWords::money(amount, code, locale);
}

std::vector<ReportsModel::Age> ReportsModel::ages(const Amounts& amounts, const std::string& currency) const {
    std::vector<Age> out;
    for (const Bucket& bucket : buckets) {
        const std::int64_t amount = amounts.*bucket.amount;
        // Zero and negative amounts are both left out. With 1200 not due, 0 at 1–30 days and 500
        // over 90 days, two ages come back, and only the second is late.
        if (amount > 0)
            out.push_back(
                {std::string(bucket.title) + " " + MoneyWords::money(amount, currency, locale), bucket.late});
    }
    return out;
}

std::string ReportsModel::url(const Download& download, const app::WebPage& webPage) const {
    using Kind = Download::Kind;
    using Item = std::pair<std::string, std::string>;
    // The dates and basis of the report on screen, never the choice being made.
    std::vector<Item> dates, basisItem;
    // With no report held both lists stay empty, and the address goes out without dates or basis.
    if (const auto& held = report()) {
        dates = {{"from", held->period.from}, {"to", held->period.to}};
        basisItem = {{"basis", held->period.basis.rawValue}};
    }
    std::string path = "/sales/reports/csv";
    std::vector<Item> items;
    const auto add = [&items](const std::vector<Item>& more) {
        items.insert(items.end(), more.begin(), more.end());
    };
    // Only the tax download carries the basis, and the aging one carries no dates. For payments
    // from 1 to 9 December 2026 the result ends in
    // "/sales/reports/csv?from=2026-12-01&to=2026-12-09&report=payments".
    switch (download.kind) {
    case Kind::owed:
        items = {{"report", "aging"}};
        break;
    case Kind::tax:
        add(dates);
        add(basisItem);
        add({{"report", "tax"}});
        break;
    case Kind::invoices:
        add(dates);
        add({{"report", "invoices"}});
        break;
    case Kind::payments:
        add(dates);
        add({{"report", "payments"}});
        break;
    case Kind::accounting:
        path = "/sales/reports";
        break;
    case Kind::records:
        path = "/sales/reports/export";
        add(dates);
        break;
    case Kind::endOfDay:
        path = "/sales/reports/end-of-day";
        items = {{"day", download.day}};
        break;
    }
    // An empty `webPage` leaves the bare path, which still parses because a URI reference may be
    // relative. A page that does not parse is returned as it came, with no parameters added.
    const std::string page = webPage ? webPage(path) : path;
    const auto parsed = boost::urls::parse_uri_reference(page);
    if (!parsed)
        return page;
    boost::urls::url address(*parsed);
    if (download.kind == Kind::accounting) {
        address.set_fragment("accounting");
    } else {
        // Every key and value escaped whole, so a text holding "&", "#" or "=" stays one value.
        for (const auto& [key, value] : items) {
            const std::string k = boost::urls::encode(key, boost::urls::unreserved_chars);
            const std::string v = boost::urls::encode(value, boost::urls::unreserved_chars);
            // The pair is handed over as already escaped, so the "%26" made from "&" is not
            // escaped a second time. Appending keeps any parameters the page address already has.
            address.encoded_params().append(boost::urls::param_pct_view(k, v));
        }
    }
    return std::string(address.buffer());
}

// The calendar decides the day: 02:00 UTC on 10 December is "2026-12-10" in UTC but "2026-12-09"
// in Toronto. Texts and dates must therefore use the same calendar in both directions.
std::string ReportsModel::ymd(WallTime date, const Calendar& calendar) {
    return calendar_day::format(calendar.day(date));
}

std::optional<WallTime> ReportsModel::date(std::string_view text, const Calendar& calendar) {
    const auto day = text::leadingDay(text);
    if (!day)
        return std::nullopt;
    // Noon lies well away from either midnight, so `ymd` with the same calendar gives the same day
    // back.
    return calendar.at(*day, 12);
}

// The end of day.

rt::Task<void> ReportsModel::loadEndOfDay(std::optional<std::string> wanted) {
    if (!org_ || demo.peek()) {
        dayLoaded = true;
        co_return;
    }
    // Recorded before the request, because `settle` is told the answer is current only if `day`
    // still equals `wanted`. If the 8th is asked for and then the 9th, the 8th's answer is dropped
    // whichever arrives first.
    day = wanted;
    auto asking =
        attempt(Call::read, client_->send<API::EndOfDay>({.query = EndOfDayQuery{wanted}, .org = org_}),
                {.flag = &dayLoading});
    auto got = co_await std::move(asking);
    settle(std::move(got), day.peek() == wanted, endOfDay, dayProblem, dayLoaded, dayAllowed);
}

std::optional<std::string> ReportsModel::dayBefore() const {
    const auto& held = endOfDay();
    if (!held)
        return std::nullopt;
    // Steps from the day the report names, since `day` is empty when the business's today was
    // asked for.
    return shift(held->day, -1);
}

std::optional<std::string> ReportsModel::dayAfter() const {
    const auto& held = endOfDay();
    // The days are compared as text, which follows the calendar for zero-padded year-month-day
    // texts: "2026-12-09" sorts before "2026-12-10".
    if (!held || !(held->day < held->today))
        return std::nullopt;
    return shift(held->day, 1);
}

// Day counts, not instants: every day a text can name moves and reads, not only those of about 1678 to 2262.
std::string ReportsModel::shift(const std::string& day, int days) {
    const auto read = text::leadingDay(day);
    return read ? calendar_day::format(*read + std::chrono::days(days)) : day;
}

std::string ReportsModel::dayTitle(const std::string& day, const text::Locale& locale) {
    const auto read = text::leadingDay(day);
    return read ? text::formatDay(*read, "EEEMMMd", locale) : day;
}

std::string ReportsModel::how(const EndOfDayResponse::PaidItem::How& how) {
    const std::string& raw = how.rawValue;
    if (raw == "card")
        return "Cards and phones";
    if (raw == "cash")
        return "Cash";
    if (raw == "cheque")
        return "Cheque";
    if (raw == "etransfer")
        return "Interac e-Transfer";
    // A way of paying not listed above still gets a label instead of an empty one.
    return "Other";
}

std::string ReportsModel::daySummary() const {
    const auto& held = endOfDay();
    if (!held)
        return "";
    // A count below one ends the summary here, so no average or busiest hour follows it.
    if (held->count < 1)
        return "No in-person sales on this day.";
    std::string out = TodayWords::plural(held->count, "in-person sale", "in-person sales");
    if (held->average)
        out += " \u00B7 average " + MoneyWords::money(*held->average, held->currency, locale);
    // An hour the day does not have is left out rather than shown as a clock face it is not.
    if (const auto& hour = held->busiestHour; hour && *hour >= 0 && *hour <= 23) {
        // Maps a 24-hour value to a clock face, with 0 and 12 both shown as 12. Hour 14 gives
        // "2–3"; hour 23 gives "11–12", since 24 wraps to 0 before it is mapped.
        const auto face = [](std::int64_t h) { return h % 12 == 0 ? 12 : h % 12; };
        out += " \u00B7 busiest hour " + std::to_string(face(*hour)) + "\u2013" +
               std::to_string(face((*hour + 1) % 24));
    }
    return out;
}

std::optional<ReportsModel::DrawerStatus> ReportsModel::drawerStatus() const {
    const auto& held = endOfDay();
    if (!held || !held->drawer.difference)
        return std::nullopt;
    // Positive means more cash than expected and negative means less. A difference of -500 becomes
    // "Short" with 500 and the flag set, so the sign lives in the title and flag, not in the
    // amount.
    const std::int64_t difference = *held->drawer.difference;
    if (difference == 0)
        return DrawerStatus{"Just right", 0, false};
    if (difference > 0)
        return DrawerStatus{"Over", difference, false};
    // The most negative amount has no positive counterpart: it shows as the largest one.
    const std::int64_t size = difference == std::numeric_limits<std::int64_t>::min()
                                  ? std::numeric_limits<std::int64_t>::max()
                                  : -difference;
    return DrawerStatus{"Short", size, true};
}

} // namespace tandro
