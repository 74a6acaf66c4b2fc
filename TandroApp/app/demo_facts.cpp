/*
 * Holds the fixed sales, invoices and team hours of two demo businesses and works out what a day,
 * a month or the list of open orders shows. Fixture times are relative to the moment the demo was
 * made; happened turns them into real times, which the sums compare with now. Payments the person
 * recorded are laid over the fixtures by paymentsOf and never written into them. Month totals add
 * a number of whole demo days to what came in from the demo's own day on. Amounts are whole cents.
 */
#include "TandroApp/app/demo_facts.hpp"

#include "TandroApp/app/demo_time.hpp"
#include "TandroApp/app/money_division.hpp"
#include "base/time/calendar.hpp"
#include "base/time/iso8601.hpp"

#include <algorithm>
#include <chrono>

namespace tandro::demo {

namespace {

// The total is taken as given, so a change to the sold lines or the delivery price needs a
// matching total. The bike shop's 1074 has a net of 6500 + 3 * 600 = 8300; taxes of 415 and 581
// bring it to 9296.
Sale listed(std::string number, std::string channel, std::string method, When at, std::int64_t total,
            int seller, std::optional<std::string> customer, std::string fulfil, std::string delivery,
            std::string summary, std::vector<Sold> sold, std::int64_t deliveryPrice = 0) {
    // Delivery is part of the net and so is taxed like the goods: 7800 + 3200 gives 11000, and the
    // total is 12320. The sum must be done before sold is moved into the sale.
    std::int64_t net = deliveryPrice;
    for (const auto& s : sold)
        net += s.qty * s.unitPrice;
    return Sale{std::move(number),
                true,
                std::move(channel),
                std::move(method),
                at,
                total,
                0,
                0,
                seller,
                std::move(customer),
                std::move(fulfil),
                std::move(delivery),
                std::move(summary),
                std::move(sold),
                deliveryPrice,
                net};
}

// A sale the orders list no longer carries: only its money, who sold it and what it sold count. It is
// given before tax, so what was paid is that, each tax on it at its rate, and the tip, to the cent.
Sale earlier(std::string number, std::string method, When at, std::int64_t net, std::int64_t tip, int seller,
             std::vector<Sold> sold, std::int64_t discount = 0) {
    // Read before method is moved away below. Only "card" means the website; "card_present",
    // "cash" and "cheque" are sales made in person.
    const bool online = method == "card";
    // The net is the caller's, not a sum over sold, and the discount is recorded without being
    // taken off again. The bakery's 1045 has a net of 2000 and a tip of 200: 2000 + 100 + 140 +
    // 200 makes 2440.
    return Sale{std::move(number),
                false,
                online ? "online" : "in_person",
                std::move(method),
                at,
                net + gstOf(net) + pstOf(net) + tip,
                tip,
                discount,
                seller,
                std::nullopt,
                online ? "sent" : "picked_up",
                online ? "shipping" : "none",
                {},
                std::move(sold),
                0,
                net};
}

// Team hours are weekday, start and end, in minutes from midnight, and together they fill the
// opening hours: on Monday h1 has 540 to 1020 and h2 has 600 to 1080, which covers 540 to 1080. A
// time such as {1, 21, 12} is one day ago at 21:12.
const Facts& bikeShop() {
    // Built on the first call and kept until the program ends, so references into it stay valid.
    static const Facts facts{
        {{"h1",
          "Maya Lindqvist",
          {{1, 540, 1020}, {2, 540, 1020}, {3, 540, 1020}, {4, 540, 1020}, {5, 540, 1020}, {6, 540, 1080}}},
         {"h2",
          "Theo Okafor",
          {{0, 540, 1080}, {1, 600, 1080}, {2, 600, 1080}, {3, 600, 1080}, {4, 600, 1080}, {5, 600, 1080}}}},
        {
            listed("1074", "in_person", "card_present", {0, 14, 48}, 9296, 0, "Owen Marsh", "picked_up",
                   "none", "Tune-up package, three patch kits",
                   {{"Tune-up package", 1, 6500}, {"Patch kit", 3, 600}}),
            listed("1073", "online", "card", {0, 14, 31}, 12320, -1, "Jonah Reyes", "unfulfilled", "shipping",
                   "Winter tyre, 27.5 in \u00B7 ships", {{"Winter tyre", 1, 7800}}, 3200),
            listed("1072", "in_person", "cash", {0, 14, 5}, 4032, 1, std::nullopt, "picked_up", "none",
                   "Six patch kits", {{"Patch kit", 6, 600}}),
            listed("1071", "online", "card", {0, 13, 40}, 11200, -1, "Marcus Lee", "ready", "shipping",
                   "Winter tyre, 27.5 in \u00B7 ships", {{"Winter tyre", 1, 7800}}, 2200),
            listed("1042", "online", "card", {1, 21, 12}, 14560, -1, "Sam Whitfield", "unfulfilled", "pickup",
                   "2 tune-up packages \u00B7 pickup", {{"Tune-up package", 2, 6500}}),
            listed("1068", "online", "card", {0, 11, 2}, 7840, -1, "Hannah Schmidt", "partially_sent",
                   "shipping", "Bike light set, four patch kits \u00B7 ships",
                   {{"Bike light set", 1, 3400}, {"Patch kit", 4, 600}}, 1200),
            listed("1040", "online", "card", {2, 16, 20}, 10752, -1, "Amara Nwosu", "sent", "shipping",
                   "Two bike light sets \u00B7 ships", {{"Bike light set", 2, 3400}}, 2800),
            // The website's sales of the early morning are orders like any other, so the orders list
            // carries what the day's online takings count at any hour; the carrier set the second's delivery.
            listed("1043", "online", "card", {0, 7, 40}, 8960, -1, "Priya Natarajan", "sent", "shipping",
                   "Rear rack, two water bottles \u00B7 ships",
                   {{"Rear rack", 1, 4200}, {"Water bottle", 2, 650}}, 2500),
            listed("1044", "online", "card", {0, 8, 55}, 6565, -1, "Lena Ortiz", "sent", "shipping",
                   "Bike light set, 2 water bottles \u00B7 ships",
                   {{"Bike light set", 1, 3400}, {"Water bottle", 2, 650}}, 1162),
            earlier("1045", "card_present", {0, 9, 8}, 6053, 500, 0, {{"Winter tyre", 1, 7800}}),
            earlier("1046", "cash", {0, 9, 15}, 1800, 0, 0, {{"Rear rack", 1, 4200}}),
            earlier("1047", "card_present", {0, 9, 21}, 3000, 0, 0, {{"Water bottle", 1, 650}}),
            earlier("1048", "card_present", {0, 9, 34}, 4732, 300, 0, {{"Tune-up package", 1, 6500}}, 500),
            earlier("1049", "card_present", {0, 9, 47}, 4000, 0, 0, {{"Bike light set", 1, 3400}}),
            earlier("1050", "card_present", {0, 10, 2}, 5643, 400, 1, {{"Winter tyre", 1, 7800}}),
            earlier("1051", "cash", {0, 10, 7}, 2200, 0, 1, {{"Rear rack", 1, 4200}}),
            earlier("1052", "card_present", {0, 10, 11}, 2000, 0, 0, {{"Patch kit", 1, 600}}),
            earlier("1053", "card_present", {0, 10, 19}, 4321, 200, 1, {{"Rear rack", 1, 4200}}),
            earlier("1054", "card_present", {0, 10, 26}, 3500, 0, 0, {{"Patch kit", 1, 600}}),
            earlier("1055", "card_present", {0, 10, 34}, 5089, 460, 1, {{"Tune-up package", 1, 6500}}, 1900),
            earlier("1056", "cash", {0, 10, 38}, 2347, 0, 0, {{"Patch kit", 1, 600}}),
            earlier("1057", "card_present", {0, 10, 41}, 4000, 0, 0, {{"Water bottle", 1, 650}}),
            earlier("1058", "card_present", {0, 10, 49}, 3000, 0, 1, {{"Water bottle", 1, 650}}),
            earlier("1059", "cheque", {0, 10, 56}, 7290, 0, 0, {{"Bike light set", 1, 3400}}),
        },
        {
            {"i119", "INV-0119", "sent", "Sent", 36, -6, 31000, 31000, "Lena Ortiz", "lena.ortiz@example.com",
             "Bike fitting and a new saddle", std::nullopt, ""},
            {"i121", "INV-0121", "sent", "Viewed", 9, 5, 67200, 67200, "Owen Marsh", "owen.marsh@example.com",
             "Full service and a new chain", std::nullopt, ""},
            {"i117", "INV-0117", "sent", "Sent", 4, 10, 145600, 145600, "Harbourfront Couriers",
             "dispatch@harbourfront.example.net", "Fleet service, eight cargo bikes", std::nullopt, ""},
            {"i118", "INV-0118", "paid", "Paid", 12, std::nullopt, 20500, 0, "Jonah Reyes",
             "jonah.reyes@example.org", "Commuter tune-up and lights", When{0, 10, 20}, "etransfer"},
            {"i122", "INV-0122", "draft", "Draft", 0, std::nullopt, 86500, 86500, "Maple Ridge Cycling Club",
             "rides@mapleridge.example.org", "Club tune-ups, January", std::nullopt, ""},
        },
        -5000,
        {"Front counter", "Workshop"},
        20000,
        500};
    return facts;
}

// Here k1 covers Tuesday to Saturday and k2 Sunday and Monday, so each day is staffed from 420 to
// 900. Sale numbers and invoice ids repeat those of the bike shop, so they identify something only
// within one story.
const Facts& bakery() {
    static const Facts facts{
        {{"k1", "Ines Moreau", {{2, 420, 900}, {3, 420, 900}, {4, 420, 900}, {5, 420, 900}, {6, 420, 900}}},
         {"k2", "Marco Bellini", {{0, 420, 900}, {1, 420, 900}, {5, 480, 900}, {6, 480, 900}}}},
        {
            listed("1074", "in_person", "card_present", {0, 14, 38}, 2576, 0, "Grace Whitlock", "picked_up",
                   "none", "Sourdough loaf, four sea-salt cookies",
                   {{"Sourdough loaf", 1, 900}, {"Sea-salt cookie", 4, 350}}),
            listed("1073", "online", "card", {0, 14, 12}, 7056, -1, "Tom Becker", "unfulfilled", "shipping",
                   "Two shortbread tins \u00B7 ships", {{"Juniper shortbread tin", 2, 2400}}, 1500),
            listed("1072", "in_person", "cash", {0, 13, 51}, 2128, 1, std::nullopt, "picked_up", "none",
                   "Rye loaf, sourdough loaf", {{"Rye loaf", 1, 1000}, {"Sourdough loaf", 1, 900}}),
            listed("1071", "online", "card", {0, 12, 40}, 4368, -1, "Leo Martins", "ready", "shipping",
                   "Juniper shortbread tin \u00B7 ships", {{"Juniper shortbread tin", 1, 2400}}, 1500),
            listed("1042", "online", "card", {1, 19, 5}, 13888, -1, "Hana Sato", "unfulfilled", "pickup",
                   "2 celebration cakes, 6 inch \u00B7 pickup", {{"Celebration cake", 2, 6200}}),
            listed("1068", "online", "card", {0, 10, 15}, 6384, -1, "Ben Castillo", "partially_sent",
                   "shipping", "A dozen sea-salt cookies \u00B7 ships", {{"Sea-salt cookie", 12, 350}}, 1500),
            listed("1040", "online", "card", {2, 16, 20}, 10080, -1, "Nadia Okoro", "sent", "shipping",
                   "Three shortbread tins \u00B7 ships", {{"Juniper shortbread tin", 3, 2400}}, 1800),
            listed("1041", "online", "card", {0, 6, 50}, 3920, -1, "Northwind Studio", "sent", "shipping",
                   "Two rye loaves \u00B7 ships", {{"Rye loaf", 2, 1000}}, 1500),
            earlier("1043", "card_present", {0, 7, 12}, 900, 0, 0, {{"Sourdough loaf", 1, 900}}),
            earlier("1044", "cash", {0, 7, 25}, 350, 0, 1, {{"Sea-salt cookie", 1, 350}}),
            earlier("1045", "card_present", {0, 7, 48}, 2000, 200, 0, {{"Rye loaf", 2, 1000}}),
            earlier("1046", "cash", {0, 8, 5}, 1600, 0, 1,
                    {{"Sourdough loaf", 1, 900}, {"Sea-salt cookie", 2, 350}}),
            earlier("1047", "cheque", {0, 8, 40}, 8400, 0, 0, {{"Celebration cake", 1, 8400}}),
            earlier("1048", "card_present", {0, 9, 10}, 2100, 150, 1, {{"Sea-salt cookie", 6, 350}}),
            earlier("1049", "cash", {0, 9, 55}, 1000, 0, 0, {{"Rye loaf", 1, 1000}}),
            earlier("1050", "card_present", {0, 10, 40}, 1600, 100, 1, {{"Sourdough loaf", 2, 900}}, 200),
            earlier("1051", "cash", {0, 11, 20}, 1050, 0, 0, {{"Sea-salt cookie", 3, 350}}),
            earlier("1052", "card_present", {0, 12, 5}, 3200, 0, 1, {{"Bread subscription", 1, 3200}}),
        },
        {
            {"i119", "INV-0119", "sent", "Sent", 36, -6, 18400, 18400, "Harbour Street Caf\u00E9",
             "orders@harbourstreet.example.net", "Pastries for the autumn tasting", std::nullopt, ""},
            {"i121", "INV-0121", "sent", "Viewed", 9, 5, 42600, 42600, "Northwind Studio",
             "hello@northwind.example.com", "Office breakfast pastries, this month", std::nullopt, ""},
            {"i117", "INV-0117", "sent", "Sent", 4, 10, 96800, 96800, "Birchwood Hotel",
             "frontdesk@birchwood.example.com", "Breakfast breads, this month", std::nullopt, ""},
            {"i118", "INV-0118", "paid", "Paid", 12, std::nullopt, 8500, 0, "Tom Becker",
             "tom.becker@example.org", "Birthday cake and cupcakes", When{0, 9, 30}, "etransfer"},
            {"i122", "INV-0122", "draft", "Draft", 0, std::nullopt, 54000, 54000, "Green Leaf Co-op",
             "buying@greenleaf.example.org", "Wholesale bread, next month", std::nullopt, ""},
        },
        -1800,
        {"Front counter", "Caf\u00E9 tables"},
        15000,
        250};
    return facts;
}

std::string n(std::int64_t value) {
    return std::to_string(value);
}

// Gives "[]" for no texts. The texts go in as they are, so they must hold no quote or backslash.
std::string quotedList(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts)
        out += (out.empty() ? "\"" : ",\"") + t + "\"";
    return "[" + out + "]";
}

} // namespace

