#include "TandroApp/reports/reports_model.hpp"

// The demo's reports, written as the service writes them so that they run through the real decoders: this
// month of a demo business on the accrual basis, and one day at its two tills. The figures are the same for
// each business; who owes, where it sells and who sold are its own.

namespace tandro::ReportsDemo {

namespace {

struct Story {
    const char* owesNow;
    const char* owesLate;
    const char* registers;
    const char* seller;
    const char* otherSeller;
};

const Story& storyOf(demo::Story story) {
    static const Story bikeShop{"Harbourfront Couriers", "Maple Ridge Cycling Club",
                                R"("Front counter", "Workshop")", "Maya Chen", "Theo Marchetti"};
    static const Story bakery{"Birchwood Hotel", "Harbour Street Caf\u00e9",
                              R"("Front counter", "Caf\u00e9 tables")", "Ines Duarte", "Marco Bellini"};
    return story == demo::Story::bakery ? bakery : bikeShop;
}

} // namespace

std::string periodJSON(demo::Story story) {
    const Story& told = storyOf(story);
    return R"({
  "day": "2026-12-09", "timeZone": "America/Toronto", "currency": "CAD", "at": "2026-12-09T17:00:00Z",
  "period": {"from": "2026-12-01", "to": "2026-12-09", "basis": "accrual", "preset": "month"},
  "presets": [
    {"key": "month", "from": "2026-12-01", "to": "2026-12-09"},
    {"key": "last-month", "from": "2026-11-01", "to": "2026-11-30"},
    {"key": "quarter", "from": "2026-10-01", "to": "2026-12-09"},
    {"key": "last-quarter", "from": "2026-07-01", "to": "2026-09-30"},
    {"key": "year", "from": "2026-01-01", "to": "2026-12-09"},
    {"key": "last-year", "from": "2025-01-01", "to": "2025-12-31"}
  ],
  "totals": {"paidThisMonth": 1284050, "owed": 342500, "overdue": 118000},
  "owed": {"asOf": "2026-12-09", "currencies": [{
    "currency": "CAD",
    "customers": [
      {"customerId": "c_now", "name": ")" +
           std::string(told.owesNow) + R"(",
       "amounts": {"current": 224500, "d1_30": 0, "d31_60": 0, "d61_90": 0, "over90": 0, "total": 224500}},
      {"customerId": "c_late", "name": ")" +
           told.owesLate + R"(",
       "amounts": {"current": 0, "d1_30": 118000, "d31_60": 0, "d61_90": 0, "over90": 0, "total": 118000}}
    ],
    "totals": {"current": 224500, "d1_30": 118000, "d31_60": 0, "d61_90": 0, "over90": 0, "total": 342500}
  }]},
  "tax": {
    "rows": [
      {"salesNet": 1045000, "salesTax": 52250, "salesGross": 1097250, "creditNet": 0, "creditTax": 0,
       "badDebtTax": 0, "recoveryTax": 0, "netTax": 52250, "name": "GST", "tax": "gst", "rateBps": 500,
       "ratePct": "5"},
      {"salesNet": 1045000, "salesTax": 73150, "salesGross": 1118150, "creditNet": -5000, "creditTax": -350,
       "badDebtTax": 0, "recoveryTax": 0, "netTax": 72800, "name": "PST", "tax": "pst", "rateBps": 700,
       "ratePct": "7"}
    ],
    "totals": {"salesNet": 2090000, "salesTax": 125400, "salesGross": 2215400, "creditNet": -5000,
               "creditTax": -350, "badDebtTax": 0, "recoveryTax": 0, "netTax": 125050}
  },
  "can": {"accounting": true, "endOfDay": true}
})";
}

std::string endOfDayJSON(demo::Story story) {
    const Story& told = storyOf(story);
    return R"({
  "day": "2026-12-09", "today": "2026-12-09", "timeZone": "America/Toronto", "currency": "CAD",
  "registers": [)" +
           std::string(told.registers) + R"(],
  "total": 148650, "count": 23, "average": 6463, "busiestHour": 12,
  "paid": [
    {"how": "card", "amount": 112400, "count": 17, "tips": 9850},
    {"how": "cash", "amount": 31250, "count": 5, "tips": 1200},
    {"how": "cheque", "amount": 5000, "count": 1, "tips": 0}
  ],
  "beforeTax": 122857,
  "taxes": [{"name": "GST", "amount": 6143}, {"name": "PST", "amount": 8600}],
  "tips": 11050, "discounts": 2400, "refunds": 0,
  "sellers": [
    {"id": "u_first", "name": ")" +
           told.seller + R"(", "amount": 96300, "count": 15},
    {"id": "u_second", "name": ")" +
           told.otherSeller + R"(", "amount": 52350, "count": 8}
  ],
  "drawer": {"float": 20000, "cashIn": 31250, "expected": 51250, "counted": 50750, "difference": -500,
             "note": "Gave change from the tip jar", "countedBy": ")" +
           told.seller + R"("},
  "canCount": true
})";
}

} // namespace tandro::ReportsDemo
