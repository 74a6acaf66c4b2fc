#include "TandroApp/sales/sales_demo.hpp"

#include "TandroApp/sales/sales_model.hpp"
#include "base/async/clock.hpp"
#include "base/time/calendar.hpp"

#include <array>
#include <chrono>

namespace tandro {

namespace {

std::string q(const std::optional<std::string>& text) {
    return text ? "\"" + *text + "\"" : "null";
}

struct DemoOrder {
    const char* number;
    const char* channel;
    const char* fulfil;
    const char* delivery;
    std::int64_t total;
    std::optional<std::string> customer;
    const char* method;
    int hour, minute, daysAgo;
    const char* summary;
};

using DemoOrders = std::array<DemoOrder, 7>;

// The order the demo opens, in detail: its line, who to reach and what they asked.
struct OpenOrder {
    const char* summary;
    const char* line;
    const char* variant;
    const char* email;
    const char* note;
};

// An invoice of the demo day, dated from it: issued `issuedAgo` days before, due `dueIn` days after (before,
// when negative: then it is that many days late). `seen` is what the status line says of a sent one.
struct DemoInvoice {
    const char* id;
    const char* number;
    const char* status;
    const char* seen;
    int issuedAgo;
    std::optional<int> dueIn;
    std::int64_t total, balance;
    const char* customer;
    const char* email;
    const char* what;
};

using DemoInvoices = std::array<DemoInvoice, 5>;

// A demo business's sales: the same day's shape for each, sold to its own customers (the ones its Home,
// Bookings and Inbox name) and of its own goods.
struct Story {
    DemoOrders orders;
    OpenOrder open;
    DemoInvoices invoices;
    const char* topItems;
    const char* links;
};

const Story& storyOf(demo::Story story) {
    static const Story bikeShop{
        {{
            {"1074", "in_person", "picked_up", "none", 9296, "Owen Marsh", "card_present", 14, 48, 0,
             "Tune-up, brake pads"},
            {"1073", "online", "unfulfilled", "shipping", 12320, "Jonah Reyes", "card", 14, 31, 0,
             "Commuter helmet, small \u00B7 ships"},
            {"1072", "in_person", "picked_up", "none", 4032, std::nullopt, "cash", 14, 5, 0,
             "Inner tubes, two"},
            {"1071", "online", "ready", "shipping", 11200, "Marcus Lee", "card", 13, 40, 0,
             "LED light set \u00B7 ships"},
            {"1042", "online", "unfulfilled", "pickup", 14560, "Sam Whitfield", "card", 21, 12, 1,
             "2 tubeless tyres, 700\u00D732 \u00B7 pickup"},
            {"1068", "online", "partially_sent", "shipping", 7840, "Hannah Schmidt", "card", 11, 2, 0,
             "Bottle cage pair \u00B7 ships"},
            {"1040", "online", "sent", "shipping", 10752, "Amara Nwosu", "card", 16, 20, 2,
             "Saddle bag, medium \u00B7 ships"},
        }},
        {"2 tubeless tyres, 700\u00D732", "Tubeless tyre", "700\u00D732", "sam.whitfield@example.com",
         "Please fit them when I drop the wheel off."},
        {{
            {"i119", "INV-0119", "sent", "Sent", 36, -6, 31000, 31000, "Lena Ortiz", "lena.ortiz@example.com",
             "Bike fitting and a new saddle"},
            {"i121", "INV-0121", "sent", "Viewed", 9, 5, 67200, 67200, "Owen Marsh", "owen.marsh@example.com",
             "Full service and a new chain"},
            {"i117", "INV-0117", "sent", "Sent", 4, 10, 145600, 145600, "Harbourfront Couriers",
             "dispatch@harbourfront.example.net", "Fleet service, eight cargo bikes"},
            {"i118", "INV-0118", "paid", "Paid", 12, std::nullopt, 20500, 0, "Jonah Reyes",
             "jonah.reyes@example.org", "Commuter tune-up and lights"},
            {"i122", "INV-0122", "draft", "Draft", 0, std::nullopt, 86500, 86500, "Maple Ridge Cycling Club",
             "rides@mapleridge.example.org", "Club tune-ups, January"},
        }},
        R"("topItems":[{"name":"Patch kit","qty":18,"total":10800},)"
        R"({"name":"Tune-up package","qty":4,"total":26000},)"
        R"({"name":"Bike light set","qty":3,"total":10200}])",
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
        R"("sentAt":"@6d14:00@","paidAt":null,"opened":false,"hasEmail":true,"hasPhone":false})"};
    static const Story bakery{
        {{
            {"1074", "in_person", "picked_up", "none", 9296, "Nadia Okoro", "card_present", 14, 48, 0,
             "2 rye loaves, cardamom buns"},
            {"1073", "online", "unfulfilled", "shipping", 12320, "Tom Becker", "card", 14, 31, 0,
             "Shortbread tins, four \u00B7 ships"},
            {"1072", "in_person", "picked_up", "none", 4032, std::nullopt, "cash", 14, 5, 0,
             "Sourdough loaf, baguette"},
            {"1071", "online", "ready", "shipping", 11200, "Grace Whitlock", "card", 13, 40, 0,
             "Panettone \u00B7 ships"},
            {"1042", "online", "unfulfilled", "pickup", 14560, "Hana Sato", "card", 21, 12, 1,
             "2 celebration cakes, 6 inch \u00B7 pickup"},
            {"1068", "online", "partially_sent", "shipping", 7840, "Leo Martins", "card", 11, 2, 0,
             "Cookie box trio \u00B7 ships"},
            {"1040", "online", "sent", "shipping", 10752, "Ben Castillo", "card", 16, 20, 2,
             "Gift hamper, medium \u00B7 ships"},
        }},
        {"2 celebration cakes, 6 inch", "Celebration cake", "6 inch", "hana.sato@example.com",
         "Please write Happy Birthday Mia on one."},
        {{
            {"i119", "INV-0119", "sent", "Sent", 36, -6, 18400, 18400, "Harbour Street Caf\u00E9",
             "orders@harbourstreet.example.net", "Pastries for the autumn tasting"},
            {"i121", "INV-0121", "sent", "Viewed", 9, 5, 42600, 42600, "Northwind Studio",
             "hello@northwind.example.com", "Office breakfast pastries, this month"},
            {"i117", "INV-0117", "sent", "Sent", 4, 10, 96800, 96800, "Birchwood Hotel",
             "frontdesk@birchwood.example.com", "Breakfast breads, this month"},
            {"i118", "INV-0118", "paid", "Paid", 12, std::nullopt, 8500, 0, "Tom Becker",
             "tom.becker@example.org", "Birthday cake and cupcakes"},
            {"i122", "INV-0122", "draft", "Draft", 0, std::nullopt, 54000, 54000, "Green Leaf Co-op",
             "buying@greenleaf.example.org", "Wholesale bread, next month"},
        }},
        R"("topItems":[{"name":"Sea-salt cookie","qty":26,"total":9100},)"
        R"({"name":"Celebration cake","qty":2,"total":11600},)"
        R"({"name":"Sourdough loaf","qty":14,"total":12600}])",
        R"({"id":"pl1","number":"118","name":"Ben Castillo","what":"Bread-making class, two seats",)"
        R"("currency":"CAD","subtotal":10500,"taxTotal":1300,"total":11800,"taxLines":[{"name":"GST","amount":525},)"
        R"({"name":"PST","amount":775}],"status":"waiting","sentAt":"@5d15:20@","paidAt":null,)"
        R"("opened":true,"hasEmail":false,"hasPhone":true},)"
        R"({"id":"pl2","number":"117","name":"Hana Sato","what":"Cupcakes, a dozen","currency":"CAD",)"
        R"("subtotal":9700,"taxTotal":0,"total":9700,"taxLines":[],"status":"paid",)"
        R"("sentAt":"@6d18:00@","paidAt":"@6d18:20@","opened":true,)"
        R"("hasEmail":true,"hasPhone":true},)"
        R"({"id":"pl3","number":"116","name":"Birchwood Hotel","what":"Breakfast breads deposit",)"
        R"("currency":"CAD","subtotal":20000,"taxTotal":0,"total":20000,"taxLines":[],"status":"waiting",)"
        R"("sentAt":"@6d14:00@","paidAt":null,"opened":false,"hasEmail":true,"hasPhone":false})"};
    return story == demo::Story::bakery ? bakery : bikeShop;
}

std::string orderHead(const DemoOrder& o, std::int64_t itemCount, const std::string& summary,
                      const std::string& time) {
    return std::string(R"("id":"o)") + o.number + R"(","number":")" + o.number + R"(","channel":")" +
           o.channel + R"(","paymentStatus":"paid","fulfilmentStatus":")" + o.fulfil +
           R"(","cancelled":false,"deliveryMethod":")" + o.delivery + R"(","currency":"CAD","total":)" +
           std::to_string(o.total) + R"(,"refundedTotal":0,"tipAmount":0,"customerName":)" + q(o.customer) +
           R"(,"paymentMethod":")" + o.method + R"(","itemCount":)" + std::to_string(itemCount) +
           R"(,"summary":")" + summary + R"(","operatorName":null,"createdAt":")" + time + R"(","paidAt":")" +
           time + "\"";
}

