#pragma once

#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "base/time/wall_time.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tandro::demo {

/// When something of a demo business happened: hour:minute, `daysAgo` days before the demo's day. A time of
/// the day that is still to come happened the day before, so what the day counts so far is what is past.
struct When {
    int daysAgo, hour, minute;
};

/// One of the team: sells at the till, hosts bookings and counts the drawer, in its hours (weekday 0 Sunday
/// to 6 Saturday, from and to in minutes from midnight).
struct TeamMember {
    std::string id, name;
    std::vector<std::array<int, 3>> hours;
};

/// What a sale or an invoice line sold: a product of the business at its price, or a service.
struct Sold {
    std::string name;
    std::int64_t qty, unitPrice;
};

/// A paid sale, at a till or on the website. `total` is what was paid: its goods and delivery (`net`, before
/// tax; a listed one's are its lines and delivery), their taxes and the tip. The orders list carries the
/// `listed` ones, each with what was bought and how it leaves.
struct Sale {
    std::string number;
    bool listed;
    std::string channel, method;
    When at;
    std::int64_t total, tip, discount;
    int seller; // of the team; -1 online
    std::optional<std::string> customer;
    std::string fulfil, delivery, summary;
    std::vector<Sold> sold;
    std::int64_t deliveryPrice;
    std::int64_t net;
};

/// An invoice: issued `issuedAgo` days before the day, due `dueIn` days after (before, when negative). `seen`
/// is what the status line says of a sent one; a paid one was paid at `paidAt` by `paidBy`.
struct Invoice {
    std::string id, number, status, seen;
    int issuedAgo;
    std::optional<int> dueIn;
    std::int64_t total, balance;
    std::string customer, email, what;
    std::optional<When> paidAt;
    std::string paidBy;
};

/// A payment the person recorded on a demo invoice: what it paid, when and how.
struct Payment {
    std::int64_t amount = 0;
    WallTime at{};
    std::string method;
    bool operator==(const Payment&) const = default;
};
/// What the person recorded in the demo on one business's invoices: each payment, in the order recorded, by
/// invoice id; and when the demo made its invoices, whose own dates (issued, due) are of that day for the
/// whole run. Without it they are of the day of the moment asked for.
struct Payments {
    std::map<std::string, std::vector<Payment>> byInvoice;
    std::optional<WallTime> made;
    bool operator==(const Payments&) const = default;
};

/// A demo business's facts, from which every figure its screens show is derived.
struct Facts {
    std::vector<TeamMember> team;
    std::vector<Sale> sales;
    std::vector<Invoice> invoices;
    /// A credit note given back on the 4th.
    std::int64_t credit;
    /// The tills, the drawer's float and what the count found missing at closing.
    std::vector<std::string> registers;
    std::int64_t drawerFloat, drawerShort;
};
const Facts& facts(Story story);

/// What a sent invoice still asks once `paid` is taken off it; a draft's or a paid one's balance as it is.
std::int64_t balanceOf(const Invoice& invoice, const Payments& paid);
/// The payments recorded on a sent invoice, each as much as it paid of what was still owed (what is paid
/// beyond the balance pays nothing), in the order recorded.
std::vector<Payment> paymentsOf(const Invoice& invoice, const Payments& paid);
/// Whether the invoice is sent and still asks for money, and whether it is late (of an invoice as
/// `invoices` makes it, its payments already taken off).
bool owing(const Invoice& invoice);
bool late(const Invoice& invoice);
/// The business's invoices at `now`: dated from the day the demo made them (their `issuedAgo`, `dueIn` and
/// `paidAt` count from `now`'s day), with `paid` taken off their balances. A sent one paid in full is paid,
/// at the time of its last payment, by its method.
std::vector<Invoice> invoices(Story story, const Payments& paid, const TimeZone& zone, WallTime now);

/// The instant `when` stands for in a demo made at `made`: the same for the whole run.
WallTime happened(When when, const TimeZone& zone, WallTime made);
/// Whether that instant falls on the day of `now` (the moment the demo's figures are of).
bool happenedToday(When when, const TimeZone& zone, WallTime made, WallTime now);
/// Calendar days from the day of `time` to `now`'s.
int daysBefore(WallTime time, const TimeZone& zone, WallTime now);
/// Whether `time` falls on `now`'s calendar day.
bool sameDay(WallTime time, const TimeZone& zone, WallTime now);

