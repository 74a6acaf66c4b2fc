/*
 * Assembles a demo business's sales data as JSON text, decodes it into wire types and loads the
 * results into the sales model. Sales, invoices and takings come from the shared demo facts, while
 * payment links and earlier payouts are fixtures whose time marks are replaced on each call. Two
 * times run through the code: `made` fixes when the recorded events happened, and `now` decides
 * which day or month the figures cover. Overloads without a time read the clock and forward to the
 * ones that take it. The model refills in nested steps, from everything, to the figures, to the
 * invoices alone.
 */
#include "TandroApp/sales/sales_demo.hpp"

#include "TandroApp/app/demo_facts.hpp"
#include "TandroApp/app/money_division.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "base/async/clock.hpp"
#include "base/time/calendar.hpp"
#include "base/time/iso8601.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>

namespace tandro {

namespace {

// Writes a JSON string or a bare null. The text goes in unescaped, so it must hold no quote,
// backslash or control character, or the surrounding JSON will not decode.
std::string q(const std::optional<std::string>& text) {
    return text ? "\"" + *text + "\"" : "null";
}

using demo::Sale;
using DemoInvoice = demo::Invoice;

// The order the demo opens: who to reach and what they asked.
struct OpenOrder {
    // Spliced into the first line of the demo order only, as that line's `variantName`.
    const char* variant;
    const char* email;
    const char* phone;
    const char* note;
};

// The payment links a business sent and its earlier payouts: its own amounts, dated from the day. The next
// payout reaches the bank `payoutIn` days after the day.
struct Story {
    OpenOrder open;
    // Comma-separated JSON objects without the array brackets, which `links` adds. Times are marks
    // that `dated` replaces, so the text is not ready to decode as it stands.
    const char* links;
    // Counts forward, while the time marks count days back, so `payouts` negates it.
    int payoutIn;
    // A complete JSON array, brackets included, unlike `links`. Its marks are resolved when
    // `payouts` passes the finished text through `dated`.
    const char* earlierPayouts;
};

// Each fixture is built once, on the first call, and lives until the program ends, so callers may
// keep the reference. A story other than the bakery gets the bike shop.
const Story& storyOf(demo::Story story) {
    static const Story bikeShop{
        {"Large", "sam.whitfield@example.com", "+1 604-555-0142", "Please do them when I drop the bike off."},
        R"({"id":"pl1","number":"118","name":"Marcus Lee","what":"Bike care class, two seats",)"
        R"("currency":"CAD","subtotal":10500,"taxTotal":1300,"total":11800,"taxLines":[{"name":"GST","amount":525},)"
        R"({"name":"PST","amount":775}],"status":"waiting","sentAt":"@5d15:20@","paidAt":null,)"
        R"("opened":true,"hasEmail":false,"hasPhone":true},)"
        R"({"id":"pl2","number":"117","name":"Amara Nwosu","what":"Wheel building kit","currency":"CAD",)"
        R"("subtotal":9700,"taxTotal":0,"total":9700,"taxLines":[],"status":"paid",)"
        R"("sentAt":"@6d18:00@","paidAt":"@6d18:20@","opened":true,)"
        R"("hasEmail":true,"hasPhone":true},)"
        R"({"id":"pl3","number":"116","name":"Harbourfront Couriers","what":"Fleet service deposit",)"
        R"("currency":"CAD","subtotal":20000,"taxTotal":0,"total":20000,"taxLines":[],"status":"waiting",)"
        R"("sentAt":"@6d14:00@","paidAt":null,"opened":false,"hasEmail":true,"hasPhone":false})",
        2,
        R"([{"id":"po2","amount":96410,"currency":"CAD","arrival":"@3d08:00@","status":"paid"},)"
        R"({"id":"po1","amount":143020,"currency":"CAD","arrival":"@5d08:00@","status":"paid"}])"};
    // Link amounts are passed through and not recomputed, so related figures must be edited
    // together: for number 64, taxes of 425 and 595 make the `taxTotal` of 1020, and 8500 plus
    // 1020 makes the total of 9520.
    static const Story bakery{
        {"6 in", "hana.sato@example.com", "+1 514-555-0118", "Please write Happy Birthday Mia on one."},
        R"({"id":"pl1","number":"64","name":"Ben Castillo","what":"Bread-making class, two seats",)"
        R"("currency":"CAD","subtotal":8500,"taxTotal":1020,"total":9520,"taxLines":[{"name":"GST","amount":425},)"
        R"({"name":"PST","amount":595}],"status":"waiting","sentAt":"@4d09:10@","paidAt":null,)"
        R"("opened":true,"hasEmail":false,"hasPhone":true},)"
        R"({"id":"pl2","number":"63","name":"Hana Sato","what":"Cupcakes, a dozen","currency":"CAD",)"
        R"("subtotal":4200,"taxTotal":0,"total":4200,"taxLines":[],"status":"paid",)"
        R"("sentAt":"@3d07:30@","paidAt":"@3d07:45@","opened":true,)"
        R"("hasEmail":true,"hasPhone":true},)"
        R"({"id":"pl3","number":"62","name":"Birchwood Hotel","what":"Breakfast breads deposit",)"
        R"("currency":"CAD","subtotal":15000,"taxTotal":0,"total":15000,"taxLines":[],"status":"waiting",)"
        R"("sentAt":"@5d16:00@","paidAt":null,"opened":false,"hasEmail":true,"hasPhone":false})",
        1,
        R"([{"id":"po2","amount":41275,"currency":"CAD","arrival":"@2d08:00@","status":"paid"},)"
        R"({"id":"po1","amount":56830,"currency":"CAD","arrival":"@4d08:00@","status":"paid"}])"};
    return story == demo::Story::bakery ? bakery : bikeShop;
}

// When a fact of a demo made at `made` happened, as the service writes times.
std::string timeOf(demo::When when, WallTime made) {
    const TimeZone zone = TimeZone::current();
    return iso8601::format(demo::happened(when, zone, made), iso8601::Fraction::milliseconds);
}

// Newest first, as the service lists them: a time of the day still to come when the demo made them was the
// day before's.
std::vector<const Sale*> listedSales(demo::Story story, WallTime made) {
    // The pointers aim into the sales held by `demo::facts`, so those must outlive the list.
    // `order` relies on this too, keeping a pointer after the list itself is gone.
    std::vector<const Sale*> out;
    for (const auto& sale : demo::facts(story).sales)
        if (sale.listed)
            out.push_back(&sale);
    const TimeZone zone = TimeZone::current();
    // Compares the resolved times rather than the raw `at` values, since a sale moved to the day
    // before must also sort there. With `made` at 10:00, a sale marked 16:00 today falls after one
    // from 09:00 today. Sales at equal times keep the order of the facts.
    std::stable_sort(out.begin(), out.end(), [&](const Sale* a, const Sale* b) {
        return demo::happened(a->at, zone, made) > demo::happened(b->at, zone, made);
    });
    return out;
}

// Gives the members shared by a list row and the order's detail, without braces or a trailing
// comma, so a caller can close the object or append more members. The item count and summary are
// parameters because the opened demo order supplies its own.
std::string orderHead(const Sale& o, WallTime made, std::int64_t itemCount, const std::string& summary) {
    const std::string time = timeOf(o.at, made);
    return std::string(R"("id":"o)") + o.number + R"(","number":")" + o.number + R"(","channel":")" +
           o.channel + R"(","paymentStatus":"paid","fulfilmentStatus":")" + o.fulfil +
           R"(","cancelled":false,"deliveryMethod":")" + o.delivery + R"(","currency":"CAD","total":)" +
           std::to_string(o.total) + R"(,"refundedTotal":0,"tipAmount":)" + std::to_string(o.tip) +
           R"(,"customerName":)" + q(o.customer) + R"(,"paymentMethod":")" + o.method + R"(","itemCount":)" +
           std::to_string(itemCount) + R"(,"summary":")" + summary +
           R"(","operatorName":null,"createdAt":")" + time + R"(","paidAt":")" + time + "\"";
}

