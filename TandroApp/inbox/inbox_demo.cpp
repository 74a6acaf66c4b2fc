#include "TandroApp/inbox/inbox_model.hpp"

#include "TandroApp/app/demo_business.hpp"
#include "base/async/clock.hpp"
#include "base/time/iso8601.hpp"

#include <chrono>
#include <string>
#include <vector>

namespace tandro {

namespace {

/// A moment `seconds` before now, as the service writes it.
std::string ago(long seconds) {
    return "\"" +
           iso8601::format(rt::clock().wall() - std::chrono::seconds(seconds),
                           iso8601::Fraction::milliseconds) +
           "\"";
}

std::string quoted(const std::string& text) {
    return text.empty() ? "null" : "\"" + text + "\"";
}

struct DemoItem {
    std::string key;
    std::string name;
    std::string channel;
    long secondsAgo;
    std::string subject;
    std::string preview;
    bool unread;
    bool needsReply;
    bool draft;
    std::string status;
    bool isPublic;
    std::string section;
};

std::string itemJSON(const DemoItem& i) {
    const std::string thread = "t-" + i.key;
    return R"({"key":")" + i.key + R"(","threadId":")" + thread + R"(","threadIds":[")" + thread +
           R"("],"customerId":null,"name":")" + i.name + R"(","channel":")" + i.channel +
           R"(","channels":[")" + i.channel + R"("],"lastAt":)" + ago(i.secondsAgo) + R"(,"preview":")" +
           i.preview + R"(","subject":)" + quoted(i.subject) + R"(,"unread":)" +
           (i.unread ? "true" : "false") + R"(,"needsReply":)" + (i.needsReply ? "true" : "false") +
           R"(,"draft":)" + (i.draft ? R"({"id":"d-)" + i.key + R"(","by":"tandro"})" : std::string("null")) +
           R"(,"status":")" + i.status +
           R"(","place":"inbox","starred":false,"snoozedUntil":null,"assignedTo":null,"assignedToMe":false,)"
           R"("order":null,"isPublic":)" +
           (i.isPublic ? "true" : "false") + R"(,"section":")" + i.section + R"("})";
}

// A demo business's inbox: the people its Home and Bookings name, as many waiting for a reply as its Home
// counts, and first the conversation the demo opens, whose latest message is the one Home quotes.
struct Story {
    std::vector<DemoItem> items;
    const char* counts;
    // The opened conversation: its earlier messages, the call tandro took, the draft and who they are.
    const char* firstAsk;
    const char* answer;
    const char* answeredBy;
    const char* call;
    const char* draft;
    const char* instagram;
    const char* email;
    int visits;
    std::int64_t spent;
};

const Story& storyOf(demo::Story story) {
    static const Story bikeShop{
        {
            {"aa", "Priya Natarajan", "text", 60, "", "Are my wheels ready? Could you send the bill?", true,
             true, true, "open", false, "reply"},
            {"bb", "Owen Marsh", "text", 2400, "", "Does the tune-up include new brake pads?", false, true,
             true, "open", false, "reply"},
            {"cc", "Lena Ortiz", "email", 5580, "Invoice INV-0119",
             "Sorry, I missed the invoice. Can I pay it at my fitting?", false, true, false, "open", false,
             "reply"},
            {"dd", "Sam Whitfield", "instagram", 6600, "", "I\u2019ll drop the wheel off at 4. Thanks!",
             false, false, false, "open", false, "rest"},
            {"ee", "Jonah Reyes", "chat", 8700, "", "Got the helmet, it fits perfectly.", false, false, false,
             "open", false, "rest"},
            {"ff", "Hannah Schmidt", "google", 90000, "",
             "\u2605\u2605\u2605\u2605\u2605 \u201cFixed my flat in ten minutes. Friendly and fair.\u201d",
             false, false, false, "open", true, "rest"},
            {"gg", "Marcus Lee", "text", 172800, "", "Perfect, see you Saturday.", false, false, false,
             "open", false, "rest"},
            {"hh", "Amara Nwosu", "email", 259200, "Your quote",
             "I\u2019ll check with my partner about the e-bike conversion and come back to you.", false,
             false, false, "waiting", false, "rest"},
        },
        R"("counts":{"inbox":8,"reply":3,"mine":1,"unassigned":0,"ok":0,"waiting":1,"snoozed":0,"starred":0,)"
        R"("sent":0,"done":0,"updates":1,"orders":0,"junk":0,"trash":0,"updatesDot":true},)",
        "Hello! Do you true wheels? My rear one wobbles.",
        "We do! Bring it in any weekday and we\u2019ll have it back in a day or two.",
        R"({"userId":"u-maya","name":"Maya"})",
        "tandro answered a 3 minute call. Priya dropped off both wheels for truing and asked about new rim "
        "tape.",
        "Hi Priya! Your wheels are trued and ready to pick up. I\u2019ll send the invoice for CA$97.00 now: "
        "both wheels trued at CA$30.00 each and new rim tape for both, CA$37.00.",
        "@priya.rides",
        "priya.n@example.com",
        6,
        41200};
    static const Story bakery{
        {
            {"aa", "Nadia Okoro", "text", 60, "", "Is the rye ready for pickup at 8:30?", true, true, true,
             "open", false, "reply"},
            {"bb", "Ben Castillo", "email", 3000, "Cake tasting",
             "Could you send me the bill for the tasting?", false, true, true, "open", false, "reply"},
            {"cc", "Hana Sato", "instagram", 5580, "", "Two sourdough loaves for 3pm, thank you!", false,
             false, false, "open", false, "rest"},
            {"dd", "Harbour Street Caf\u00e9", "email", 6600, "Invoice INV-0119",
             "We\u2019ll pay the catering invoice this week, sorry for the wait.", false, false, false,
             "waiting", false, "rest"},
            {"ee", "Tom Becker", "chat", 8700, "", "Thanks, the birthday cake was a hit!", false, false,
             false, "open", false, "rest"},
            {"ff", "Grace Whitlock", "google", 90000, "",
             "\u2605\u2605\u2605\u2605\u2605 \u201cThe best cardamom buns in town.\u201d", false, false,
             false, "open", true, "rest"},
            {"gg", "Leo Martins", "text", 172800, "", "Perfect, see you Saturday.", false, false, false,
             "open", false, "rest"},
            {"hh", "Amara Nwosu", "email", 259200, "Your quote",
             "I\u2019ll check the guest count for the wedding cake and come back to you.", false, false,
             false, "waiting", false, "rest"},
        },
        R"("counts":{"inbox":8,"reply":2,"mine":1,"unassigned":0,"ok":0,"waiting":2,"snoozed":0,"starred":0,)"
        R"("sent":0,"done":0,"updates":1,"orders":0,"junk":0,"trash":0,"updatesDot":true},)",
        "Hello! Do you bake rye loaves to order?",
        "We do! Order by 6pm and it\u2019s ready from 8 the next morning.",
        R"({"userId":"u-ines","name":"Ines"})",
        "tandro answered a 2 minute call. Nadia ordered two rye loaves for pickup at 8:30.",
        "Hi Nadia! Your two rye loaves are ready. See you at 8:30!",
        "@nadia.bakes",
        "nadia.okoro@example.com",
        9,
        18600};
    return story == demo::Story::bakery ? bakery : bikeShop;
}