// The facts are shared and constant; whoever needs them adjusted works on a copy, as invoices
// does.
const Facts& facts(Story story) {
    return story == Story::bakery ? bakery() : bikeShop();
}

// Fits the recorded payments to what the invoice owes, in the order they were recorded. With a
// balance of 31000, payments of 20000 and 15000 come out as 20000 and 11000, and a third is
// dropped.
std::vector<Payment> paymentsOf(const Invoice& invoice, const Payments& paid) {
    std::vector<Payment> out;
    const auto found = paid.byInvoice.find(invoice.id);
    // Only a sent invoice takes payments. One already marked paid gives an empty list, so callers
    // fall back on its own paidAt.
    if (found == paid.byInvoice.end() || invoice.status != "sent")
        return out;
    std::int64_t left = invoice.balance;
    for (const auto& payment : found->second) {
        // The lower bound turns a negative amount into 0, which is then skipped; the upper one
        // keeps left from going below 0.
        const std::int64_t took = std::clamp<std::int64_t>(payment.amount, 0, left);
        if (took == 0)
            continue;
        out.push_back({took, payment.at, payment.method});
        left -= took;
    }
    return out;
}

// Expects the invoice with its original balance. On one whose balance is already reduced, the same
// payments would be taken off twice.
std::int64_t balanceOf(const Invoice& invoice, const Payments& paid) {
    std::int64_t balance = invoice.balance;
    for (const auto& payment : paymentsOf(invoice, paid))
        balance -= payment.amount;
    return balance;
}