std::string ordersJSON(demo::Story story, WallTime made) {
    std::string items;
    // Everything goes out as a single page, hence the null cursor at the end. An empty list still
    // gives a valid, empty array.
    for (const Sale* o : listedSales(story, made)) {
        if (!items.empty())
            items += ",";
        items += "{" + orderHead(*o, made, 1, o->summary) + "}";
    }
    return R"({"orders":[)" + items + R"(],"nextCursor":null})";
}

// The local date `days` after the day of `now` ("2026-12-28"), before it when negative.
std::string dayFrom(int days, WallTime now) {
    // `demo::date` counts days back, so the sign is flipped: 3 days ahead asks it for -3.
    return demo::date(-days, TimeZone::current(), now);
}

// A date as the service's status lines write it ("Dec 23").
std::string shortDate(const std::string& date) {
    static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Works by position on a "YYYY-MM-DD" date: "2026-12-05" gives month 12, index 11, "Dec", and
    // the day goes through a number to lose its leading zero, giving "Dec 5". A month outside 1 to
    // 12 makes `at` throw.
    const int month = std::stoi(date.substr(5, 2));
    return std::string(months.at(static_cast<std::size_t>(month - 1))) + " " +
           std::to_string(std::stoi(date.substr(8, 2)));
}

// The status line the service writes at `now` for the invoice as `demo::invoices` dates it then, and its
// tone.
std::pair<std::string, const char*> statusLine(const DemoInvoice& i, WallTime now) {
    // The order of the cases matters: paid is settled first, so an invoice paid after its due date
    // is not called late, and a draft leaves before its due date is looked at.
    if (i.status == "paid") {
        // A paid invoice without a payment time reads as paid yesterday.
        const int daysAgo = i.paidAt ? i.paidAt->daysAgo : 1;
        return {daysAgo == 0   ? std::string("Paid today")
                : daysAgo == 1 ? std::string("Paid yesterday")
                               : "Paid " + shortDate(dayFrom(-daysAgo, now)),
                "ok"};
    }
    if (i.status == "draft" || !i.dueIn)
        return {i.seen, "neutral"};
    // Due today is 0 and not yet late. A value of -1 gives "1 day late" and -3 gives "3 days
    // late".
    if (*i.dueIn < 0)
        return {std::to_string(-*i.dueIn) + (*i.dueIn == -1 ? " day late" : " days late"), "bad"};
    // Reached only with a due date of today or later, so the date can be read without another
    // check.
    return {i.seen + " \u00B7 due " + shortDate(dayFrom(*i.dueIn, now)),
            i.seen == "Viewed" ? "blue" : "neutral"};
}