std::string ordersJSON(demo::Story story) {
    std::string items;
    for (const auto& o : storyOf(story).orders) {
        if (!items.empty())
            items += ",";
        items += "{" + orderHead(o, 1, o.summary, SalesDemo::at(o.hour, o.minute, o.daysAgo)) + "}";
    }
    return R"({"orders":[)" + items + R"(],"nextCursor":null})";
}

// The local date `days` after the demo day ("2026-12-28"), before it when negative.
std::string dayFrom(int days) {
    return demo::date(-days);
}

// A date as the service's status lines write it ("Dec 23").
std::string shortDate(const std::string& date) {
    static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int month = std::stoi(date.substr(5, 2));
    return std::string(months.at(static_cast<std::size_t>(month - 1))) + " " +
           std::to_string(std::stoi(date.substr(8, 2)));
}

// The status line the service writes for the invoice on the demo day, and its tone.
std::pair<std::string, const char*> statusLine(const DemoInvoice& i) {
    const std::string status = i.status;
    if (status == "paid")
        return {"Paid today", "ok"};
    if (status == "draft" || !i.dueIn)
        return {i.seen, "neutral"};
    if (*i.dueIn < 0)
        return {std::to_string(-*i.dueIn) + (*i.dueIn == -1 ? " day late" : " days late"), "bad"};
    return {std::string(i.seen) + " \u00B7 due " + shortDate(dayFrom(*i.dueIn)),
            std::string(i.seen) == "Viewed" ? "blue" : "neutral"};
}

