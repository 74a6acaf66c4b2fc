#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/demo_facts.hpp"
#include "TandroApp/app/demo_time.hpp"
#include "TandroApp/app/money_division.hpp"
#include "TandroApp/reports/reports_model.hpp"
#include "base/async/clock.hpp"
#include "base/time/calendar.hpp"
#include "base/time/day.hpp"
#include "base/time/iso8601.hpp"
#include "base/time/time_zone.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

// The demo's reports, written as the service writes them so that they run through the real decoders: this
// month of a demo business on the accrual basis, and one day at its two tills, both up to the day the demo
// runs. Each business's figures are its own: who owes is what its sent invoices still ask, and the day at
// the tills is its Home's.

namespace tandro::ReportsDemo {

namespace {

using demo::Facts;
using demo::Sale;

std::string n(std::int64_t value) {
    return std::to_string(value);
}

std::string ages(std::int64_t current, std::int64_t late) {
    return R"({"current": )" + n(current) + R"(, "d1_30": )" + n(late) +
           R"(, "d31_60": 0, "d61_90": 0, "over90": 0, "total": )" + n(current + late) + "}";
}

// One tax on the month's sales before tax, with the credits it gave back.
std::string taxRow(std::int64_t net, std::int64_t tax, std::int64_t bps, std::int64_t creditNet,
                   const char* name, const char* key, const char* pct) {
    const std::int64_t creditTax = bps == 500 ? demo::gstOf(creditNet) : demo::pstOf(creditNet);
    return R"({"salesNet": )" + n(net) + R"(, "salesTax": )" + n(tax) + R"(, "salesGross": )" + n(net + tax) +
           R"(, "creditNet": )" + n(creditNet) + R"(, "creditTax": )" + n(creditTax) +
           R"(, "badDebtTax": 0, "recoveryTax": 0, "netTax": )" + n(tax + creditTax) + R"(, "name": ")" +
           name + R"(", "tax": ")" + key + R"(", "rateBps": )" + n(bps) + R"(, "ratePct": ")" + pct + R"("})";
}

// The demo day and the periods the service offers, counted back from it as it counts them.
struct Dates {
    std::string today, month, lastMonthFrom, lastMonthTo, quarter, lastQuarterFrom, lastQuarterTo, year,
        lastYearFrom, lastYearTo;
};

Dates datesOfToday(WallTime now) {
    using namespace std::chrono;
    const Day today = calendar_day::parse(demo::date(0, TimeZone::current(), now)).value_or(Day{});
    const year_month_day ymd(today);
    const auto text = [](year_month_day d) { return calendar_day::format(sys_days(d)); };
    const year_month firstOfMonth = ymd.year() / ymd.month();
    const year_month lastMonth = firstOfMonth - months(1);
    const unsigned quarterMonth = (static_cast<unsigned>(ymd.month()) - 1) / 3 * 3 + 1;
    const year_month quarter = ymd.year() / month(quarterMonth);
    const year_month lastQuarter = quarter - months(3);
    return {calendar_day::format(today),
            text(firstOfMonth / 1),
            text(lastMonth / 1),
            text(lastMonth / last),
            text(quarter / 1),
            text(lastQuarter / 1),
            text((lastQuarter + months(2)) / last),
            text(ymd.year() / January / 1),
            text((ymd.year() - years(1)) / January / 1),
            text((ymd.year() - years(1)) / December / 31)};
}