// Gives the members common to the list row and the detail, without braces. Using one builder for
// both keeps number, status, label and balance the same in each.
std::string invoiceHead(const DemoInvoice& i, WallTime now) {
    const auto [label, tone] = statusLine(i, now);
    const std::optional<std::string> due = i.dueIn ? std::optional(dayFrom(*i.dueIn, now)) : std::nullopt;
    // Only a sent invoice runs up overdue days: with `dueIn` at -4 it gets 4, while a draft or
    // paid one with the same date gets 0.
    const int overdue = i.dueIn && *i.dueIn < 0 && i.status == "sent" ? -*i.dueIn : 0;
    return std::string(R"("id":")") + i.id + R"(","kind":"invoice","number":")" + i.number +
           R"(","status":")" + i.status + R"(","statusLabel":{"label":")" + label + R"(","tone":")" + tone +
           R"("},"customerName":")" + i.customer + R"(","issueDate":")" + dayFrom(-i.issuedAgo, now) +
           R"(","dueDate":)" + q(due) + R"(,"currency":"CAD","total":)" + std::to_string(i.total) +
           R"(,"balance":)" + std::to_string(i.balance) + R"(,"overdueDays":)" + std::to_string(overdue) +
           R"(,"badges":[])";
}

// The fixture with each "@<N>d<hh>:<mm>@" made the time of that day N days before the day of `from`.
std::string dated(std::string json, WallTime from) {
    // Works on its own copy of the text. Every '@' is taken as the start of a mark, so the
    // fixtures must not contain one for another purpose, such as in an email address, and each
    // mark needs its closing '@'. A malformed number throws from `stoi` here, before `decode`
    // could turn the failure into an empty result.
    for (std::size_t at = json.find('@'); at != std::string::npos; at = json.find('@', at)) {
        const std::size_t end = json.find('@', at + 1);
        const std::string mark = json.substr(at + 1, end - at - 1);
        // For "5d15:20" the 'd' is at 1: the text before it gives 5 days back, the two characters
        // after it hour 15, and those from `d + 4` minute 20. Hours and minutes therefore need two
        // digits. A negative count such as "-2d08:00" means two days ahead.
        const std::size_t d = mark.find('d');
        const std::string time =
            SalesDemo::at(std::stoi(mark.substr(d + 1, 2)), std::stoi(mark.substr(d + 4, 2)),
                          std::stoi(mark.substr(0, d)), TimeZone::current(), from);
        json.replace(at, end - at + 1, time);
        // The time differs in length from the mark, so the search resumes just past the inserted
        // text.
        at += time.size();
    }
    return json;
}