// A draft has a balance too, but nobody owes it yet.
bool owing(const Invoice& invoice) {
    return invoice.status == "sent" && invoice.balance > 0;
}

// An invoice due today has a dueIn of 0 and is not late; it is from -1 on. One without a due date
// is never late.
bool late(const Invoice& invoice) {
    return owing(invoice) && invoice.dueIn && *invoice.dueIn < 0;
}

namespace {

// `when` of a demo made at `made`, counted from the day of `now`.
When from(When when, const TimeZone& zone, WallTime made, WallTime now) {
    // Resolved against made first, because a time later than the demo's making belongs to the day
    // before. For a demo made at 14:00 and read two days later, {0, 10, 20} becomes {2, 10, 20};
    // made at 9:00, it becomes {3, 10, 20}.
    const WallTime at = happened(when, zone, made);
    const DateComponents c = zone.calendar().components(at);
    // daysBefore answers -1 when it finds no day; that counts as today here.
    return When{std::max(0, daysBefore(at, zone, now)), c.hour, c.minute};
}

} // namespace

// Gives the invoices as they stand at now: dates moved on by the demo's age, recorded payments
// taken off, and those paid in full marked so. After three days INV-0121 goes from issued 9 days
// ago and due in 5 to issued 12 days ago and due in 2.
std::vector<Invoice> invoices(Story story, const Payments& paid, const TimeZone& zone, WallTime now) {
    // A copy, since the facts are shared by all callers.
    std::vector<Invoice> out = facts(story).invoices;
    // Days since the demo made them: their own dates stay, what is relative to today moves.
    const WallTime made = paid.made.value_or(now);
    // Without a making time the demo counts as made now, and nothing moves.
    const int since = paid.made ? std::max(0, daysBefore(*paid.made, zone, now)) : 0;
    for (auto& i : out) {
        // Must be read before the balance and status change below, as paymentsOf depends on both.
        const auto payments = paymentsOf(i, paid);
        i.issuedAgo += since;
        if (i.dueIn)
            *i.dueIn -= since;
        if (i.paidAt)
            i.paidAt = from(*i.paidAt, zone, made, now);
        if (payments.empty())
            continue;
        // Done once per invoice, while the balance is still the original one. A part payment ends
        // here: the invoice stays sent with a smaller balance.
        i.balance = balanceOf(i, paid);
        if (i.balance == 0) {
            // Payments are kept in recorded order, which need not be the order of their dates, so
            // the latest is searched for. It dates the invoice's paidAt.
            const auto last =
                std::max_element(payments.begin(), payments.end(),
                                 [](const Payment& a, const Payment& b) { return a.at < b.at; });
            const DateComponents at = zone.calendar().components(last->at);
            i.status = "paid";
            i.paidAt = When{std::max(0, daysBefore(last->at, zone, now)), at.hour, at.minute};
            if (!last->method.empty())
                i.paidBy = last->method;
        }
    }
    return out;
}

