#include "TandroApp/inbox/inbox_model.hpp"

#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/demo_time.hpp"
#include "TandroApp/bookings/bookings_model.hpp"
#include "TandroApp/home/today_rules.hpp"
#include "base/time/iso8601.hpp"

#include <array>
#include <chrono>
#include <string>
#include <tuple>
#include <utility>

namespace tandro {

namespace {

/// When something happened: `secondsAgo` before now for today's, else a time of its own on an earlier day,
/// so that a message of last week does not carry today's clock time.
struct When {
    long secondsAgo = 0;
    int daysAgo = 0, hour = 0, minute = 0;
};

std::string written(const When& when, WallTime now, const TimeZone& zone) {
    const std::string text = when.daysAgo > 0 ? demo::at(when.hour, when.minute, when.daysAgo, zone, now)
                                              : iso8601::format(now - std::chrono::seconds(when.secondsAgo),
                                                                iso8601::Fraction::milliseconds);
    return "\"" + text + "\"";
}

std::string quoted(const std::string& text) {
    return text.empty() ? "null" : "\"" + text + "\"";
}

std::string flag(bool on) {
    return on ? "true" : "false";
}

/// The place of an item in every demo list: the same channels, states and times for each business, but for
/// the time of day of the earlier days' rows, which is each business's own.
struct Slot {
    const char* key;
    const char* channel;
    When when;
    bool unread, needsReply, draft;
    const char* status;
    bool isPublic;
    const char* section;
};

// Newest first: a new chat nobody has answered, four with a reply tandro drafted, one more waiting for an
// answer, and two that need nothing.
constexpr std::array<Slot, 8> slots{{
    {"aa", "chat", {60}, true, true, false, "open", false, "reply"},
    {"bb", "text", {3840}, false, true, true, "open", false, "reply"},
    {"cc", "email", {5580}, false, true, true, "open", false, "reply"},
    {"dd", "instagram", {6600}, false, true, true, "open", false, "reply"},
    {"ee", "email", {8700}, false, true, false, "open", false, "reply"},
    {"ff", "google", {0, 1}, false, true, true, "open", true, "reply"},
    {"gg", "text", {0, 2}, false, false, false, "open", false, "rest"},
    {"hh", "email", {0, 3}, false, false, false, "waiting", false, "rest"},
}};

/// Who wrote in and what, slot by slot: the business's own customers. A person with a visit on the day Home
/// shows writes `preview` before it begins and `afterVisit` (when there is one) once it has.
struct Said {
    const char* name;
    const char* subject;
    const char* preview;
    const char* afterVisit = nullptr;
};

// The opened conversation is the second slot's, its latest message that slot's preview.
struct Story {
    std::array<Said, slots.size()> items;
    // The hour and minute of the rows of earlier days, in slot order.
    std::array<std::pair<int, int>, 3> earlierRows;
    // When the earlier messages came: the customer's first question, the team's answer, the call.
    When asked, answered, called;
    // Its earlier messages, the call tandro took, the draft and where the customer is reached.
    const char* firstAsk;
    std::string answer;
    const char* answeredBy;
    const char* call;
    // The draft, and its words once the customer's visit has begun (none: the same).
    const char* draft;
    const char* draftAfterVisit;
    const char* phone;
    const char* email;
    const char* instagram;
    const char* ours; // the business's own number
    int visits;
    std::int64_t spent;
    // The customer's last visit before the day the demo shows.
    When lastVisit;
};

const Story& storyOf(demo::Story story) {
    static const Story bikeShop{
        {{
            {"Jonah Reyes", "", "Hi! Do you have winter tyres in stock for my commuter bike?"},
            {"Priya Natarajan", "", "Are my wheels ready? Could you send the bill?"},
            {"Lena Ortiz", "Invoice INV-0119", "Sorry, I missed the invoice. Can I pay it at my fitting?",
             "Sorry, I forgot the invoice at my fitting. Can I pay it online?"},
            {"Sam Whitfield", "", "Could you fit the new tyres when I drop the wheel off?",
             "Thanks for truing the wheel! Could you fit the new tyres next time I\u2019m in?"},
            {"Owen Marsh", "Invoice INV-0121",
             "Thanks for the invoice. Does the full service include the new chain?"},
            {"Marcus Lee", "",
             "\u2605\u2605\u2605\u2605\u2605 \u201cFixed my flat in ten minutes. Friendly and fair.\u201d"},
            {"Maple Ridge Cycling Club", "", "Perfect, we\u2019ll bring the club bikes in on Saturday."},
            {"Harbourfront Couriers", "Fleet service",
             "We\u2019ll check which cargo bikes can come in first and come back to you."},
        }},
        {{{11, 20}, {17, 5}, {9, 40}}},
        {0, 6, 10, 12},
        {0, 6, 10, 21},
        {0, 4, 15, 40},
        "Hello! Do you true wheels? My rear one wobbles.",
        "We do! Bring it in any weekday and we\u2019ll have it back in a day or two.",
        R"({"userId":"h1","name":"Maya Lindqvist"})",
        "tandro answered a 3 minute call. Priya dropped off both wheels for truing and asked about new rim "
        "tape.",
        "Hi Priya! Your wheels are trued and ready to pick up. I\u2019ll send the invoice for CA$97.00 now: "
        "both wheels trued at CA$30.00 each and new rim tape for both, CA$37.00.",
        nullptr,
        "+1 416-555-0142",
        "priya.n@example.com",
        "@priya.rides",
        "+1 416-555-0100",
        6,
        41200,
        // When she dropped the wheels off, just before the call.
        {0, 4, 15, 20}};
    static const Story bakery{
        {{
            {"Green Leaf Co-op", "", "Hello! Could we order rye loaves by the dozen for our shop?"},
            {"Nadia Okoro", "", "Could I add a shortbread tin to my rye order?",
             "Could I add a shortbread tin to my next rye order?"},
            {"Ben Castillo", "Cake tasting",
             "Could you send me the bill for the tasting? I\u2019d like to pay before I come in.",
             "Could you send me the bill for the tasting?"},
            {"Hana Sato", "", "Could you write Happy Birthday Mia on one of the cakes?",
             "Thank you for the cakes! Could you write Happy Birthday Mia on the next one too?"},
            {"Northwind Studio", "Invoice INV-0121",
             "Could you add next month\u2019s breakfast pastries to the same invoice?"},
            {"Tom Becker", "",
             "\u2605\u2605\u2605\u2605\u2605 \u201cThe birthday cake was a hit. The best bakery in "
             "town.\u201d"},
            {"Birchwood Hotel", "", "Perfect, the same breads again next month then."},
            {"Harbour Street Caf\u00e9", "Invoice INV-0119",
             "We\u2019ll pay the pastries invoice this week, sorry for the wait."},
        }},
        {{{14, 40}, {9, 15}, {13, 50}}},
        {0, 6, 8, 5},
        {0, 6, 8, 12},
        {0, 4, 11, 25},
        "Hello! Do you bake rye loaves to order?",
        // By closing for the next morning's opening.
        "We do! Order by " + demo::clockFace(demo::openingHours(demo::Story::bakery).toMin, true) +
            " and it\u2019s ready from " + demo::clockFace(demo::openingHours(demo::Story::bakery).fromMin) +
            " the next morning.",
        R"({"userId":"k1","name":"Ines Moreau"})",
        "tandro answered a 2 minute call. Nadia ordered two rye loaves and asked how long rye keeps.",
        "Hi Nadia! Of course, a shortbread tin is added to your order. See you at pickup!",
        "Hi Nadia! Of course, a shortbread tin is added to your next order. See you at pickup!",
        "+1 416-555-0101",
        "nadia.okoro@example.com",
        "@nadia.bakes",
        "+1 416-555-0190",
        9,
        18600,
        {0, 11, 9, 10}};
    return story == demo::Story::bakery ? bakery : bikeShop;
}

/// When the visit of `name` on the day Home shows begins: the demo's one calendar of visits, which Home and
/// Bookings read too, so that what a person writes and when they last came in tell one story.
std::optional<WallTime> visitOnTheShownDay(demo::Story story, const std::string& name, WallTime now,
                                           const TimeZone& zone) {
    const WallTime shown = TodayRules::shownDay(now, zone).range.lowerBound;
    for (const auto& visit : BookingsModel::demoDay(story, shown, zone, now))
        if (visit.name == name)
            return visit.start;
    return std::nullopt;
}

/// Whether a message written `at` comes once its writer's visit of the day Home shows has begun.
bool afterTheVisit(demo::Story story, const std::string& name, WallTime at, WallTime now,
                   const TimeZone& zone) {
    const auto visit = visitOnTheShownDay(story, name, now, zone);
    return visit && at >= *visit;
}

/// When the writer last came in: at their visit of the day Home shows once it has begun, else at the one
/// their story tells of.
std::string lastVisitOf(demo::Story story, const Story& told, const std::string& name, WallTime now,
                        const TimeZone& zone) {
    const auto visit = visitOnTheShownDay(story, name, now, zone);
    if (!visit || *visit > now)
        return written(told.lastVisit, now, zone);
    return "\"" + iso8601::format(*visit, iso8601::Fraction::milliseconds) + "\"";
}

/// What a slot's writer says at the time the slot gives them.
std::string wordsOf(demo::Story story, const Slot& s, const Said& said, WallTime now, const TimeZone& zone) {
    if (!said.afterVisit || s.when.daysAgo > 0)
        return said.preview;
    return afterTheVisit(story, said.name, now - std::chrono::seconds(s.when.secondsAgo), now, zone)
               ? said.afterVisit
               : said.preview;
}

std::string itemJSON(const Slot& s, const Said& said, const std::string& preview, WallTime now,
                     const TimeZone& zone) {
    const std::string key = s.key;
    const std::string thread = "t-" + key;
    const std::string channel = s.channel;
    return R"({"key":")" + key + R"(","threadId":")" + thread + R"(","threadIds":[")" + thread +
           R"("],"customerId":null,"name":")" + said.name + R"(","channel":")" + channel +
           R"(","channels":[")" + channel + R"("],"lastAt":)" + written(s.when, now, zone) +
           R"(,"preview":")" + preview + R"(","subject":)" + quoted(said.subject) + R"(,"unread":)" +
           flag(s.unread) + R"(,"needsReply":)" + flag(s.needsReply) + R"(,"draft":)" +
           (s.draft ? R"({"id":"d-)" + key + R"(","by":"tandro"})" : std::string("null")) + R"(,"status":")" +
           s.status +
           R"(","place":"inbox","starred":false,"snoozedUntil":null,"assignedTo":null,"assignedToMe":false,)"
           R"("order":null,"isPublic":)" +
           flag(s.isPublic) + R"(,"section":")" + s.section + R"("})";
}