std::string invoiceHead(const DemoInvoice& i) {
    const auto [label, tone] = statusLine(i);
    const std::optional<std::string> due = i.dueIn ? std::optional(dayFrom(*i.dueIn)) : std::nullopt;
    const int overdue = i.dueIn && *i.dueIn < 0 && std::string(i.status) == "sent" ? -*i.dueIn : 0;
    return std::string(R"("id":")") + i.id + R"(","kind":"invoice","number":")" + i.number +
           R"(","status":")" + i.status + R"(","statusLabel":{"label":")" + label + R"(","tone":")" + tone +
           R"("},"customerName":")" + i.customer + R"(","issueDate":")" + dayFrom(-i.issuedAgo) +
           R"(","dueDate":)" + q(due) + R"(,"currency":"CAD","total":)" + std::to_string(i.total) +
           R"(,"balance":)" + std::to_string(i.balance) + R"(,"overdueDays":)" + std::to_string(overdue) +
           R"(,"badges":[])";
}

// The fixture with each "@<N>d<hh>:<mm>@" made the time of that day N days before the demo day.
std::string dated(std::string json) {
    for (std::size_t at = json.find('@'); at != std::string::npos; at = json.find('@', at)) {
        const std::size_t end = json.find('@', at + 1);
        const std::string mark = json.substr(at + 1, end - at - 1);
        const std::size_t d = mark.find('d');
        const std::string time = SalesDemo::at(
            std::stoi(mark.substr(d + 1, 2)), std::stoi(mark.substr(d + 4, 2)), std::stoi(mark.substr(0, d)));
        json.replace(at, end - at + 1, time);
        at += time.size();
    }
    return json;
}

} // namespace