// Turns a fixture time into a real one, so that nothing in the demo lies ahead of its making. For
// a demo made at 10:00, {0, 14, 48} is 14:48 of the day before, while {0, 9, 8} stays on the
// demo's day. The answer depends on made and not on now, so a sale keeps its date as time passes.
WallTime happened(When when, const TimeZone& zone, WallTime made) {
    const auto on = [&](int daysAgo) {
        // A time that cannot be parsed falls back to the making of the demo.
        return iso8601::parse(at(when.hour, when.minute, daysAgo, zone, made)).value_or(made);
    };
    const WallTime time = on(when.daysAgo);
    return when.daysAgo == 0 && time > made ? on(1) : time;
}

// Counts calendar days in the zone, not spans of 24 hours: 23:59 yesterday is 1 day before 00:01
// today, and a day with a clock change is still one day. Answers 0 to 399, or -1 for a later day
// or one further back.
int daysBefore(WallTime time, const TimeZone& zone, WallTime now) {
    for (int days = 0; days < 400; ++days)
        if (date(days, zone, now) == date(0, zone, time))
            return days;
    return -1;
}

// A sale set later in the day than the demo's making was moved to the day before, so it does not
// count as today's, even once that hour has come.
bool happenedToday(When when, const TimeZone& zone, WallTime made, WallTime now) {
    return sameDay(happened(when, zone, made), zone, now);
}