/// The sales tax on an amount before tax: 5 % and 7 %, each rounded.
std::int64_t gstOf(std::int64_t net);
std::int64_t pstOf(std::int64_t net);
/// A sale's goods and delivery before tax, and the 5 % GST and 7 % PST on them.
struct SaleTax {
    std::int64_t net = 0, gst = 0, pst = 0;
    SaleTax& operator+=(const SaleTax& other) {
        net += other.net;
        gst += other.gst;
        pst += other.pst;
        return *this;
    }
    bool operator==(const SaleTax&) const = default;
};
/// The one record of a sale's taxes: each at its rate on the sale's amount before tax, to the cent (a listed
/// one's are its order's tax lines). They, that amount and the tip make up its total.
SaleTax taxOf(const Sale& sale);
/// The taxes of this month's sales so far, days counted as `paidThisMonth` counts them. The demo's invoices
/// carry no tax (their own tax lines are empty), so no payment on one adds any.
SaleTax taxThisMonth(Story story, const TimeZone& zone, WallTime now, const Payments& paid = {});
/// What the card processor keeps of a sale paid by `method`.
std::int64_t feeOf(const std::string& method, std::int64_t amount);

/// The day so far: what came in at the tills, by invoice and on the website, in how many sales, with fees.
struct Takings {
    std::int64_t amount = 0, count = 0, fees = 0, tips = 0;
};
struct DaySoFar {
    Takings till, invoices, website;
    std::int64_t cashCount = 0;
    std::vector<std::string> invoiceMethods;
};
/// The facts of a demo made at `paid.made` (at `now` without it); each payment the person recorded on the
/// day counts among its invoice takings, its fee by its method.
DaySoFar daySoFar(Story story, const TimeZone& zone, WallTime now, const Payments& paid = {});

/// What the cards took, at the tills and online, and what the processor kept of it: on a whole day like the
/// demo's (every sale the facts date on it, its later hours too), which the next payout pays out.
Takings cardsOfADay(Story story);
/// The one record of the card takings of a demo made at `made`, at `now`: of a whole day, of `now`'s day as
/// Sales counts it, those of the demo's day still on their way to the bank (no payout is made during the
/// run, so they stay on their way past midnight), and this month so far: each day of it before the demo's a
/// whole day, then what each day from the demo's took.
struct CardTakings {
    Takings ofADay, today, onTheWay, month;
};
CardTakings cardTakings(Story story, const TimeZone& zone, WallTime made, WallTime now);

/// What came in, at the tills, by invoice and on the website, on the same days: a whole day like the demo's,
/// and this month so far (each day before the demo's a whole day, then what each day from the demo's took).
/// Every month figure counts its days this way, so a month's running total neither falls nor jumps at
/// midnight: the day that ends keeps what it took.
std::int64_t paidOfADay(Story story);
/// Each payment the person recorded on one of this month's days counts too, on its day.
std::int64_t paidThisMonth(Story story, const TimeZone& zone, WallTime now, const Payments& paid = {});
/// The days of this month before `now`'s.
std::int64_t earlierDaysOfMonth(const TimeZone& zone, WallTime now);

/// The orders still to get out, from the orders list: not ready yet (to get ready), ready to deliver (to
/// send) and ready for pickup.
struct OrdersToGetOut {
    std::int64_t toSend = 0, toGetReady = 0, ready = 0;
};
OrdersToGetOut ordersToGetOut(Story story);

/// The day's money and what needs the person, as the service's day overview writes them: Home and Sales show
/// the same day.
std::string dayMoney(Story story, const TimeZone& zone, WallTime now, const Payments& paid = {});
std::string dayNeeds(Story story, const TimeZone& zone, WallTime now, const Payments& paid = {});

/// Whether `member` works at `minute` of `weekday` (0 Sunday) by their hours, `minutes` long.
bool works(const TeamMember& member, int weekday, int minute, int minutes);

} // namespace tandro::demo
