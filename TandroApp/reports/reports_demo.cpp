#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/demo_time.hpp"
#include "TandroApp/reports/reports_model.hpp"
#include "base/time/day.hpp"
#include "base/time/time_zone.hpp"

#include <array>
#include <cstdint>

// The demo's reports, written as the service writes them so that they run through the real decoders: this
// month of a demo business on the accrual basis, and one day at its two tills, both up to the day the demo
// runs. Each business's figures are its own: who owes is what its sent invoices still ask, and the day at
// the tills is its Home's.

namespace tandro::ReportsDemo {

namespace {

struct Owing {
    const char* name;
    std::int64_t current, late;
};

struct Seller {
    const char* name;
    std::int64_t amount, count;
};

struct Story {
    std::array<Owing, 3> owed;
    std::int64_t paidThisMonth;
    const char* registers;
    // The day at the tills: what came in, in how many sales, of it in cash and by one cheque, and the tips on
    // card and cash.
    std::int64_t total, count, cash, cashCount, cheque, cardTips, cashTips, busiestHour;
    std::array<Seller, 2> sellers;
};

const Story& storyOf(demo::Story story) {
    static const Story bikeShop{
        {{{"Harbourfront Couriers", 145600, 0}, {"Owen Marsh", 67200, 0}, {"Lena Ortiz", 0, 31000}}},
        1284050,
        R"("Front counter", "Workshop")",
        61200,
        9,
        12400,
        2,
        5000,
        3100,
        400,
        12,
        {{{"Maya Chen", 38400, 6}, {"Theo Marchetti", 22800, 3}}}};
    static const Story bakery{{{{"Birchwood Hotel", 96800, 0},
                                {"Northwind Studio", 42600, 0},
                                {"Harbour Street Caf\u00e9", 0, 18400}}},
                              862300,
                              R"("Front counter", "Caf\u00e9 tables")",
                              58800,
                              41,
                              16200,
                              14,
                              3500,
                              2900,
                              600,
                              8,
                              {{{"Ines Duarte", 35300, 25}, {"Marco Bellini", 23500, 16}}}};
    return story == demo::Story::bakery ? bakery : bikeShop;
}

std::string n(std::int64_t value) {
    return std::to_string(value);
}

std::string ages(std::int64_t current, std::int64_t late) {
    return R"({"current": )" + n(current) + R"(, "d1_30": )" + n(late) +
           R"(, "d31_60": 0, "d61_90": 0, "over90": 0, "total": )" + n(current + late) + "}";
}

// One tax on the month's sales before tax, with the credits it gave back.
std::string taxRow(std::int64_t net, std::int64_t bps, std::int64_t creditNet, const char* name,
                   const char* key, const char* pct) {
    const std::int64_t tax = net * bps / 10000, creditTax = creditNet * bps / 10000;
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

Dates datesOfToday() {
    using namespace std::chrono;
    const Day today = calendar_day::parse(demo::date()).value_or(Day{});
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
    const Story& told = storyOf(story);
    std::string customers;
    std::int64_t current = 0, late = 0;
    for (std::size_t i = 0; i < told.owed.size(); ++i) {
        const Owing& o = told.owed[i];
        customers += std::string(i ? ",\n      " : "") + R"({"customerId": "c_)" + n(static_cast<int>(i)) +
                     R"(", "name": ")" + o.name + R"(", "amounts": )" + ages(o.current, o.late) + "}";
        current += o.current;
        late += o.late;
    }
    // Sales before tax: what came in over the 5% GST and 7% PST.
    const std::int64_t net = told.paidThisMonth * 100 / 112, pst = net * 700 / 10000, credit = -5000;
    const std::int64_t gst = net * 500 / 10000;
    const Dates d = datesOfToday();
    const std::string zone = q(TimeZone::current().identifier());
    const auto preset = [](const char* key, const std::string& from, const std::string& to) {
        return R"({"key": ")" + std::string(key) + R"(", "from": )" + q(from) + R"(, "to": )" + q(to) + "}";
    };
    return R"({
  "day": )" +
           q(d.today) + R"(, "timeZone": )" + zone + R"(, "currency": "CAD", "at": )" +
           q(demo::at(14, 50, 0)) + R"(,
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
           n(told.paidThisMonth) + R"(, "owed": )" + n(current + late) + R"(, "overdue": )" + n(late) + R"(},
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
      )" + taxRow(net, 500, 0, "GST", "gst", "5") +
           ",\n      " + taxRow(net, 700, credit, "PST", "pst", "7") + R"(
    ],
    "totals": {"salesNet": )" +
           n(2 * net) + R"(, "salesTax": )" + n(gst + pst) + R"(, "salesGross": )" + n(2 * net + gst + pst) +
           R"(, "creditNet": )" + n(credit) + R"(, "creditTax": )" + n(credit * 700 / 10000) +
           R"(, "badDebtTax": 0, "recoveryTax": 0, "netTax": )" + n(gst + pst + credit * 700 / 10000) + R"(}
  },
  "can": {"accounting": true, "endOfDay": true}
})";
}