bool sameDay(WallTime time, const TimeZone& zone, WallTime now) {
    return date(0, zone, time) == date(0, zone, now);
}

// Credits are negative: their tax is too.
std::int64_t gstOf(std::int64_t net) {
    return money::share<std::int64_t>(net, 5, 100);
}

// Taken on the net alone, not on top of the other tax: 2000 gives 140 here and 100 from gstOf.
std::int64_t pstOf(std::int64_t net) {
    return money::share<std::int64_t>(net, 7, 100);
}

// Callers pass the full amount paid, tax and tip included. For 10000 the fee is 187 at the till
// and 192 on the website; any other method, such as "cash" or "etransfer", costs nothing.
std::int64_t feeOf(const std::string& method, std::int64_t amount) {
    if (method == "card_present")
        return money::share<std::int64_t>(amount, 187, 10000);
    if (method == "card")
        return money::share<std::int64_t>(amount, 192, 10000);
    return 0;
}

// Worked out from the net, so a tip is never taxed.
SaleTax taxOf(const Sale& sale) {
    return {sale.net, gstOf(sale.net), pstOf(sale.net)};
}

// Adds up what came in on now's day, split into till, website and invoices. It reads the fixtures
// and not the result of invoices, because their times must still be relative to made.
DaySoFar daySoFar(Story story, const TimeZone& zone, WallTime now, const Payments& paid) {
    DaySoFar day;
    const WallTime made = paid.made.value_or(now);
    for (const auto& sale : facts(story).sales) {
        if (!happenedToday(sale.at, zone, made, now))
            continue;
        Takings& into = sale.channel == "online" ? day.website : day.till;
        into.amount += sale.total;
        into.count += 1;
        into.fees += feeOf(sale.method, sale.total);
        into.tips += sale.tip;
        // Adds 1 for a cash sale at the till and 0 otherwise; a cheque does not count as cash.
        day.cashCount += sale.channel != "online" && sale.method == "cash";
    }
    // Lists each method once, in the order first met, however many payments used it.
    const auto took = [&](std::int64_t amount, const std::string& method) {
        day.invoices.amount += amount;
        day.invoices.count += 1;
        day.invoices.fees += feeOf(method, amount);
        if (std::find(day.invoiceMethods.begin(), day.invoiceMethods.end(), method) ==
            day.invoiceMethods.end())
            day.invoiceMethods.push_back(method);
    };
    for (const auto& invoice : facts(story).invoices) {
        // Each payment the person recorded counts on the day it was made, what it paid, by its method.
        if (const auto payments = paymentsOf(invoice, paid); !payments.empty()) {
            for (const auto& payment : payments)
                if (sameDay(payment.at, zone, now))
                    took(payment.amount, payment.method);
            continue;
        }
        // The total is counted, since the balance of a paid invoice is 0. Invoices with recorded
        // payments never get here, so none is counted twice.
        if (invoice.paidAt && happenedToday(*invoice.paidAt, zone, made, now))
            took(invoice.total, invoice.paidBy);
    }
    return day;
}