std::optional<TodayOverviewResponse> SalesDemo::today(demo::Story story) {
    const std::string zone = TimeZone::current().identifier();
    return decode<TodayOverviewResponse>(R"({"day":")" + demo::date() + R"(","timeZone":")" + zone +
                                         R"(","currency":"CAD","at":")" + at(14, 50, 0) + R"(",)" +
                                         std::string(demo::dayMoney(story)) + R"(,"needs":{)" +
                                         std::string(demo::dayNeeds(story)) + "}}");
}

std::optional<TodayReportResponse> SalesDemo::report(demo::Story story) {
    const std::string zone = TimeZone::current().identifier();
    return decode<TodayReportResponse>(
        R"({"date":")" + demo::date() + R"(","timeZone":")" + zone + R"(","from":")" + at(0, 0, 0) +
        R"(","to":")" + at(23, 59, 0) +
        R"(","scope":"business","currency":"CAD","count":22,"total":128125,"tips":1860,"refunded":0,)"
        R"("net":128125,"fees":2210,"byMethod":[{"method":"card_present","count":13,"total":70100},)"
        R"({"method":"cash","count":4,"total":11140},{"method":"card","count":5,"total":46885}],)" +
        storyOf(story).topItems + R"(,"byPerson":[]})");
}

std::vector<OrdersResponse::Order> SalesDemo::orders(demo::Story story) {
    if (auto page = decode<OrdersResponse>(ordersJSON(story)))
        return std::move(page->orders);
    return {};
}

std::vector<PaymentLinksResponse::Item> SalesDemo::links(demo::Story story) {
    auto page = decode<PaymentLinksResponse>(R"({"items":[)" + dated(storyOf(story).links) +
                                             R"(],"nextCursor":null})");
    return page ? std::move(page->items) : std::vector<PaymentLinksResponse::Item>{};
}

std::optional<InvoicesResponse> SalesDemo::invoices(demo::Story story) {
    std::string items;
    int drafts = 0, unpaid = 0, late = 0;
    std::int64_t owed = 0, overdue = 0;
    for (const auto& i : storyOf(story).invoices) {
        if (!items.empty())
            items += ",";
        items += "{" + invoiceHead(i) + "}";
        const std::string status = i.status;
        drafts += status == "draft";
        if (status == "sent") {
            ++unpaid;
            owed += i.balance;
            if (i.dueIn && *i.dueIn < 0) {
                ++late;
                overdue += i.balance;
            }
        }
    }
    return decode<InvoicesResponse>(R"({"invoices":[)" + items + R"(],"counts":{"all":5,"draft":)" +
                                    std::to_string(drafts) + R"(,"unpaid":)" + std::to_string(unpaid) +
                                    R"(,"overdue":)" + std::to_string(late) +
                                    R"(,"paid":14,"cancelled":0},"owed":)" + std::to_string(owed) +
                                    R"(,"overdue":)" + std::to_string(overdue) + R"(,"currency":"CAD"})");
}