std::string endOfDayJSON(demo::Story story) {
    const Story& told = storyOf(story);
    const std::int64_t card = told.total - told.cash - told.cheque, beforeTax = told.total * 100 / 112;
    const std::int64_t gst = beforeTax * 5 / 100, pst = told.total - beforeTax - gst;
    const std::int64_t float_ = 20000, expected = float_ + told.cash;
    std::string sellers;
    for (std::size_t i = 0; i < told.sellers.size(); ++i) {
        const Seller& s = told.sellers[i];
        sellers += std::string(i ? ",\n    " : "") + R"({"id": "u_)" + n(static_cast<int>(i)) +
                   R"(", "name": ")" + s.name + R"(", "amount": )" + n(s.amount) + R"(, "count": )" +
                   n(s.count) + "}";
    }
    const std::string today = q(datesOfToday().today);
    return R"({
  "day": )" +
           today + R"(, "today": )" + today + R"(, "timeZone": )" + q(TimeZone::current().identifier()) +
           R"(, "currency": "CAD",
  "registers": [)" +
           std::string(told.registers) + R"(],
  "total": )" +
           n(told.total) + R"(, "count": )" + n(told.count) + R"(, "average": )" +
           n(told.total / told.count) + R"(, "busiestHour": )" + n(told.busiestHour) + R"(,
  "paid": [
    {"how": "card", "amount": )" +
           n(card) + R"(, "count": )" + n(told.count - told.cashCount - 1) + R"(, "tips": )" +
           n(told.cardTips) +
           R"(},
    {"how": "cash", "amount": )" +
           n(told.cash) + R"(, "count": )" + n(told.cashCount) + R"(, "tips": )" + n(told.cashTips) + R"(},
    {"how": "cheque", "amount": )" +
           n(told.cheque) + R"(, "count": 1, "tips": 0}
  ],
  "beforeTax": )" +
           n(beforeTax) +
           R"(,
  "taxes": [{"name": "GST", "amount": )" +
           n(gst) + R"(}, {"name": "PST", "amount": )" + n(pst) + R"(}],
  "tips": )" +
           n(told.cardTips + told.cashTips) +
           R"(, "discounts": 2400, "refunds": 0,
  "sellers": [
    )" + sellers +
           R"(
  ],
  "drawer": {"float": )" +
           n(float_) + R"(, "cashIn": )" + n(told.cash) + R"(, "expected": )" + n(expected) +
           R"(, "counted": )" + n(expected - 500) + R"(, "difference": -500,
             "note": "Gave change from the tip jar", "countedBy": ")" +
           told.sellers[0].name + R"("},
  "canCount": true
})";
}

} // namespace tandro::ReportsDemo