namespace {

// Adds up the card sales that counts picks, at the till and on the website; cash and cheques stay
// out.
template <class Counts> Takings cardSales(Story story, Counts counts) {
    Takings out;
    for (const auto& sale : facts(story).sales)
        if ((sale.method == "card" || sale.method == "card_present") && counts(sale)) {
            out.amount += sale.total;
            out.count += 1;
            out.fees += feeOf(sale.method, sale.total);
            out.tips += sale.tip;
        }
    return out;
}

} // namespace

// Goes by the fixture's day alone, not the clock, so it gives a full day's takings at any hour.
Takings cardsOfADay(Story story) {
    return cardSales(story, [](const Sale& sale) { return sale.at.daysAgo == 0; });
}

namespace {

// The days of `now`'s month before the day the demo was made: each a whole day like the demo's. From the
// demo's day on, the month counts what happened, so the day that ends at midnight keeps what it had.
std::int64_t wholeDaysOfMonth(const TimeZone& zone, WallTime made, WallTime now) {
    const DateComponents m = zone.calendar().components(made), n = zone.calendar().components(now);
    // For a demo made on the 10th this is 9, whether now is the 10th or the 12th. The demo's own
    // day is left out, as callers add it from the sales that really happened.
    if (m.year == n.year && m.month == n.month)
        return m.day - 1;
    // In a month after the demo's there are no whole days to add. If now is in a month before it,
    // the days up to yesterday count.
    return made < now ? 0 : n.day - 1;
}

// Whether `time` falls on `now`'s month up to `now`'s day, and on or after `from`'s day.
bool inMonthSince(WallTime time, const TimeZone& zone, WallTime from, WallTime now) {
    // Dates are compared as text, which works because they run from year to day; the first seven
    // characters are the year and month. With from on the 10th and now on the 12th, the 10th to
    // the 12th pass.
    const std::string day = date(0, zone, time), today = date(0, zone, now);
    return day >= date(0, zone, from) && day <= today && day.compare(0, 7, today, 0, 7) == 0;
}

} // namespace