std::string q(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

std::string periodJSON(demo::Story story) {
    return periodJSON(story, {}, rt::clock().wall());
}

std::string periodJSON(demo::Story story, const demo::Payments& paid, WallTime now) {
    const Facts& told = demo::facts(story);
    const TimeZone zone = TimeZone::current();
    // Who owes: what each customer's sent invoices still ask, not yet due or late.
    std::vector<std::string> names;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> owing;
    for (const auto& invoice : demo::invoices(story, paid, zone, now)) {
        if (!demo::owing(invoice))
            continue;
        if (!owing.contains(invoice.customer))
            names.push_back(invoice.customer);
        auto& [due, late] = owing[invoice.customer];
        (demo::late(invoice) ? late : due) += invoice.balance;
    }
    // The largest debt first.
    std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return owing[a].first + owing[a].second > owing[b].first + owing[b].second;
    });
    std::string customers;
    std::int64_t current = 0, late = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto [c, l] = owing[names[i]];
        customers += std::string(i ? ",\n      " : "") + R"({"customerId": "c_)" + n(static_cast<int>(i)) +
                     R"(", "name": ")" + names[i] + R"(", "amounts": )" + ages(c, l) + "}";
        current += c;
        late += l;
    }
    // Paid this month: each earlier day of it a whole day, and the day so far. Its taxes: each sale's own,
    // the 5% GST and 7% PST both charged on the same sales, tips apart; the invoices carry none. The credit
    // note of the 4th gave back the PST.
    const std::int64_t intoMonth = demo::earlierDaysOfMonth(zone, now);
    const std::int64_t paidThisMonth = demo::paidThisMonth(story, zone, now, paid);
    const demo::SaleTax taxed = demo::taxThisMonth(story, zone, now, paid);
    const std::int64_t net = taxed.net, gst = taxed.gst, pst = taxed.pst;
    const std::int64_t credit = intoMonth >= 4 ? told.credit : 0, creditTax = demo::pstOf(credit);
    const Dates d = datesOfToday(now);
    const std::string zoneText = q(zone.identifier());
    const auto preset = [](const char* key, const std::string& from, const std::string& to) {
        return R"({"key": ")" + std::string(key) + R"(", "from": )" + q(from) + R"(, "to": )" + q(to) + "}";
    };
    return R"({
  "day": )" +
           q(d.today) + R"(, "timeZone": )" + zoneText + R"(, "currency": "CAD", "at": )" +
           q(iso8601::format(now, iso8601::Fraction::milliseconds)) + R"(,
  "period": {"from": )" +
           q(d.month) + R"(, "to": )" + q(d.today) + R"(, "basis": "accrual", "preset": "month"},
  "presets": [
    )" + preset("month", d.month, d.today) +
           ",\n    " + preset("last-month", d.lastMonthFrom, d.lastMonthTo) + ",\n    " +
           preset("quarter", d.quarter, d.today) + ",\n    " +
           preset("last-quarter", d.lastQuarterFrom, d.lastQuarterTo) + ",\n    " +
           preset("year", d.year, d.today) + ",\n    " + preset("last-year", d.lastYearFrom, d.lastYearTo) +
           R"(
  ],
  "totals": {"paidThisMonth": )" +
           n(paidThisMonth) + R"(, "owed": )" + n(current + late) + R"(, "overdue": )" + n(late) + R"(},
  "owed": {"asOf": )" +
           q(d.today) + R"(, "currencies": [{
    "currency": "CAD",
    "customers": [
      )" + customers +
           R"(
    ],
    "totals": )" +
           ages(current, late) +
           R"(
  }]},
  "tax": {
    "rows": [
      )" + taxRow(net, gst, 500, 0, "GST", "gst", "5") +
           ",\n      " + taxRow(net, pst, 700, credit, "PST", "pst", "7") + R"(
    ],
    "totals": {"salesNet": )" +
           n(net) + R"(, "salesTax": )" + n(gst + pst) + R"(, "salesGross": )" + n(net + gst + pst) +
           R"(, "creditNet": )" + n(credit) + R"(, "creditTax": )" + n(creditTax) +
           R"(, "badDebtTax": 0, "recoveryTax": 0, "netTax": )" + n(gst + pst + creditTax) + R"(}
  },
  "can": {"accounting": true, "endOfDay": true}
})";
}

std::string endOfDayJSON(demo::Story story) {
    const WallTime now = rt::clock().wall();
    return endOfDayJSON(story, now, now);
}

