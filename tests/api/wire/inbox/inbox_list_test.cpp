/*
 * Checks how the inbox list page, its query and the change feed are read from JSON and written
 * back. The page() helper wraps row texts in a complete list answer around kCounts, so a case
 * states just the part it varies, and several error cases cut or replace a piece of that text. The
 * list table covers text in and text out; the test after it covers decoded values, unknown words,
 * equality and query items; the last one covers the change feed.
 */
#include "api/wire/inbox/inbox_changes.hpp"
#include "api/wire/inbox/inbox_list.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// Cases below look for "sent":4 and "updatesDot":true in this text and replace 8 and 17
// characters. Changing either value means changing those cases too: std::string::replace throws
// std::out_of_range when find has returned npos.
constexpr std::string_view kCounts =
    R"({"inbox":9,"reply":3,"mine":1,"unassigned":2,"ok":0,"waiting":1,"snoozed":0,"starred":2,"sent":4,)"
    R"("done":10,"updates":5,"orders":1,"junk":0,"trash":0,"updatesDot":true})";

// The rest argument lands between the items and the counts and must end with a comma, because
// "counts" follows it directly. Cases that lack can or live write out the whole text themselves,
// since this helper adds both.
std::string page(std::string_view items,
                 std::string_view rest = R"("nextCursor":null,"view":"inbox",)"
                                         R"("source":"all","views":["inbox","reply"],)") {
    return listOf("items", items,
                  "," + std::string(rest) + R"("counts":)" + std::string(kCounts) +
                      R"(,"can":{"reply":true,"draft":false},"live":{"cursor":"c9"})");
}

// Gives a value to each member that kBareRow leaves out, so nothing is added on writing. Its
// channels include sms, which a later check needs to be an unknown word.
constexpr std::string_view kRow =
    R"({"key":"k1","threadId":"t1","threadIds":["t1","t2"],"customerId":"c1","name":"Bea","channel":"email",)"
    R"("channels":["email","sms"],"lastAt":"2026-03-01T09:00:00.000Z","preview":"Hi","subject":"Order",)"
    R"("unread":true,"needsReply":true,"draft":{"id":"d1","by":"tandro"},"status":"waiting","place":"inbox",)"
    R"("starred":false,"snoozedUntil":"s","assignedTo":"u1","assignedToMe":true,"order":{"id":"o1",)"
    R"("number":"1042"},"isPublic":false,"section":"reply"})";
// Leaves out six optional members and has two empty arrays. It has no draft of its own, which lets
// one case insert a draft right after the opening brace without creating a duplicate member.
constexpr std::string_view kBareRow =
    R"({"key":"k2","threadId":"t3","threadIds":[],"name":"Cal","channel":"fax","channels":[],"lastAt":"l",)"
    R"("preview":"p","unread":false,"needsReply":false,"status":"open","place":"inbox","starred":true,)"
    R"("assignedToMe":false,"isPublic":true,"section":"later"})";
// The six members left out of kBareRow appear here as null: customerId, subject, draft,
// snoozedUntil, assignedTo and order. The empty threadIds and channels stay empty arrays and do
// not become null.
constexpr std::string_view kBareRowOut =
    R"({"key":"k2","threadId":"t3","threadIds":[],"customerId":null,"name":"Cal","channel":"fax","channels":[],)"
    R"("lastAt":"l","preview":"p","subject":null,"unread":false,"needsReply":false,"draft":null,"status":"open",)"
    R"("place":"inbox","starred":true,"snoozedUntil":null,"assignedTo":null,"assignedToMe":false,"order":null,)"
    R"("isPublic":true,"section":"later"})";