// Gathers the card takings over four spans from the same sales: a full demo day, now's day, the
// demo's own day so far, and the month.
CardTakings cardTakings(Story story, const TimeZone& zone, WallTime made, WallTime now) {
    CardTakings out;
    out.ofADay = cardsOfADay(story);
    out.today = cardSales(story, [&](const Sale& sale) { return happenedToday(sale.at, zone, made, now); });
    // Tied to the demo's day, not now's: these sales stay in the sum after midnight, when today no
    // longer has them.
    out.onTheWay = cardSales(story, [&](const Sale& sale) {
        const WallTime at = happened(sale.at, zone, made);
        return daysBefore(at, zone, made) == 0 && at <= now;
    });
    const Takings since = cardSales(story, [&](const Sale& sale) {
        return inMonthSince(happened(sale.at, zone, made), zone, made, now);
    });
    // The whole days end before the demo's day and since begins on it, so no day is counted twice.
    // A bakery demo made on the 10th at 15:00 has ten card sales a day: 10 * 9 + 10 gives a count
    // of 100 for the month.
    const std::int64_t whole = wholeDaysOfMonth(zone, made, now);
    const Takings& day = out.ofADay;
    out.month = {day.amount * whole + since.amount, day.count * whole + since.count,
                 day.fees * whole + since.fees, day.tips * whole + since.tips};
    return out;
}

// Looks at now alone: 11 on the 12th and 0 on the 1st. Unlike wholeDaysOfMonth, it goes on growing
// after the demo was made.
std::int64_t earlierDaysOfMonth(const TimeZone& zone, WallTime now) {
    return zone.calendar().components(now).day - 1;
}

// The takings of one full demo day by any method, invoices paid that day included. Payments the
// person recorded are left out, as paidThisMonth multiplies this by the whole days.
std::int64_t paidOfADay(Story story) {
    std::int64_t paid = 0;
    for (const auto& sale : facts(story).sales)
        if (sale.at.daysAgo == 0)
            paid += sale.total;
    for (const auto& invoice : facts(story).invoices)
        if (invoice.paidAt && invoice.paidAt->daysAgo == 0)
            paid += invoice.total;
    return paid;
}

// One full day's money times the whole days before the demo, plus what is dated from the demo's
// day on.
std::int64_t paidThisMonth(Story story, const TimeZone& zone, WallTime now, const Payments& paid) {
    const WallTime made = paid.made.value_or(now);
    const auto since = [&](When when) { return inMonthSince(happened(when, zone, made), zone, made, now); };
    std::int64_t came = 0;
    for (const auto& sale : facts(story).sales)
        if (since(sale.at))
            came += sale.total;
    for (const auto& invoice : facts(story).invoices) {
        // What the person recorded counts on its own day, on any day of the month.
        if (const auto payments = paymentsOf(invoice, paid); !payments.empty()) {
            // The payment's own time is passed as the start, so only the month and today bound it;
            // one dated before the demo was made counts too.
            for (const auto& payment : payments)
                if (inMonthSince(payment.at, zone, payment.at, now))
                    came += payment.amount;
            continue;
        }
        if (invoice.paidAt && since(*invoice.paidAt))
            came += invoice.total;
    }
    return paidOfADay(story) * wholeDaysOfMonth(zone, made, now) + came;
}