std::string endOfDayJSON(demo::Story story, WallTime made, WallTime now) {
    const Facts& told = demo::facts(story);
    const TimeZone zone = TimeZone::current();
    const int weekday = zone.calendar().components(now).weekday - 1;
    // The day's sales at the tills so far: how they were paid, with their tips, who sold them, and the hour
    // that saw the most.
    struct Paid {
        std::int64_t amount = 0, count = 0, tips = 0;
    };
    std::vector<std::string> hows;
    std::map<std::string, Paid> paid;
    std::vector<std::size_t> sellerOrder;
    std::map<std::size_t, Paid> bySeller;
    std::map<int, int> byHour;
    std::int64_t total = 0, count = 0, tips = 0, discounts = 0;
    demo::SaleTax taxed;
    for (const Sale& sale : told.sales) {
        if (sale.channel == "online" || !demo::happenedToday(sale.at, zone, made, now))
            continue;
        const std::string how = sale.method == "card_present" ? "card" : sale.method;
        if (!paid.contains(how))
            hows.push_back(how);
        auto& p = paid[how];
        p.amount += sale.total;
        ++p.count;
        p.tips += sale.tip;
        // Whoever of the team works at the time: the one who made the sale when they are in.
        std::size_t seller = static_cast<std::size_t>(std::max(sale.seller, 0));
        const int minute = sale.at.hour * 60 + sale.at.minute;
        for (std::size_t i = 0; !demo::works(told.team[seller], weekday, minute, 1) && i < told.team.size();
             ++i)
            if (demo::works(told.team[i], weekday, minute, 1))
                seller = i;
        if (!bySeller.contains(seller))
            sellerOrder.push_back(seller);
        bySeller[seller].amount += sale.total;
        ++bySeller[seller].count;
        ++byHour[sale.at.hour];
        total += sale.total;
        ++count;
        tips += sale.tip;
        discounts += sale.discount;
        taxed += demo::taxOf(sale);
    }
    std::stable_sort(sellerOrder.begin(), sellerOrder.end(),
                     [&](std::size_t a, std::size_t b) { return bySeller[a].amount > bySeller[b].amount; });
    int busiest = 0, most = 0;
    for (const auto& [hour, sales] : byHour)
        if (sales > most) {
            busiest = hour;
            most = sales;
        }
    // Taxes and the rest: each sale's goods before tax and its taxes, then the tips, make up the total.
    const std::int64_t beforeTax = taxed.net, gst = taxed.gst, pst = taxed.pst;
    std::string payments;
    for (const auto& how : hows)
        payments += std::string(payments.empty() ? "" : ",\n    ") + R"({"how": ")" + how +
                    R"(", "amount": )" + n(paid[how].amount) + R"(, "count": )" + n(paid[how].count) +
                    R"(, "tips": )" + n(paid[how].tips) + "}";
    std::string sellers;
    for (std::size_t i = 0; i < sellerOrder.size(); ++i) {
        const auto& s = bySeller[sellerOrder[i]];
        sellers += std::string(i ? ",\n    " : "") + R"({"id": ")" + told.team[sellerOrder[i]].id +
                   R"(", "name": ")" + told.team[sellerOrder[i]].name + R"(", "amount": )" + n(s.amount) +
                   R"(, "count": )" + n(s.count) + "}";
    }
    // The drawer is counted at closing: before then it is not counted yet.
    const auto open = demo::openingHours(story);
    const auto local = zone.calendar().components(now);
    const bool closed = local.hour * 60 + local.minute >= open.toMin;
    const std::int64_t cash = paid.contains("cash") ? paid["cash"].amount : 0;
    const std::int64_t expected = told.drawerFloat + cash;
    const std::string countedBy = sellerOrder.empty() ? told.team[0].name : told.team[sellerOrder[0]].name;
    const std::string counted =
        closed ? R"(, "counted": )" + n(expected - told.drawerShort) + R"(, "difference": )" +
                     n(-told.drawerShort) + R"(,
             "note": "Gave change from the tip jar", "countedBy": ")" +
                     countedBy + "\""
               : std::string(R"(, "counted": null, "difference": null, "note": null, "countedBy": null)");
    std::string registers;
    for (const auto& r : told.registers)
        registers += (registers.empty() ? "\"" : ", \"") + r + "\"";
    const std::string today = q(datesOfToday(now).today);
    return R"({
  "day": )" +
           today + R"(, "today": )" + today + R"(, "timeZone": )" + q(zone.identifier()) +
           R"(, "currency": "CAD",
  "registers": [)" +
           registers + R"(],
  "total": )" +
           n(total) + R"(, "count": )" + n(count) + R"(, "average": )" +
           (count ? n(money::divided(total, count)) : std::string("null")) + R"(, "busiestHour": )" +
           (count ? n(busiest) : std::string("null")) + R"(,
  "paid": [
    )" + payments +
           R"(
  ],
  "beforeTax": )" +
           n(beforeTax) +
           R"(,
  "taxes": [{"name": "GST", "amount": )" +
           n(gst) + R"(}, {"name": "PST", "amount": )" + n(pst) + R"(}],
  "tips": )" +
           n(tips) + R"(, "discounts": )" + n(discounts) + R"(, "refunds": 0,
  "sellers": [
    )" + sellers +
           R"(
  ],
  "drawer": {"float": )" +
           n(told.drawerFloat) + R"(, "cashIn": )" + n(cash) + R"(, "expected": )" + n(expected) + counted +
           R"(},
  "canCount": true
})";
}

} // namespace tandro::ReportsDemo
