/*
 * Builds the service's JSON answers from small structs with defaults and supplies the fixture that
 * runs the inbox models on a pinned clock. A test names just the fields it cares about, turns the
 * struct into text with the matching function and queues that as an answer, so the real decoding
 * runs as well. Values are pasted in without escaping, and several fields hold raw JSON rather
 * than plain text, so a string there needs its own quotes. Ids and cursors are fixed or derived
 * from the key, which lets tests predict paths and queries.
 */
#pragma once

#include "TandroApp/inbox/inbox_compose.hpp"
#include "TandroApp/inbox/inbox_model.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The inbox's answers as the service writes them, and the inbox model on the feature fixture.
namespace tandro::inbox_test {

using namespace feature_test;

/// A moment written as the service writes it.
inline WallTime at(const std::string& iso) {
    // The result is dereferenced without a check, so iso must be a full moment that readTime can
    // read; a date alone is not enough.
    return *ConversationModel::readTime(iso);
}

/// One list row as the service writes it; what a test leaves out keeps a plain value.
struct Row {
    // Has no default because the other ids come from it: key "a" gives thread "t-a" and, with a
    // draft, draft "d-a".
    std::string key;
    std::string section = "reply";
    bool unread = false;
    std::string draftBy{}; // "", "tandro" or "person"
    std::string status = "open";
    bool isPublic = false;
    std::string name = "Ann Lee";
    std::optional<std::string> subject{};
    // The order's number; its id is the same in every row.
    std::optional<std::string> order{};
    bool starred = false;
    bool assignedToMe = false;
    std::string lastAt = "2026-12-08T14:00:00.000Z";
    std::string channel = "email";
    std::string preview = "Hello there";
};

// Adds the quotes itself. An empty string becomes a quoted empty string, and only a missing value
// becomes null.
inline std::string orNull(const std::optional<std::string>& text) {
    return text ? "\"" + *text + "\"" : "null";
}

// A change meant for this row has to name the thread with its prefix, "t-a" for key "a".
// needsReply, place and snoozedUntil are fixed, so a test that needs other values cannot get them
// through Row.
inline std::string rowJSON(const Row& r) {
    return R"({"key":")" + r.key + R"(","threadId":"t-)" + r.key + R"(","threadIds":["t-)" + r.key +
           R"("],"customerId":null,"name":")" + r.name + R"(","channel":")" + r.channel +
           R"(","channels":[")" + r.channel + R"("],"lastAt":")" + r.lastAt + R"(","preview":")" + r.preview +
           R"(","subject":)" + orNull(r.subject) + R"(,"unread":)" + (r.unread ? "true" : "false") +
           R"(,"needsReply":true,"draft":)" +
           (r.draftBy.empty() ? std::string("null")
                              : R"({"id":"d-)" + r.key + R"(","by":")" + r.draftBy + "\"}") +
           R"(,"status":")" + r.status + R"(","place":"inbox","starred":)" + (r.starred ? "true" : "false") +
           R"(,"snoozedUntil":null,"assignedTo":null,"assignedToMe":)" + (r.assignedToMe ? "true" : "false") +
           R"(,"order":)" + (r.order ? R"({"id":"o1","number":")" + *r.order + "\"}" : std::string("null")) +
           R"(,"isPublic":)" + (r.isPublic ? "true" : "false") + R"(,"section":")" + r.section + R"("})";
}

/// A list page; `next` is the JSON of `nextCursor`.
inline std::string listJSON(const std::vector<Row>& rows, const std::string& next = "null",
                            const std::string& cursor = "c1", int reply = 3, bool canReply = true) {
    // The counts do not follow the rows: inbox says 9 however many are passed, and just the reply
    // count can be set. A next page has to be given with its quotes, since "null" must stay bare.
    std::string items;
    for (const auto& r : rows)
        items += (items.empty() ? "" : ",") + rowJSON(r);
    return R"({"items":[)" + items + R"(],"nextCursor":)" + next +
           R"(,"view":"inbox","source":"all","views":["inbox"],"counts":{"inbox":9,"reply":)" +
           std::to_string(reply) +
           R"(,"mine":2,"unassigned":0,"ok":0,"waiting":1,"snoozed":0,"starred":0,"sent":4,"done":5,"updates":0,)"
           R"("orders":0,"junk":0,"trash":0,"updatesDot":false},"can":{"reply":)" +
           (canReply ? "true" : "false") + R"(,"draft":true},"live":{"cursor":")" + cursor + R"("}})";
}