// The order's lines: what it sold at its prices, each with its share of the tax, and the tax on the whole.
struct Priced {
    // Comma-separated line objects without the array brackets, so `order` can still edit the text
    // before wrapping it.
    std::string lines;
    // Amounts for the whole order, before tax in `subtotal`, and without the delivery price, which
    // `order` writes separately.
    std::int64_t subtotal = 0, gst = 0, pst = 0;
};

Priced priced(const Sale& o) {
    Priced out;
    int index = 0;
    for (const auto& s : o.sold) {
        // The line amount is before tax: 2 at 1500 gives 3000, and the tax is worked out on that.
        const std::int64_t amount = s.qty * s.unitPrice;
        out.subtotal += amount;
        // Numbering starts at 1, giving ids "l1", "l2" and so on. The same counter places a comma
        // before each line but the first.
        ++index;
        out.lines += std::string(index > 1 ? "," : "") + R"({"id":"l)" + std::to_string(index) +
                     R"(","name":")" + s.name + R"(","unitPrice":)" + std::to_string(s.unitPrice) +
                     R"(,"qty":)" + std::to_string(s.qty) + R"(,"discount":0,"tax":)" +
                     std::to_string(demo::gstOf(amount) + demo::pstOf(amount)) + R"(,"total":)" +
                     std::to_string(amount) + R"(,"refundedQty":0})";
    }
    // The order's tax comes from `taxOf` on the whole sale, not from adding up the line taxes
    // above, which are worked out one amount at a time.
    const demo::SaleTax taxed = demo::taxOf(o);
    out.gst = taxed.gst;
    out.pst = taxed.pst;
    return out;
}

} // namespace

std::optional<TodayOverviewResponse> SalesDemo::today(demo::Story story, const demo::Payments& paid) {
    return today(story, paid, rt::clock().wall());
}

std::optional<TodayOverviewResponse> SalesDemo::today(demo::Story story, const demo::Payments& paid,
                                                      WallTime now) {
    const TimeZone zone = TimeZone::current();
    // `dayMoney` must yield complete members without outer commas, as they are added here, and
    // `dayNeeds` the inside of the `needs` object.
    return decode<TodayOverviewResponse>(R"({"day":")" + demo::date(0, zone, now) + R"(","timeZone":")" +
                                         zone.identifier() + R"(","currency":"CAD","at":")" +
                                         iso8601::format(now, iso8601::Fraction::milliseconds) + R"(",)" +
                                         demo::dayMoney(story, zone, now, paid) + R"(,"needs":{)" +
                                         demo::dayNeeds(story, zone, now, paid) + "}}");
}

std::optional<TodayReportResponse> SalesDemo::report(demo::Story story) {
    // One clock reading serves as both times. Two readings could fall on either side of midnight
    // and judge the sales against different days.
    const WallTime now = rt::clock().wall();
    return report(story, now, now);
}