std::optional<InvoiceResponse> SalesDemo::invoice(std::string_view id, demo::Story story) {
    // Built from the list, so the detail always matches the row it opens from.
    const auto list = invoices(story);
    if (!list)
        return std::nullopt;
    const DemoInvoice* fixture = nullptr;
    for (const auto& i : storyOf(story).invoices)
        if (id == i.id)
            fixture = &i;
    const bool listed = std::any_of(list->invoices.begin(), list->invoices.end(),
                                    [&](const auto& entry) { return entry.id == id; });
    if (!fixture || !listed)
        return std::nullopt;
    const std::string status = fixture->status;
    const auto flag = [](bool on) { return on ? std::string("true") : std::string("false"); };
    const bool sent = status == "sent", draft = status == "draft", paid = status == "paid";
    const std::string total = std::to_string(fixture->total);
    return decode<InvoiceResponse>(
        "{" + invoiceHead(*fixture) + R"(,"lang":"en","revision":1,"customer":{"name":")" +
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
    const Story& told = storyOf(story);
    const DemoOrder* fixture = nullptr;
    for (const auto& o : told.orders)
        if (id == std::string("o") + o.number)
            fixture = &o;
    if (!fixture)
        return std::nullopt;
    const std::string time = at(fixture->hour, fixture->minute, fixture->daysAgo);
    if (id == SalesModel::demoOrderId)
        return decode<OrderResponse>(
            "{" + orderHead(*fixture, 2, told.open.summary, time) + R"(,"customerEmail":")" +
            told.open.email + R"(","customerPhone":"+1 604 555 0142","note":")" + told.open.note +
            R"(","subtotal":13000,"discountTotal":0,"deliveryPrice":0,)"
            R"("taxTotal":1560,"taxLines":[{"name":"GST","rateBps":500,"ratePct":"5","amount":650,)"
            R"("inclusive":false},{"name":"PST","rateBps":700,"ratePct":"7","amount":910,"inclusive":false}],)"
            R"("fee":{"bps":290,"amount":452,"refunded":0},"payment":{"brand":"visa","last4":"4242"},)"
            R"("lines":[{"id":"l1","name":")" +
            told.open.line + R"(","variantName":")" + told.open.variant +
            R"(","unitPrice":6500,"qty":2,)"
            R"("discount":0,"tax":1560,"total":13000,"refundedQty":0}],"refunds":[],)"
            R"("receipts":[{"channel":"email","sentTo":")" +
            told.open.email + R"(","status":"sent","createdAt":")" + time + R"("}]})");
    const std::string total = std::to_string(fixture->total);
    return decode<OrderResponse>(
        "{" + orderHead(*fixture, 1, fixture->summary, time) +
        R"(,"customerEmail":null,"customerPhone":null,"note":null,"subtotal":)" + total +
        R"(,"discountTotal":0,"deliveryPrice":0,"taxTotal":0,"taxLines":[],)"
        R"("fee":{"bps":0,"amount":0,"refunded":0},"lines":[{"id":"l1","name":")" +
        fixture->summary + R"(","unitPrice":)" + total + R"(,"qty":1,"discount":0,"tax":0,"total":)" + total +
        R"(,"refundedQty":0}],"refunds":[],"receipts":[]})");
}

std::optional<PayoutsResponse> SalesDemo::payouts() {
    // The next payout reaches the bank in two days, the earlier ones came three and five days ago; the month
    // counts from its first day.
    const TimeZone zone = TimeZone::current();
    const auto today = zone.calendar().components(rt::clock().wall());
    const int intoMonth = today.day - 1;
    return decode<PayoutsResponse>(dated(
        R"({"currency":"CAD","setUp":true,"live":true,"next":{"id":"po3","amount":118640,"currency":"CAD",)"
        R"("arrival":"@-2d08:00@","status":"pending","breakdown":{"sales":121840,"count":19,)"
        R"("refunds":0,"costs":3200}},"onTheWay":25200,"earlier":[{"id":"po2","amount":96410,"currency":"CAD",)"
        R"("arrival":"@3d08:00@","status":"paid"},{"id":"po1","amount":143020,"currency":"CAD",)"
        R"("arrival":"@5d08:00@","status":"paid"}],"month":{"from":"@)" +
        std::to_string(intoMonth) +
        R"(d00:00@",)"
        R"("sales":482350,"costs":12890,"count":81}})"));
}

void SalesModel::showDemo() {
    demo = true;
    const auto story = demo::storyOf(org_);
    today = SalesDemo::today(story);
    report = SalesDemo::report(story);
    auto all = SalesDemo::orders(story);
    recent = std::vector<Order>(all.begin(), all.begin() + std::min<std::size_t>(6, all.size()));
    std::erase_if(all, [](const Order& o) { return o.fulfilmentStatus.rawValue == "picked_up"; });
    orders = rt::shareEach(std::move(all));
    invoices = SalesDemo::invoices(story);
    overviewLoaded = true;
    ordersLoaded = true;
    invoicesLoaded = true;
    links = SalesDemo::links(story);
    payouts = SalesDemo::payouts();
    linksLoaded = true;
    payoutsLoaded = true;
    reports_->showDemo();
}

} // namespace tandro