// Goes through a whole list answer and the decoder, so the row equals what the model would hold
// after a load.
inline InboxModel::Row item(const Row& r) {
    return json::decode<InboxListResponse>(listJSON({r})).items.at(0);
}

inline std::string changesJSON(const std::string& cursor, const std::vector<std::string>& threads = {},
                               bool reset = false) {
    std::string changes;
    for (const auto& t : threads)
        changes += std::string(changes.empty() ? "" : ",") + R"({"type":"message","threadId":")" + t +
                   R"(","messageId":null})";
    return R"({"cursor":")" + cursor + R"(","reset":)" + (reset ? "true" : "false") + R"(,"changes":[)" +
           changes + "]}";
}

// The state is the same whatever was asked: done, read and no longer needing a reply. That makes
// it visible whether a model uses the answer or its own guess.
inline const std::string actionAnswer =
    R"({"changed":1,"state":{"status":"done","place":"inbox","starred":false,"snoozedUntil":null,"unread":false,)"
    R"("needsReply":false,"assignedTo":null}})";

/// One message as the service writes it.
struct Message {
    std::string id;
    std::string at = "2026-12-08T14:00:00.000Z";
    std::string direction = "in";
    std::string kind = "message";
    std::string status = "received";
    std::string channel = "text";
    // Raw JSON, like rating, error and attachments below; a string or object goes in exactly as
    // written, while the other text fields get quotes added.
    std::string author = "null";
    bool byTandro = false;
    std::optional<std::string> sendAfter{};
    std::optional<std::string> subject{};
    std::string rating = "null";
    std::string error = "null";
    std::string attachments = "[]";
    std::string body = "Hi";
};

inline std::string messageJSON(const Message& m) {
    return R"({"id":")" + m.id + R"(","threadId":"t1","channel":")" + m.channel + R"(","direction":")" +
           m.direction + R"(","kind":")" + m.kind + R"(","body":")" + m.body + R"(","subject":)" +
           orNull(m.subject) + R"(,"status":")" + m.status + R"(","at":")" + m.at +
           R"(","sentAt":null,"sendAfter":)" + orNull(m.sendAfter) + R"(,"author":)" + m.author +
           R"(,"byTandro":)" + (m.byTandro ? "true" : "false") + R"(,"socialAuthor":null,"rating":)" +
           m.rating + R"(,"order":null,"attachments":)" + m.attachments + R"(,"error":)" + m.error +
           R"(,"seenBy":[]})";
}

/// One conversation as the service writes it.
struct Conversation {
    // The next three flags after unread are permissions and land under "can". draft says whether a
    // draft may be asked for; draftJSON is the draft itself.
    bool unread = false;
    bool reply = true;
    bool draft = true;
    bool autoDraft = false;
    std::string draftJSON = "null";
    // Raw JSON, as are draftJSON, threadIds, assignedTo and snoozedUntil. The default target is
    // thread "t1", so replies go there unless a test replaces the list.
    std::string targets =
        R"([{"threadId":"t1","channel":"text","to":"+1 416 555 0142","from":null,"public":false,"blocked":null,"quietHours":null}])";
    std::vector<Message> messages{};
    std::string threadIds = R"(["t1","t2"])";
    // The position from which the first poll after a load asks for changes.
    std::string cursor = "k1";
    std::string status = "open";
    std::string assignedTo = "null";
    std::string snoozedUntil = "null";
};