std::optional<TodayReportResponse> SalesDemo::report(demo::Story story, WallTime made, WallTime now) {
    const TimeZone here = TimeZone::current();
    const std::string zone = here.identifier();
    // Every sale of the day so far, at the tills and on the website, by how it was paid and what it sold.
    std::int64_t count = 0, total = 0, tips = 0, fees = 0;
    // Keeps the payment methods in the order they are first met among the sales, which the map,
    // sorted by name, would lose.
    std::vector<std::string> methods;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> byMethod; // count, total
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> sold;     // qty, total
    for (const auto& sale : demo::facts(story).sales) {
        // A sale's time is resolved against `made` but tested against the day of `now`, so a demo
        // left open past midnight does not carry the earlier day's sales into the new report.
        if (!demo::happenedToday(sale.at, here, made, now))
            continue;
        ++count;
        total += sale.total;
        tips += sale.tip;
        // The fee is taken sale by sale, since it depends on the method as well as the amount.
        fees += demo::feeOf(sale.method, sale.total);
        // Must come before the lookup below, because `operator[]` creates the entry and the method
        // would then never be added to the list. New entries start at zero.
        if (!byMethod.contains(sale.method))
            methods.push_back(sale.method);
        auto& [n, sum] = byMethod[sale.method];
        ++n;
        sum += sale.total;
        for (const auto& s : sale.sold) {
            // Item takings are quantity times unit price, so they leave out tax, and their sum
            // need not equal the report's `total`, which adds up whole sales.
            sold[s.name].first += s.qty;
            sold[s.name].second += s.qty * s.unitPrice;
        }
    }
    std::string byMethodJSON;
    for (const auto& method : methods)
        byMethodJSON += std::string(byMethodJSON.empty() ? "" : ",") + R"({"method":")" + method +
                        R"(","count":)" + std::to_string(byMethod[method].first) + R"(,"total":)" +
                        std::to_string(byMethod[method].second) + "}";
    // The best-sellers: the most sold, the larger takings first among equals.
    std::vector<std::pair<std::string, std::pair<std::int64_t, std::int64_t>>> ranked(sold.begin(),
                                                                                      sold.end());
    // Pairs compare by quantity first, then takings: 3 sold for 4500 comes before 3 sold for 2400,
    // and both before 2 sold for 9000. If both figures are equal, the map's name order stays.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // Taking the minimum matters, since resizing a shorter list to 3 would add blank items.
    ranked.resize(std::min<std::size_t>(ranked.size(), 3));
    std::string top;
    for (const auto& [name, figures] : ranked)
        top += std::string(top.empty() ? "" : ",") + R"({"name":")" + name + R"(","qty":)" +
               std::to_string(figures.first) + R"(,"total":)" + std::to_string(figures.second) + "}";
    // The report spans 00:00 to 23:59 of the day of `now`. With nothing refunded, `net` repeats
    // `total`; fees and tips are listed separately and not taken off it.
    return decode<TodayReportResponse>(
        R"({"date":")" + demo::date(0, here, now) + R"(","timeZone":")" + zone + R"(","from":")" +
        at(0, 0, 0, here, now) + R"(","to":")" + at(23, 59, 0, here, now) +
        R"(","scope":"business","currency":"CAD","count":)" + std::to_string(count) + R"(,"total":)" +
        std::to_string(total) + R"(,"tips":)" + std::to_string(tips) + R"(,"refunded":0,"net":)" +
        std::to_string(total) + R"(,"fees":)" + std::to_string(fees) + R"(,"byMethod":[)" + byMethodJSON +
        R"(],"topItems":[)" + top + R"(],"byPerson":[]})");
}

std::vector<OrdersResponse::Order> SalesDemo::orders(demo::Story story) {
    return orders(story, rt::clock().wall());
}

std::vector<OrdersResponse::Order> SalesDemo::orders(demo::Story story, WallTime made) {
    // The page is local, so its orders can be moved out. Text that does not decode gives an empty
    // list, which a caller cannot tell from a day without orders.
    if (auto page = decode<OrdersResponse>(ordersJSON(story, made)))
        return std::move(page->orders);
    return {};
}

std::vector<PaymentLinksResponse::Item> SalesDemo::links(demo::Story story) {
    return links(story, rt::clock().wall());
}

std::vector<PaymentLinksResponse::Item> SalesDemo::links(demo::Story story, WallTime made) {
    // The marks are resolved before decoding, and the array brackets the fixture lacks are added
    // here.
    auto page = decode<PaymentLinksResponse>(R"({"items":[)" + dated(storyOf(story).links, made) +
                                             R"(],"nextCursor":null})");
    return page ? std::move(page->items) : std::vector<PaymentLinksResponse::Item>{};
}

namespace {

// The business's invoices with the payments the person recorded, at `now`.
std::vector<DemoInvoice> invoicesOf(demo::Story story, const SalesDemo::Payments& payments, WallTime now) {
    return demo::invoices(story, payments, TimeZone::current(), now);
}

} // namespace

std::optional<InvoicesResponse> SalesDemo::invoices(demo::Story story, const Payments& payments) {
    return invoices(story, payments, rt::clock().wall());
}