std::string messageJSON(const std::string& id, const std::string& thread, const std::string& channel,
                        const std::string& direction, const std::string& kind, const std::string& status,
                        const std::string& at, const std::string& author, bool byTandro,
                        const std::string& body) {
    return R"({"id":")" + id + R"(","threadId":")" + thread + R"(","channel":")" + channel +
           R"(","direction":")" + direction + R"(","kind":")" + kind + R"(","body":")" + body +
           R"(","subject":null,"status":")" + status + R"(","at":)" + at +
           R"(,"sentAt":null,"sendAfter":null,"author":)" + author + R"(,"byTandro":)" + flag(byTandro) +
           R"(,"socialAuthor":null,"rating":null,"order":null,"attachments":[],"error":null,"seenBy":[]})";
}

} // namespace

std::optional<InboxListResponse> InboxDemo::list(demo::Story story, WallTime now, const TimeZone& zone) {
    const Story& told = storyOf(story);
    std::string items;
    std::size_t earlier = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot slot = slots[i];
        if (slot.when.daysAgo > 0)
            std::tie(slot.when.hour, slot.when.minute) = told.earlierRows.at(earlier++);
        items += (items.empty() ? "" : ",") +
                 itemJSON(slot, told.items[i], wordsOf(story, slot, told.items[i], now, zone), now, zone);
    }
    // Counts of the whole inbox, more than this one page shows.
    const std::string text =
        R"({"items":[)" + items +
        R"(],"nextCursor":null,"view":"inbox","source":"all",)"
        R"("views":["inbox","reply","mine","waiting","snoozed","sent","done","updates"],)"
        R"("counts":{"inbox":12,"reply":7,"mine":3,"unassigned":1,"ok":0,"waiting":2,"snoozed":0,"starred":0,)"
        R"("sent":0,"done":0,"updates":1,"orders":0,"junk":0,"trash":0,"updatesDot":true},)"
        R"("can":{"reply":true,"draft":true},"live":{"cursor":"demo"}})";
    try {
        return json::decode<InboxListResponse>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<InboxConversationResponse> InboxDemo::conversation(const std::string&, demo::Story story,
                                                                 WallTime now, const TimeZone& zone) {
    const Story& told = storyOf(story);
    const Slot& slot = slots[1];
    const Said& opened = told.items[1];
    const std::string key = slot.key;
    const std::string text = "t-" + key;
    const std::string instagram = text + "-ig";
    const std::string customer = "cus-" + key;
    const auto at = [&](const When& when) { return written(when, now, zone); };
    const std::string words = wordsOf(story, slot, opened, now, zone);
    const std::string messages =
        messageJSON("m1", instagram, "instagram", "in", "message", "received", at(told.asked), "null", false,
                    told.firstAsk) +
        "," +
        messageJSON("m2", instagram, "instagram", "out", "message", "sent", at(told.answered),
                    told.answeredBy, false, told.answer) +
        "," +
        messageJSON("m3", "t-call-1", "text", "event", "call", "received", at(told.called), "null", true,
                    told.call) +
        "," +
        messageJSON("m4", text, "text", "in", "message", "received", at(slot.when), "null", false, words);
    // The draft answers what the customer said.
    const std::string draft =
        told.draftAfterVisit && words == opened.afterVisit ? told.draftAfterVisit : told.draft;
    const std::string phone = told.phone;
    const std::string json =
        R"({"key":")" + key + R"(","name":")" + opened.name + R"(","customerId":")" + customer +
        R"(","channels":["text","instagram"],)"
        R"("threadIds":[")" +
        text + R"(",")" + instagram + R"("],"replyThreadId":")" + text +
        R"(",)"
        R"("state":{"status":"open","place":"inbox","starred":false,"snoozedUntil":null,"unread":false,)"
        R"("needsReply":true,"assignedTo":null},)"
        R"("targets":[{"threadId":")" +
        text + R"(","channel":"text","to":")" + phone + R"(","from":")" + told.ours +
        R"(",)"
        R"("public":false,"blocked":null,"quietHours":null},)"
        R"({"threadId":")" +
        instagram + R"(","channel":"instagram","to":")" + told.instagram +
        R"(","from":null,)"
        R"("public":false,"blocked":null,"quietHours":null}],)"
        R"("messages":[)" +
        messages +
        R"(],"more":false,)"
        R"("draft":{"id":"d-)" +
        key + R"(","threadId":")" + text + R"(","body":")" + draft +
        R"(","tandro":true,"editor":null,"held":false,)"
        R"("answersMessageId":"m4"},)"
        R"("about":{"customerId":")" +
        customer + R"(","name":")" + opened.name + R"(","regular":true,"visits":)" +
        std::to_string(told.visits) +
        R"(,)"
        R"("spent":{"amount":)" +
        std::to_string(told.spent) + R"(,"currency":"CAD"},"lastVisit":)" +
        lastVisitOf(story, told, opened.name, now, zone) +
        R"(,)"
        R"("reach":[{"channel":"text","address":")" +
        phone +
        R"("},)"
        R"({"channel":"email","address":")" +
        told.email +
        R"("},)"
        R"({"channel":"instagram","address":")" +
        told.instagram +
        R"("}],"orders":[],"openOrder":null,"reviewsWaiting":[]},)"
        R"("can":{"reply":true,"draft":true,"autoDraft":false},"live":{"cursor":"demo"}})";
    try {
        return json::decode<InboxConversationResponse>(json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tandro