TEST(InboxListWire, Fixtures) {
    // Rows with a missing member are cut from kBareRow together with the trailing comma, so the
    // rest stays valid JSON: "isPublic":true, has 16 characters and "unread":false, has 15. Errors
    // inside a row carry its index, as in items[0].unread. One problem is reported at a time: with
    // counts holding just inbox, the error names counts.reply although can and live are absent
    // too.
    check({
        same<InboxListResponse>(page(kRow)),
        same<InboxListResponse>(
            page("", R"("nextCursor":"n2","view":"drafts","source":"whatsapp","views":["all"],)")),
        // Absent optionals of the page and its rows are written as null.
        reads<InboxListResponse>(
            page(kBareRow, R"("view":"inbox","source":"all","views":["inbox","reply"],)"), page(kBareRowOut)),
        reads<InboxListResponse>(page("", R"("view":"inbox","views":[],)"), "error: source: missing"),
        reads<InboxListResponse>(page("", R"("source":"all","views":[],)"), "error: view: missing"),
        reads<InboxListResponse>(page("", R"("view":"inbox","source":"all",)"), "error: views: missing"),
        reads<InboxListResponse>(R"({"items":null})", "error: items: expected array"),
        reads<InboxListResponse>(
            std::string(R"({"items":[],"view":"inbox","source":"all","views":[],"counts":)") +
                std::string(kCounts) + R"(,"can":{"reply":true,"draft":true}})",
            "error: live: missing"),
        reads<InboxListResponse>(
            std::string(R"({"items":[],"view":"inbox","source":"all","views":[],"counts":)") +
                std::string(kCounts) + R"(,"live":{"cursor":"c"}})",
            "error: can: missing"),
        reads<InboxListResponse>(
            page(std::string(kBareRow).replace(std::string(kBareRow).find(R"("isPublic":true,)"), 16, "")),
            "error: items[0].isPublic: missing"),
        reads<InboxListResponse>(
            page(std::string(kBareRow).replace(std::string(kBareRow).find(R"("unread":false,)"), 15, "")),
            "error: items[0].unread: missing"),
        reads<InboxListResponse>(
            std::string(R"({"items":[],"view":"inbox","source":"all","views":[],"counts":{"inbox":1}})"),
            "error: counts.reply: missing"),
        reads<InboxListResponse>(
            page("").replace(page("").find(R"("updatesDot":true)"), 17, R"("updatesDot":1)"),
            "error: counts.updatesDot: expected bool"),
        reads<InboxListResponse>(page("").replace(page("").find(R"("sent":4)"), 8, R"("sent":"4")"),
                                 "error: counts.sent: expected integer"),
        reads<InboxListResponse>(page(std::string(kBareRow).replace(1, 0, R"("draft":{"id":"d"},)")),
                                 "error: items[0].draft.by: missing"),

        same<InboxListQuery>("{}"),
        same<InboxListQuery>(R"({"view":"reply","source":"email","q":"rye","cursor":"n2","limit":50})"),
        same<InboxListQuery>(R"({"view":"later","source":"fax"})"),
        reads<InboxListQuery>(R"({"limit":1.5})", "error: limit: expected integer"),
    });
}