std::optional<InvoicesResponse> SalesDemo::invoices(demo::Story story, const Payments& payments,
                                                    WallTime now) {
    std::string items;
    int drafts = 0, unpaid = 0, late = 0, paid = 0, all = 0;
    std::int64_t owed = 0, overdue = 0;
    // The rows and the counts come from the same pass over the same invoices, so they cannot
    // disagree.
    for (const auto& i : invoicesOf(story, payments, now)) {
        if (!items.empty())
            items += ",";
        items += "{" + invoiceHead(i, now) + "}";
        ++all;
        drafts += i.status == "draft";
        paid += i.status == "paid";
        if (i.status == "sent") {
            ++unpaid;
            owed += i.balance;
            // A late invoice counts in both groups, so `overdue` is a part of `owed`. Sent
            // invoices with balances of 5000 not yet due and 3000 late give 2 unpaid, 1 late, 8000
            // owed and 3000 overdue.
            if (i.dueIn && *i.dueIn < 0) {
                ++late;
                overdue += i.balance;
            }
        }
    }
    return decode<InvoicesResponse>(
        R"({"invoices":[)" + items + R"(],"counts":{"all":)" + std::to_string(all) + R"(,"draft":)" +
        std::to_string(drafts) + R"(,"unpaid":)" + std::to_string(unpaid) + R"(,"overdue":)" +
        std::to_string(late) + R"(,"paid":)" + std::to_string(paid) + R"(,"cancelled":0},"owed":)" +
        std::to_string(owed) + R"(,"overdue":)" + std::to_string(overdue) + R"(,"currency":"CAD"})");
}

std::optional<InvoiceResponse> SalesDemo::invoice(std::string_view id, demo::Story story,
                                                  const Payments& payments) {
    return invoice(id, story, payments, rt::clock().wall());
}

std::optional<InvoiceResponse> SalesDemo::invoice(std::string_view id, demo::Story story,
                                                  const Payments& payments, WallTime now) {
    // Built from the list, so the detail always matches the row it opens from.
    const auto list = invoices(story, payments, now);
    if (!list)
        return std::nullopt;
    // Fetched again because the detail needs fields such as `what` and `email` that the row
    // builder does not write. The vector needs a name: `fixture` and `status` point into it until
    // the reply is built.
    const auto held = invoicesOf(story, payments, now);
    const DemoInvoice* fixture = nullptr;
    for (const auto& i : held)
        if (id == i.id)
            fixture = &i;
    const bool listed = std::any_of(list->invoices.begin(), list->invoices.end(),
                                    [&](const auto& entry) { return entry.id == id; });
    // An unknown id gives no invoice, which `showDemoInvoices` takes as the sign to close the
    // selection.
    if (!fixture || !listed)
        return std::nullopt;
    const std::string& status = fixture->status;
    const auto flag = [](bool on) { return on ? std::string("true") : std::string("false"); };
    // These decide the allowed actions: a sent invoice can take a payment, be sent again, reminded
    // or cancelled, a draft can be edited or sent, and a paid one can have its receipt sent.
    const bool sent = status == "sent", draft = status == "draft", paid = status == "paid";
    const std::string total = std::to_string(fixture->total);
    // The invoice is shown as one untaxed line of quantity 1000 thousandths, that is one unit, so
    // unit price, amount, subtotal and total are all the same figure. What has been paid is the
    // difference: a total of 20000 with a balance of 15000 gives 5000.
    return decode<InvoiceResponse>(
        "{" + invoiceHead(*fixture, now) + R"(,"lang":"en","revision":1,"customer":{"name":")" +
        fixture->customer + R"(","email":")" + fixture->email +
        R"(","phone":null},"lines":[{"id":"l1","name":")" + fixture->what +
        R"(","description":null,"qtyMilli":1000,"unitPrice":)" + total + R"(,"amount":)" + total +
        R"(,"unit":null,"taxClass":"standard"}],"subtotal":)" + total +
        R"(,"taxTotal":0,"taxLines":[],"paidTotal":)" + std::to_string(fixture->total - fixture->balance) +
        R"(,"creditedTotal":0,"lateChargesOpen":0,"installments":[],"payments":[],"viewCount":2,)"
        R"("can":{"recordPayment":)" +
        flag(sent) + R"(,"sendAgain":)" + flag(sent) + R"(,"credit":false,"cancel":)" + flag(sent) +
        R"(,"writeOff":false,"edit":)" + flag(draft) + R"(,"send":)" + flag(draft) +
        R"(,"revise":false,"waiveLateCharges":false,"remind":)" + flag(sent) + R"(,"sendReceipt":)" +
        flag(paid) + "}}");
}

