#include "TandroApp/inbox/inbox_model.hpp"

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

// The demo's second conversation is the one the demo opens: its latest message is the list's preview.
constexpr const char* latestQuestion = "Hi! Could I move Saturday's fitting to 3pm? Same dress, just later.";

std::vector<DemoItem> demoItems() {
    return {
        {"aa", "Jonah Reyes", "chat", 60, "", "Do you have the blue bike helmet in a small?", true, true,
         false, "open", false, "reply"},
        {"bb", "Priya Natarajan", "text", 3840, "", latestQuestion, false, true, true, "open", false,
         "reply"},
        {"cc", "Marcus Lee", "email", 5580, "Invoice 1042",
         "Thanks for the invoice. Is the deposit already taken off?", false, true, true, "open", false,
         "reply"},
        {"dd", "Sofia Marin", "instagram", 6600, "", "Love the new window display! Are you open Sunday?",
         false, true, true, "open", false, "reply"},
        {"ee", "Daniel Okafor", "email", 8700, "Group booking",
         "We are eight people for the 21st. Is that possible?", false, true, false, "open", false, "reply"},
        {"ff", "Hannah Schmidt", "google", 90000, "",
         "\u2605\u2605\u2605\u2605\u2605 \u201cWarm welcome and a perfect fit. Will be back!\u201d", false,
         true, true, "open", true, "reply"},
        {"gg", "Leo Martins", "text", 172800, "", "Perfect, see you then.", false, false, false, "open",
         false, "rest"},
        {"hh", "Amara Nwosu", "email", 259200, "Your quote",
         "I'll check with my partner and come back to you.", false, false, false, "waiting", false, "rest"},
    };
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

std::optional<InboxListResponse> InboxDemo::list() {
    std::string items;
    for (const auto& item : demoItems())
        items += (items.empty() ? "" : ",") + itemJSON(item);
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

std::optional<InboxConversationResponse> InboxDemo::conversation(const std::string&) {
    const std::string text = "t-bb";
    const std::string instagram = "t-bb-ig";
    const std::string messages =
        messageJSON("m1", instagram, "instagram", "in", "message", "received", 518400, "null", false,
                    "Hello! Do you do alterations on dresses bought elsewhere?") +
        "," +
        messageJSON("m2", instagram, "instagram", "out", "message", "sent", 517860,
                    R"({"userId":"u-mia","name":"Mia"})", false,
                    "We do! Bring it in any weekday and we will pin it with you.") +
        "," +
        messageJSON("m3", "t-call-1", "text", "event", "call", "received", 345600, "null", true,
                    "tandro answered a 3 minute call. Priya booked a fitting for Saturday at 11am and asked "
                    "about hem "
                    "lengths.") +
        "," +
        messageJSON("m4", text, "text", "in", "message", "received", 3840, "null", false, latestQuestion);
    const std::string json =
        R"({"key":"bb","name":"Priya Natarajan","customerId":"cus-priya","channels":["text","instagram"],)"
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
        instagram +
        R"(","channel":"instagram","to":"@priya.makes","from":null,)"
        R"("public":false,"blocked":null,"quietHours":null}],)"
        R"("messages":[)" +
        messages +
        R"(],"more":false,)"
        R"("draft":{"id":"d-bb","threadId":")" +
        text +
        R"(","body":"Hi Priya! 3pm on Saturday works. I have moved )"
        R"(your fitting from 11am to 3pm, same dress. See you then!","tandro":true,"editor":null,"held":false,)"
        R"("answersMessageId":"m4"},)"
        R"("about":{"customerId":"cus-priya","name":"Priya Natarajan","regular":true,"visits":6,)"
        R"("spent":{"amount":41200,"currency":"CAD"},"lastVisit":"2026-11-14T18:00:00.000Z",)"
        R"("reach":[{"channel":"text","address":"+1 416 555 0142"},)"
        R"({"channel":"email","address":"priya.natarajan@example.com"},)"
        R"({"channel":"instagram","address":"@priya.makes"}],"orders":[],"openOrder":null,"reviewsWaiting":[]},)"
        R"("can":{"reply":true,"draft":true,"autoDraft":false},"live":{"cursor":"demo"}})";
    try {
        return json::decode<InboxConversationResponse>(json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tandro