std::string messageJSON(const std::string& id, const std::string& thread, const std::string& channel,
                        const std::string& direction, const std::string& kind, const std::string& status,
                        long secondsAgo, const std::string& author, bool byTandro, const std::string& body) {
    return R"({"id":")" + id + R"(","threadId":")" + thread + R"(","channel":")" + channel +
           R"(","direction":")" + direction + R"(","kind":")" + kind + R"(","body":")" + body +
           R"(","subject":null,"status":")" + status + R"(","at":)" + ago(secondsAgo) +
           R"(,"sentAt":null,"sendAfter":null,"author":)" + author + R"(,"byTandro":)" +
           (byTandro ? "true" : "false") +
           R"(,"socialAuthor":null,"rating":null,"order":null,"attachments":[],"error":null,"seenBy":[]})";
}

} // namespace

std::optional<InboxListResponse> InboxDemo::list(demo::Story story) {
    const Story& told = storyOf(story);
    std::string items;
    for (const auto& item : told.items)
        items += (items.empty() ? "" : ",") + itemJSON(item);
    const std::string text =
        R"({"items":[)" + items +
        R"(],"nextCursor":null,"view":"inbox","source":"all",)"
        R"("views":["inbox","reply","mine","waiting","snoozed","sent","done","updates"],)" +
        std::string(told.counts) + R"("can":{"reply":true,"draft":true},"live":{"cursor":"demo"}})";
    try {
        return json::decode<InboxListResponse>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<InboxConversationResponse> InboxDemo::conversation(const std::string&, demo::Story story) {
    const Story& told = storyOf(story);
    const DemoItem& opened = told.items.front();
    const std::string text = "t-" + opened.key;
    const std::string instagram = text + "-ig";
    const std::string customer = "cus-" + opened.key;
    const std::string messages =
        messageJSON("m1", instagram, "instagram", "in", "message", "received", 518400, "null", false,
                    told.firstAsk) +
        "," +
        messageJSON("m2", instagram, "instagram", "out", "message", "sent", 517860, told.answeredBy, false,
                    told.answer) +
        "," +
        messageJSON("m3", "t-call-1", "text", "event", "call", "received", 345600, "null", true, told.call) +
        "," +
        messageJSON("m4", text, "text", "in", "message", "received", opened.secondsAgo, "null", false,
                    opened.preview);
    const std::string json =
        R"({"key":")" + opened.key + R"(","name":")" + opened.name + R"(","customerId":")" + customer +
        R"(","channels":["text","instagram"],)"
        R"("threadIds":[")" +
        text + R"(",")" + instagram + R"("],"replyThreadId":")" + text +
        R"(",)"
        R"("state":{"status":"open","place":"inbox","starred":false,"snoozedUntil":null,"unread":false,)"
        R"("needsReply":true,"assignedTo":null},)"
        R"("targets":[{"threadId":")" +
        text +
        R"(","channel":"text","to":"+1 416 555 0142","from":"+1 416 555 0100",)"
        R"("public":false,"blocked":null,"quietHours":null},)"
        R"({"threadId":")" +
        instagram + R"(","channel":"instagram","to":")" + told.instagram +
        R"(","from":null,)"
        R"("public":false,"blocked":null,"quietHours":null}],)"
        R"("messages":[)" +
        messages +
        R"(],"more":false,)"
        R"("draft":{"id":"d-)" +
        opened.key + R"(","threadId":")" + text + R"(","body":")" + told.draft +
        R"(","tandro":true,"editor":null,"held":false,)"
        R"("answersMessageId":"m4"},)"
        R"("about":{"customerId":")" +
        customer + R"(","name":")" + opened.name + R"(","regular":true,"visits":)" +
        std::to_string(told.visits) +
        R"(,)"
        R"("spent":{"amount":)" +
        std::to_string(told.spent) +
        R"(,"currency":"CAD"},"lastVisit":"2026-11-14T18:00:00.000Z",)"
        R"("reach":[{"channel":"text","address":"+1 416 555 0142"},)"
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