// editor is raw JSON, the other texts are quoted here. The result can serve as a conversation's
// draft or be wrapped as the answer to a draft request.
inline std::string draftJSON(const std::string& id = "d1", const std::string& body = "Sure, 3pm works.",
                             bool tandro = true, const std::string& editor = "null", bool held = false) {
    return R"({"id":")" + id + R"(","threadId":"t1","body":")" + body + R"(","tandro":)" +
           (tandro ? "true" : "false") + R"(,"editor":)" + editor + R"(,"held":)" +
           (held ? "true" : "false") + R"(,"answersMessageId":null})";
}

// replyThreadId is "t-reply" throughout, different from the default target and from both default
// thread ids, so a reply path tells which of them was chosen.
inline std::string conversationJSON(const Conversation& c) {
    std::string messages;
    for (const auto& m : c.messages)
        messages += (messages.empty() ? "" : ",") + messageJSON(m);
    return R"({"key":"k","name":"Priya Natarajan","customerId":"cu1","channels":["text"],"threadIds":)" +
           c.threadIds + R"(,"replyThreadId":"t-reply","state":{"status":")" + c.status +
           R"(","place":"inbox","starred":false,"snoozedUntil":)" + c.snoozedUntil + R"(,"unread":)" +
           (c.unread ? "true" : "false") + R"(,"needsReply":true,"assignedTo":)" + c.assignedTo +
           R"(},"targets":)" + c.targets + R"(,"messages":[)" + messages + R"(],"more":false,"draft":)" +
           c.draftJSON +
           R"(,"about":{"customerId":"cu1","name":null,"regular":false,"visits":0,"spent":{"amount":0,"currency":"CAD"},)"
           R"("lastVisit":null,"reach":[],"orders":[],"openOrder":null,"reviewsWaiting":[]},"can":{"reply":)" +
           (c.reply ? "true" : "false") + R"(,"draft":)" + (c.draft ? "true" : "false") + R"(,"autoDraft":)" +
           (c.autoDraft ? "true" : "false") + R"(},"live":{"cursor":")" + c.cursor + R"("}})";
}

// The default message is "Sent." whatever the outcome, so a test that looks at the note should
// pass its own. guard is raw JSON.
inline std::string replyAnswer(const std::string& outcome, const std::string& message = "Sent.",
                               const std::string& guard = "null") {
    return R"({"outcome":")" + outcome + R"(","messageId":null,"sendAfter":null,"message":")" + message +
           R"(","guard":)" + guard + "}";
}

/// The inbox's part of the feature fixture: the list model of business "org-1" on Tuesday 2026-12-08 10:00
/// in New York.
struct Fixture : FeatureFixture {
    // 15:00 UTC is 10:00 in New York in December. The inbox member is built before this body runs,
    // which does no harm because its clock reads now at each call and not when it is made.
    Fixture() { now = at("2026-12-08T15:00:00Z"); }
    // Uses client from the base class, which is complete before this member is initialised.
    std::shared_ptr<InboxModel> inbox = made(std::string("org-1"));

    // Also serves tests that need another business or none. The clock refers back to this fixture,
    // so the model must not ask for the time once the fixture is gone.
    std::shared_ptr<InboxModel> made(std::optional<std::string> org) {
        auto m = std::make_shared<InboxModel>(client, std::move(org));
        m->zone = TimeZone("America/New_York");
        m->locale = text::Locale("en_US");
        m->clock = [this] { return now; };
        return m;
    }
    // In the order of the model's rows, so a comparison checks sorting as well as content.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& r : inbox->rows.peek())
            out.push_back(r.key);
        return out;
    }
    /// Loads the given page into the inbox as a full load would.
    void loaded(const std::vector<Row>& rows, const std::string& next = "null") {
        // The answer must be queued before the load runs, because the request takes it from the
        // queue.
        transport->enqueue(Step::json(200, listJSON(rows, next)));
        run(inbox->load(false));
    }
};

/// A fixture of its own for one case of a table.
template <class F> struct Fresh final : F {
    void TestBody() override {}
};

} // namespace tandro::inbox_test