std::optional<OrderResponse> SalesDemo::order(std::string_view id, demo::Story story) {
    return order(id, story, rt::clock().wall());
}

std::optional<OrderResponse> SalesDemo::order(std::string_view id, demo::Story story, WallTime made) {
    const Story& told = storyOf(story);
    const Sale* fixture = nullptr;
    // Searches listed sales only, so an unlisted sale's id finds nothing. The temporary list goes
    // after the loop, but `fixture` points at the sale itself and stays usable.
    for (const Sale* o : listedSales(story, made))
        if (id == "o" + o->number)
            fixture = o;
    if (!fixture)
        return std::nullopt;
    const Priced p = priced(*fixture);
    const std::string taxes = R"("taxTotal":)" + std::to_string(p.gst + p.pst) +
                              R"(,"taxLines":[{"name":"GST","rateBps":500,"ratePct":"5","amount":)" +
                              std::to_string(p.gst) +
                              R"(,"inclusive":false},{"name":"PST","rateBps":700,"ratePct":"7","amount":)" +
                              std::to_string(p.pst) + R"(,"inclusive":false}])";
    // Starts with a comma because it follows the customer members, and `taxes` has none of its
    // own, so one is put between them.
    const std::string money = R"(,"subtotal":)" + std::to_string(p.subtotal) +
                              R"(,"discountTotal":0,"deliveryPrice":)" +
                              std::to_string(fixture->deliveryPrice) + "," + taxes;
    // Only this order carries contact details, a note, a card, a fee and a receipt; it must have
    // at least one sold item, since `front` is read for its summary. Other orders take the plain
    // reply below.
    if (id == SalesModel::demoOrderId) {
        std::string lines = p.lines;
        // The match begins at the quote that closes the first line's name. Inserting there ends
        // the name and leaves the variant's own closing quote to the matched text, giving
        // `"name":"X","variantName":"Large","unitPrice"`. Only the first line is changed.
        if (const auto at = lines.find(R"(","unitPrice")"); at != std::string::npos)
            lines.insert(at, std::string(R"(","variantName":")") + told.open.variant);
        return decode<OrderResponse>(
            "{" + orderHead(*fixture, made, 2, fixture->sold.front().name) + R"(,"customerEmail":")" +
            told.open.email + R"(","customerPhone":")" + told.open.phone + R"(","note":")" + told.open.note +
            "\"" + money + R"(,"fee":{"bps":290,"amount":)" +
            std::to_string(money::share<std::int64_t>(fixture->total, 290, 10000)) +
            R"(,"refunded":0},"payment":{"brand":"visa","last4":"4242"},"lines":[)" + lines +
            R"(],"refunds":[],"receipts":[{"channel":"email","sentTo":")" + told.open.email +
            R"(","status":"sent","createdAt":")" + timeOf(fixture->at, made) + R"("}]})");
    }
    return decode<OrderResponse>("{" + orderHead(*fixture, made, 1, fixture->summary) +
                                 R"(,"customerEmail":null,"customerPhone":null,"note":null)" + money +
                                 R"(,"fee":{"bps":0,"amount":0,"refunded":0},"lines":[)" + p.lines +
                                 R"(],"refunds":[],"receipts":[]})");
}

std::optional<PayoutsResponse> SalesDemo::payouts(demo::Story story) {
    // Read once so that the payout dates and the month's figures start from the same moment.
    const WallTime now = rt::clock().wall();
    return payouts(story, now, now);
}