TEST(InboxListWire, OpenStringsQueryAndEquality) {
    const auto full = read<InboxListResponse>(page(kRow));
    // This refers into full, so full has to stay alive and unchanged while row is used; the edit
    // further down is made on a copy.
    const auto& row = full.items[0];
    EXPECT_EQ(row.channel, InboxListResponse::Item::Channel::email);
    // The second channel is sms. A word outside the known set is kept as text instead of being
    // refused, which is why the table can expect it back unchanged.
    EXPECT_FALSE(row.channels[1].isKnown());
    EXPECT_EQ(row.draft->by, InboxListResponse::Item::Draft::By::tandro);
    EXPECT_EQ(row.section, InboxListResponse::Item::Section::reply);
    EXPECT_TRUE(full.counts.updatesDot);
    // The page's views do not know "all" and "drafts"; the query's do.
    const auto drafts =
        read<InboxListResponse>(page("", R"("view":"drafts","source":"all","views":["all"],)"));
    EXPECT_FALSE(drafts.view.isKnown());
    EXPECT_FALSE(drafts.views[0].isKnown());
    EXPECT_TRUE(InboxListQuery::View(std::string("drafts")).isKnown());
    // The two sets differ by two, 16 against 14, in line with the words all and drafts above.
    // Adding a view to either set changes its count here.
    EXPECT_EQ(InboxListQuery::View::known.size(), 16U);
    EXPECT_EQ(InboxListResponse::View::known.size(), 14U);

    // Reading the written text must give an equal value. For kBareRow this also shows that null
    // and absent read alike, since the input lacks six members that the written text holds as
    // null.
    for (const std::string& input : {page(kRow), page(kBareRow)}) {
        const auto value = read<InboxListResponse>(input);
        EXPECT_EQ(read<InboxListResponse>(json::encode(value)), value) << input;
    }
    // One changed key in one row is enough to make two pages unequal, so equality has to reach
    // into the items.
    auto rekeyed = full;
    rekeyed.items[0].key = "k9";
    EXPECT_NE(rekeyed, full);

    using Query = InboxListQuery;
    // The items are expected by name, limit, then source, then view, although the value sets view
    // first. Empty members give no item, and the number 50 becomes text.
    EXPECT_EQ(
        json::queryItems(Query{
            .view = Query::View::reply, .source = Query::Source::all, .q = {}, .cursor = {}, .limit = 50}),
        (json::QueryItems{{"limit", "50"}, {"source", "all"}, {"view", "reply"}}));
    EXPECT_EQ(json::queryItems(Query{.view = {}, .source = {}, .q = {}, .cursor = {}, .limit = 1}),
              (json::QueryItems{{"limit", "1"}}));
    // With nothing set there are no items at all, rather than items with empty values.
    EXPECT_TRUE(json::queryItems(Query{}).empty());
}

TEST(InboxChangesWire, Fixtures) {
    // In a change, type and threadId are required and messageId is optional, coming back as null.
    // Errors carry the index of the change. The query is stricter than the list query: without a
    // cursor it is refused.
    check({
        same<InboxChangesResponse>(R"({"cursor":"c2","reset":false,"changes":[]})"),
        same<InboxChangesResponse>(
            R"({"cursor":"c2","reset":true,"changes":[{"type":"message","threadId":"t1",)"
            R"("messageId":"m1"},{"type":"typing","threadId":"t2","messageId":null}]})"),
        reads<InboxChangesResponse>(
            R"({"cursor":"c","reset":false,"changes":[{"type":"read","threadId":"t"}]})",
            R"({"cursor":"c","reset":false,"changes":[{"type":"read","threadId":"t",)"
            R"("messageId":null}]})"),
        reads<InboxChangesResponse>(R"({"cursor":"c","changes":[]})", "error: reset: missing"),
        reads<InboxChangesResponse>(R"({"cursor":"c","reset":false,"changes":[{"threadId":"t"}]})",
                                    "error: changes[0].type: missing"),
        reads<InboxChangesResponse>(R"({"cursor":"c","reset":false,"changes":[{"type":"read"}]})",
                                    "error: changes[0].threadId: missing"),
        same<InboxChangesQuery>(R"({"cursor":"c9"})"),
        reads<InboxChangesQuery>("{}", "error: cursor: missing"),
    });
    // The word typing has no constant and draft has one. Both are accepted in the same answer, so
    // a new kind of change does not make the whole feed unreadable.
    const auto answer = read<InboxChangesResponse>(
        R"({"cursor":"c","reset":false,"changes":[{"type":"typing","threadId":"t"},{"type":"draft","threadId":"t"}]})");
    EXPECT_FALSE(answer.changes[0].type.isKnown());
    EXPECT_EQ(answer.changes[1].type, InboxChangesResponse::Change::TypeValue::draft);
    EXPECT_EQ(json::queryItems(InboxChangesQuery{.cursor = "c9"}), (json::QueryItems{{"cursor", "c9"}}));
}

} // namespace
} // namespace tandro