// Adds up the tax of each sale, rounded sale by sale, rather than taxing the month's net at once,
// so the sum agrees with the single sales to the cent. Invoices do not enter it.
SaleTax taxThisMonth(Story story, const TimeZone& zone, WallTime now, const Payments& paid) {
    const WallTime made = paid.made.value_or(now);
    SaleTax ofADay, since;
    for (const auto& sale : facts(story).sales) {
        if (sale.at.daysAgo == 0)
            ofADay += taxOf(sale);
        if (inMonthSince(happened(sale.at, zone, made), zone, made, now))
            since += taxOf(sale);
    }
    const std::int64_t whole = wholeDaysOfMonth(zone, made, now);
    return {ofADay.net * whole + since.net, ofADay.gst * whole + since.gst, ofADay.pst * whole + since.pst};
}

// Sorts the open orders by their next step, whatever their date. A ready order goes to ready when
// it is picked up and to toSend when it ships; sent and partly sent ones are not counted. For the
// bike shop, 1073 and 1042 make 2 to get ready and 1071 makes 1 to send.
OrdersToGetOut ordersToGetOut(Story story) {
    OrdersToGetOut out;
    for (const auto& sale : facts(story).sales) {
        if (!sale.listed || sale.delivery == "none")
            continue;
        if (sale.fulfil == "unfulfilled")
            ++out.toGetReady;
        else if (sale.fulfil == "ready")
            ++(sale.delivery == "pickup" ? out.ready : out.toSend);
    }
    return out;
}

// Returns a bare "money" member, without braces round it, for the caller to put inside an object.
std::string dayMoney(Story story, const TimeZone& zone, WallTime now, const Payments& paid) {
    const DaySoFar d = daySoFar(story, zone, now, paid);
    // Leaves its object open, so that "cash" and "methods" can follow before the closing brace.
    const auto takings = [](const Takings& t) {
        return R"("amount":)" + n(t.amount) + R"(,"count":)" + n(t.count) + R"(,"fees":)" + n(t.fees);
    };
    return R"("money":{"total":)" + n(d.till.amount + d.invoices.amount + d.website.amount) + R"(,"fees":)" +
           n(d.till.fees + d.invoices.fees + d.website.fees) + R"(,"till":{)" + takings(d.till) +
           R"(,"cash":)" + n(d.cashCount) + R"(},"invoices":{)" + takings(d.invoices) + R"(,"methods":)" +
           quotedList(d.invoiceMethods) + R"(},"website":{)" + takings(d.website) + "}}";
}

// Returns two bare members, "overdueInvoices" and "orders", to be put inside an object like that
// of dayMoney.
std::string dayNeeds(Story story, const TimeZone& zone, WallTime now, const Payments& paid) {
    std::int64_t lateCount = 0, owed = 0;
    std::vector<std::string> customers;
    // Goes through invoices and not the fixtures, so due dates have moved on and recorded payments
    // are off the balance. In a fresh bike shop demo only INV-0119 is late, with 31000 owed.
    for (const auto& invoice : invoices(story, paid, zone, now))
        if (late(invoice)) {
            ++lateCount;
            owed += invoice.balance;
            // One name for each late invoice, so a customer with two appears twice.
            customers.push_back(invoice.customer);
        }
    const OrdersToGetOut o = ordersToGetOut(story);
    return R"("overdueInvoices":{"count":)" + n(lateCount) + R"(,"amount":)" + n(owed) + R"(,"customers":)" +
           quotedList(customers) + R"(},"orders":{"toSend":)" + n(o.toSend) + R"(,"toGetReady":)" +
           n(o.toGetReady) + R"(,"ready":)" + n(o.ready) + "}";
}

// The whole stretch must fit into a single entry of that weekday; entries that touch are not
// joined. With hours from 540 to 1020, 60 minutes from 960 fit exactly, and from 961 they do not.
bool works(const TeamMember& member, int weekday, int minute, int minutes) {
    return std::any_of(member.hours.begin(), member.hours.end(), [&](const auto& h) {
        return h[0] == weekday && h[1] <= minute && minute + minutes <= h[2];
    });
}

} // namespace tandro::demo