std::optional<PayoutsResponse> SalesDemo::payouts(demo::Story story, WallTime made, WallTime now) {
    // The next payout pays out a whole day's card sales and is still to reach the bank; the demo's day's are
    // on their way, past midnight too; the month counts the card sales from its first day; the earlier
    // payouts came some days ago. The payouts' own dates are of the day the demo made them; the month is of
    // `now`'s.
    const TimeZone zone = TimeZone::current();
    const Story& told = storyOf(story);
    const demo::CardTakings cards = demo::cardTakings(story, zone, made, now);
    // References into `cards`, which therefore has to stay a named local until the reply is built.
    const demo::Takings &day = cards.ofADay, &today = cards.onTheWay, &month = cards.month;
    const auto n = [](std::int64_t value) { return std::to_string(value); };
    // `dated` runs over the finished text, resolving the marks of the next and the earlier payouts
    // together: `payoutIn` 2 becomes "@-2d08:00@", 08:00 two days after the day of `made`. Payout
    // amounts are net, so 50000 in sales with 1450 in fees pays out 48550, while the month gives
    // sales and costs apart.
    return decode<PayoutsResponse>(dated(
        R"({"currency":"CAD","setUp":true,"live":true,"next":{"id":"po3","amount":)" +
            n(day.amount - day.fees) + R"(,"currency":"CAD","arrival":"@)" + n(-told.payoutIn) +
            R"(d08:00@","status":"pending","breakdown":{"sales":)" + n(day.amount) + R"(,"count":)" +
            n(day.count) + R"(,"refunds":0,"costs":)" + n(day.fees) + R"(}},"onTheWay":)" +
            n(today.amount - today.fees) + R"(,"earlier":)" + told.earlierPayouts + R"(,"month":{"from":")" +
            at(0, 0, static_cast<int>(demo::earlierDaysOfMonth(zone, now)), zone, now) + R"(","sales":)" +
            n(month.amount) + R"(,"costs":)" + n(month.fees) + R"(,"count":)" + n(month.count) + "}}",
        made));
}

// Fills the whole model from the ledger's times. Orders and links depend on `made` alone and are
// set only here; everything that moves with the moment is left to `showDemoFigures`.
void SalesModel::showDemo() {
    demo = true;
    const auto story = demo::storyOf(org_);
    const WallTime made = demoLedger->made();
    auto all = SalesDemo::orders(story, made);
    // Copied before the filter below, so the recent orders still include picked-up ones. The
    // minimum keeps the range valid when there are fewer than six.
    recent = std::vector<Order>(all.begin(), all.begin() + std::min<std::size_t>(6, all.size()));
    std::erase_if(all, [](const Order& o) { return o.fulfilmentStatus.rawValue == "picked_up"; });
    // Moves the list away, so `all` must not be read after this.
    orders = rt::shareEach(std::move(all));
    overviewLoaded = true;
    ordersLoaded = true;
    invoicesLoaded = true;
    links = SalesDemo::links(story, made);
    linksLoaded = true;
    payoutsLoaded = true;
    showDemoFigures();
    // A refill takes the open order again: made anew while the demo lists it, else closed.
    if (const auto open = selectedOrderId.peek()) {
        // The old problem is cleared along with the refill, and an id that no longer finds an
        // order is deselected rather than left open without data.
        order = SalesDemo::order(*open, story, made);
        orderProblem = std::nullopt;
        if (!order.peek())
            selectedOrderId = std::nullopt;
    }
}

// Renews what depends on the moment or on recorded payments, and leaves orders and links alone.
// The report and payouts need both times, since their events are dated from `made` but counted as
// of `moment`.
void SalesModel::showDemoFigures() {
    const auto story = demo::storyOf(org_);
    const WallTime made = demoLedger->made(), moment = demoLedger->moment();
    today = SalesDemo::today(story, demoLedger->paid(story), moment);
    report = SalesDemo::report(story, made, moment);
    payouts = SalesDemo::payouts(story, made, moment);
    reports_->showDemo();
    showDemoInvoices();
}

// The narrowest refill, covering the list and the open invoice. Both are built from the same
// payments and moment, so a recorded payment shows the same balance and status in each.
void SalesModel::showDemoInvoices() {
    const auto story = demo::storyOf(org_);
    const auto& paid = demoLedger->paid(story);
    const WallTime moment = demoLedger->moment();
    invoices = SalesDemo::invoices(story, paid, moment);
    // As with orders, the selection is dropped when its id no longer gives an invoice.
    if (const auto open = selectedInvoiceId.peek()) {
        invoice = SalesDemo::invoice(*open, story, paid, moment);
        invoiceProblem = std::nullopt;
        if (!invoice.peek())
            selectedInvoiceId = std::nullopt;
    }
}

} // namespace tandro
