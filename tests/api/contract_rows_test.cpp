/*
 * Checks the contract's table of endpoint rows as data, without sending anything. The same facts
 * are tested from several directions: totals over the whole table, the position of each group,
 * rules that every row must keep, sets of names for the rarer flags, and a few rows spelled out in
 * full. These views overlap on purpose of coverage, so adding, moving or changing a row usually
 * means updating several tests together. The helpers count and namesWhere run a predicate over the
 * joined table, while the group tests walk the spans in rows.
 */
#include "api/contract/contract_rows.hpp"
#include "api/contract/row_rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {
namespace {

using Method = EndpointInfo::Method;
using Auth = EndpointInfo::Auth;

// Runs over the joined table, so a row counts once whichever group it belongs to.
long count(const std::function<bool(const ContractRow&)>& pred) {
    return std::count_if(contractRows.begin(), contractRows.end(), pred);
}

// Being a set, the result hides a name that occurs twice; NamesAndTypeNamesFollowTheRules is what
// rules that out. The views refer to the names in the table and copy nothing.
std::set<std::string_view> namesWhere(const std::function<bool(const ContractRow&)>& pred) {
    std::set<std::string_view> names;
    for (const ContractRow& row : contractRows) {
        if (pred(row)) {
            names.insert(row.info.name);
        }
    }
    return names;
}

TEST(ContractRows, CountsOfTheTable) {
    struct Case {
        const char* what;
        std::function<bool(const ContractRow&)> pred;
        long expected;
    };
    // Several figures must add up to the 286 rows: body, query and neither (149 + 42 + 95), the
    // five auth kinds (239 + 28 + 11 + 6 + 2), the methods (125 + 116 + 26 + 19 + 0) and the
    // statuses (259 + 25 + 2). A new row therefore changes the total and one figure in each of
    // these families.
    const std::vector<Case> cases = {
        {"body", [](const ContractRow& r) { return !r.body.empty(); }, 149},
        {"query", [](const ContractRow& r) { return !r.query.empty(); }, 42},
        {"neither", [](const ContractRow& r) { return r.body.empty() && r.query.empty(); }, 95},
        {"body and query", [](const ContractRow& r) { return !r.body.empty() && !r.query.empty(); }, 0},
        {"response", [](const ContractRow& r) { return !r.response.empty(); }, 281},
        {"download", [](const ContractRow& r) { return r.info.download; }, 5},
        {"stream", [](const ContractRow& r) { return r.info.stream; }, 4},
        {"upload", [](const ContractRow& r) { return r.info.upload; }, 2},
        {"session", [](const ContractRow& r) { return r.info.auth == Auth::session; }, 239},
        {"sessionOrRegister", [](const ContractRow& r) { return r.info.auth == Auth::sessionOrRegister; },
         28},
        {"public", [](const ContractRow& r) { return r.info.auth == Auth::public_; }, 11},
        {"device", [](const ContractRow& r) { return r.info.auth == Auth::device; }, 6},
        {"sessionOrDevice", [](const ContractRow& r) { return r.info.auth == Auth::sessionOrDevice; }, 2},
        {"POST", [](const ContractRow& r) { return r.info.method == Method::post; }, 125},
        {"GET", [](const ContractRow& r) { return r.info.method == Method::get; }, 116},
        {"PUT", [](const ContractRow& r) { return r.info.method == Method::put; }, 26},
        {"DELETE", [](const ContractRow& r) { return r.info.method == Method::delete_; }, 19},
        {"PATCH", [](const ContractRow& r) { return r.info.method == Method::patch; }, 0},
        {"200", [](const ContractRow& r) { return r.info.status == 200; }, 259},
        {"201", [](const ContractRow& r) { return r.info.status == 201; }, 25},
        {"202", [](const ContractRow& r) { return r.info.status == 202; }, 2},
        {"idempotent", [](const ContractRow& r) { return r.info.idempotent; }, 102},
        {"org", [](const ContractRow& r) { return r.info.org; }, 232},
        {"not live", [](const ContractRow& r) { return !r.info.live; }, 2},
    };
    EXPECT_EQ(contractRows.size(), 286U);
    for (const Case& c : cases) {
        EXPECT_EQ(count(c.pred), c.expected) << c.what;
    }
}

TEST(ContractRows, GroupsStandInContractOrder) {
    // Both positions count from one and are inclusive, so the group from 43 to 56 has 56 - 43 + 1
    // = 14 rows.
    struct Group {
        std::span<const ContractRow> rows;
        std::size_t first;
        std::size_t last;
    };
    // Each range starts right after the one before it ends, from 1 to 286, so the groups cover the
    // table without gap or overlap.
    const std::vector<Group> groups = {
        {rows::signIn, 1, 42},
        {rows::shopRegister, 43, 56},
        {rows::ordersAndInvoices, 57, 89},
        {rows::payments, 90, 121},
        {rows::assistant, 122, 151},
        {rows::marketing, 152, 192},
        {rows::bookingsAndProducts, 193, 224},
        {rows::inboxAndPhone, 225, 241},
        {rows::settingsAndTeam, 242, 259},
        {rows::studio, 260, 286},
    };
    for (const Group& g : groups) {
        // Must stop on a mismatch: front() and back() below are undefined on an empty span.
        ASSERT_EQ(g.rows.size(), g.last - g.first + 1) << "group from row " << g.first;
        // The position less one is the index. Only the two ends of a group are compared; the size
        // check ties them to the right distance.
        EXPECT_EQ(g.rows.front(), contractRows[g.first - 1]);
        EXPECT_EQ(g.rows.back(), contractRows[g.last - 1]);
    }
    EXPECT_EQ(contractRows.front().info.name, "sendCode");
    EXPECT_EQ(contractRows.back().info.name, "studioEdits");
}

TEST(ContractRows, NamesAndTypeNamesFollowTheRules) {
    std::set<std::string_view> names;
    std::set<std::string_view> typeNames;
    // Counts each non-empty type name, repeats included, while the set keeps distinct ones. The
    // two agree only if no name is shared.
    std::size_t typeCount = 0;
    for (const ContractRow& row : contractRows) {
        const EndpointInfo& info = row.info;
        // insert reports false in second when the name was already there, which makes this the
        // check for unique names.
        EXPECT_TRUE(names.insert(info.name).second) << "repeated name " << info.name;
        EXPECT_TRUE(rows::pathParametersMatchPath(info)) << info.name;
        EXPECT_TRUE(rows::typeNamesFollowName(row)) << info.name;
        // The client tests append the path to a base ending in a slash, so a leading one here
        // would double it.
        EXPECT_FALSE(info.path.starts_with('/')) << info.name;
        // Equality of two flags, so it holds both ways: a download row names no response type, and
        // a row that is not a download must name one.
        EXPECT_EQ(row.response.empty(), info.download) << info.name;
        EXPECT_TRUE(row.body.empty() || row.query.empty()) << info.name;
        for (std::string_view type : {row.body, row.query, row.response}) {
            if (!type.empty()) {
                ++typeCount;
                // The set is shared by bodies, queries and responses, so a type may serve one row
                // in one role only.
                EXPECT_TRUE(typeNames.insert(type).second) << "shared wire type " << type;
            }
        }
    }
    // The sum of the counts tested above: 149 bodies, 42 queries and 281 responses.
    EXPECT_EQ(typeCount, 472U);
    EXPECT_EQ(typeNames.size(), 472U);
}

TEST(ContractRows, RulesRefuseWhatBreaksThem) {
    // A valid row is the starting point, and altered copies of it show that the rule can refuse as
    // well as accept.
    const ContractRow good = contractRow("refundInPersonFinish");
    ASSERT_TRUE(rows::pathParametersMatchPath(good.info));

    ContractRow swapped = good;
    // The right names in the wrong order are refused, so order matters. The next two cases are a
    // list one short and a list one too long.
    swapped.info.pathParameters = {"refundId", "orderId"};
    EXPECT_FALSE(rows::pathParametersMatchPath(swapped.info));
    swapped.info.pathParameters = {"orderId"};
    EXPECT_FALSE(rows::pathParametersMatchPath(swapped.info));
    swapped.info.pathParameters = {"orderId", "refundId", "extra"};
    EXPECT_FALSE(rows::pathParametersMatchPath(swapped.info));

    // The type name is the endpoint's name with its first letter raised, plus the suffix: sendCode
    // gives SendCodeBody. The refusals below cover a small first letter, an endpoint name that
    // starts with a capital, another suffix and an extra letter before the suffix.
    EXPECT_TRUE(rows::isTypeNameOf("sendCode", "SendCodeBody", "Body"));
    EXPECT_FALSE(rows::isTypeNameOf("sendCode", "sendCodeBody", "Body"));
    EXPECT_FALSE(rows::isTypeNameOf("SendCode", "SendCodeBody", "Body"));
    EXPECT_FALSE(rows::isTypeNameOf("sendCode", "SendCodeQuery", "Body"));
    EXPECT_FALSE(rows::isTypeNameOf("sendCode", "SendCodesBody", "Body"));

    ContractRow stream = contractRow("assistantAskStream");
    ASSERT_TRUE(rows::typeNamesFollowName(stream));
    // On this stream row the Response ending is refused; mapRankCheck, another stream row, has
    // MapRankCheckEvent as its response.
    stream.response = "AssistantAskStreamResponse";
    EXPECT_FALSE(rows::typeNamesFollowName(stream));
}

// The rows named in the prose around the tables, checked against the table rows: a second reading of the
// transcription.
TEST(ContractRows, TellingRowsAgreeWithTheTable) {
    // Turns each list into a set, so the names may be written in any order.
    const auto names = [](std::initializer_list<std::string_view> list) {
        return std::set<std::string_view>(list);
    };

    // Whole sets are compared, so an unexpected 201 row fails just as a missing one does.
    EXPECT_EQ(namesWhere([](const ContractRow& r) { return r.info.status == 201; }),
              names({"deviceLinkStart",
                     "meReminderAdd",
                     "meNoteAdd",
                     "meEventAdd",
                     "registerPair",
                     "customerCreate",
                     "requestPayment",
                     "invoiceCreate",
                     "invoiceCancel",
                     "creditNoteCreate",
                     "recordPayment",
                     "createSale",
                     "drawerCount",
                     "competitorAdd",
                     "marketingSocialPostNew",
                     "marketingEmailCampaignNew",
                     "bookingTimeOff",
                     "bookingCreate",
                     "bookingTypeCreate",
                     "eventCreate",
                     "productCreate",
                     "productCategoryCreate",
                     "discountCreate",
                     "teamInvite",
                     "studioStart"}));
    EXPECT_EQ(namesWhere([](const ContractRow& r) { return r.info.status == 202; }),
              names({"diagnostics", "studioSend"}));
    EXPECT_EQ(namesWhere([](const ContractRow& r) { return !r.info.live; }),
              names({"bookingApprove", "bookingDecline"}));
    // The same five rows are the ones without a response type, by the rule checked in
    // NamesAndTypeNamesFollowTheRules.
    EXPECT_EQ(
        namesWhere([](const ContractRow& r) { return r.info.download; }),
        names({"customerExport", "orderLabelFile", "assistantAttachment", "studioShot", "studioMediaFile"}));
    EXPECT_EQ(namesWhere([](const ContractRow& r) { return r.info.stream; }),
              names({"assistantAskStream", "assistantStream", "mapRankCheck", "studioEvents"}));
    EXPECT_EQ(namesWhere([](const ContractRow& r) { return r.info.upload; }),
              names({"assistantAttachmentUpload", "studioUpload"}));
    EXPECT_EQ(
        namesWhere([](const ContractRow& r) { return r.info.auth == Auth::public_; }),
        names({"sendCode", "verifyCode", "passkeyOptions", "passkeyVerify", "socialProviders", "socialNonce",
               "googleSignIn", "appleSignIn", "deviceLinkStart", "deviceLinkPoll", "registerPair"}));
    EXPECT_EQ(namesWhere([](const ContractRow& r) { return r.info.auth == Auth::device; }),
              names({"registerContext", "registerPeople", "registerUnlock", "registerLock", "registerApprove",
                     "registerPin"}));
    EXPECT_EQ(namesWhere([](const ContractRow& r) { return r.info.auth == Auth::sessionOrDevice; }),
              names({"diagnostics", "registerSettings"}));

    // Register credentials: two register rows, the eight till and order rows, and the eighteen rows from
    // the card terminal to the cash drawer.
    std::set<std::string_view> register_ = {"registerRemove", "registerSettingsSave"};
    // Positions count from one, as in the group ranges: 57 to 64 are the first eight rows of
    // ordersAndInvoices.
    for (std::size_t n = 57; n <= 64; ++n) {
        register_.insert(contractRows[n - 1].info.name);
    }
    // The first eighteen rows of payments. With the two named rows and the eight before, that
    // makes the 28 of the count test.
    for (std::size_t n = 90; n <= 107; ++n) {
        register_.insert(contractRows[n - 1].info.name);
    }
    // Pins both ends of the two ranges by name. If a row is inserted further up, these lines show
    // the shift directly, where the set comparison would only list names that differ.
    EXPECT_EQ(contractRows[56].info.name, "catalog");
    EXPECT_EQ(contractRows[63].info.name, "textReceipt");
    EXPECT_EQ(contractRows[89].info.name, "connectionToken");
    EXPECT_EQ(contractRows[106].info.name, "drawerCount");
    EXPECT_EQ(namesWhere([](const ContractRow& r) { return r.info.auth == Auth::sessionOrRegister; }),
              register_);

    // Without the business header: the whole first group, the register's own and the account rows, and the
    // three personal rows of the later groups.
    std::set<std::string_view> noOrg = {"registerPair",   "registerPeople",  "registerUnlock",
                                        "registerLock",   "registerApprove", "registerPin",
                                        "deletionStatus", "requestDeletion", "cancelDeletion",
                                        "meMemory",       "meMemoryForget",  "studioMe"};
    // The 42 rows of the group join the 12 named above, giving 54, which is what remains of 286
    // after the 232 rows with org.
    for (const ContractRow& row : rows::signIn) {
        noOrg.insert(row.info.name);
    }
    EXPECT_EQ(namesWhere([](const ContractRow& r) { return !r.info.org; }), noOrg);
}

// Goes by the method alone, so DELETE counts as a write as well as POST and PUT.
bool isWrite(const EndpointInfo& info) {
    return info.method != Method::get;
}

// Which rows carry an idempotency key, group by group as the prose says it.
TEST(ContractRows, IdempotentRowsAgreeWithTheTable) {
    const auto in = [](std::string_view name, std::initializer_list<std::string_view> list) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    // The predicate has to be true for the rows of its group that carry a key and false for the
    // others; a row it forgets is a failure too.
    struct Group {
        std::span<const ContractRow> rows;
        std::function<bool(const EndpointInfo&)> idempotent;
    };
    // A group is described by method where that fits, with exceptions by name, and by a plain list
    // of names otherwise. A new row in a method-based group is thus expected to follow the rule
    // unless it is named.
    const std::vector<Group> groups = {
        {rows::signIn,
         [&](const EndpointInfo& i) {
             return in(i.name, {"pushToken", "meReminderAdd", "meNoteAdd", "meEventAdd"});
         }},
        {rows::shopRegister, [](const EndpointInfo& i) { return i.name == "requestDeletion"; }},
        {rows::ordersAndInvoices,
         [&](const EndpointInfo& i) {
             // POST rows carry a key except the four named here, and invoiceUpdate is added by
             // name whatever its method is.
             return (i.method == Method::post && !in(i.name, {"refundInPersonFinish", "invoicePreview",
                                                              "creditPreview", "invoiceWebLink"})) ||
                    i.name == "invoiceUpdate";
         }},
        {rows::payments, [](const EndpointInfo& i) { return isWrite(i) && i.name != "connectionToken"; }},
        {rows::assistant,
         [](const EndpointInfo& i) { return i.method == Method::post || i.name == "customerNoteSave"; }},
        {rows::marketing,
         [&](const EndpointInfo& i) {
             return in(i.name, {"marketingReviewReply", "marketingReviewDraft", "marketingSocialPostNew",
                                "marketingSocialPostApprove", "marketingSocialPostEdit",
                                "marketingSocialPostDelete", "marketingEmailCampaignNew",
                                "marketingEmailCampaignSend", "marketingEmailCampaignCancel"});
         }},
        {rows::bookingsAndProducts,
         [](const EndpointInfo& i) {
             // PUT counts here as well as POST, while a DELETE would need naming, as
             // productPhotoRemove is.
             return i.method == Method::post || i.method == Method::put || i.name == "productPhotoRemove";
         }},
        {rows::inboxAndPhone,
         [](const EndpointInfo& i) { return i.method == Method::post && i.name != "phoneToken"; }},
        {rows::settingsAndTeam,
         [&](const EndpointInfo& i) {
             return in(i.name, {"teamInvite", "teamInviteResend"});
         }},
        {rows::studio, [](const EndpointInfo& i) { return isWrite(i) && i.name != "studioUpload"; }},
    };
    for (const Group& g : groups) {
        for (const ContractRow& row : g.rows) {
            // Compares for equality rather than checking one direction, so a key too many is
            // caught like a key too few.
            EXPECT_EQ(row.info.idempotent, g.idempotent(row.info)) << row.info.name;
        }
    }
}

TEST(ContractRows, ExamplesRowByRow) {
    // constexpr makes the compiler do the lookup, as the endpoint types need it too.
    constexpr EndpointInfo studioShot = contractRow("studioShot").info;
    // All fields are written out, even those that are false, so that a change to one of them in
    // the table shows up here. The outer parentheses keep the macro from splitting its arguments
    // at the commas inside the braces.
    EXPECT_EQ(studioShot, (EndpointInfo{.name = "studioShot",
                                        .method = Method::get,
                                        .path = "studio/sites/:siteId/shots/:versionId/:name",
                                        .pathParameters = {"siteId", "versionId", "name"},
                                        .auth = Auth::session,
                                        .org = true,
                                        .idempotent = false,
                                        .live = true,
                                        .stream = false,
                                        .upload = false,
                                        .download = true,
                                        .status = 200}));

    constexpr ContractRow resend = contractRow("teamInviteResend");
    EXPECT_EQ(resend, (ContractRow{.info = {.name = "teamInviteResend",
                                            .method = Method::post,
                                            .path = "team/invites/:inviteId/resend",
                                            .pathParameters = {"inviteId"},
                                            .auth = Auth::session,
                                            .org = true,
                                            .idempotent = true,
                                            .live = true,
                                            .stream = false,
                                            .upload = false,
                                            .download = false,
                                            .status = 200},
                                   .body = "TeamInviteResendBody",
                                   .query = "",
                                   .response = "TeamInviteResendResponse"}));

    // A DELETE whose input travels as a query, the case the client test sends with a scope in the
    // URL.
    constexpr ContractRow signOut = contractRow("signOut");
    EXPECT_EQ(signOut.info.method, Method::delete_);
    EXPECT_EQ(signOut.query, "SignOutQuery");
    EXPECT_TRUE(signOut.body.empty());

    // One of the 95 rows with neither body nor query, though it still names a response.
    constexpr ContractRow me = contractRow("me");
    EXPECT_EQ(me.info.path, "me");
    EXPECT_TRUE(me.body.empty() && me.query.empty());
    EXPECT_EQ(me.response, "MeResponse");

    // An upload row with no body type: what it needs besides the upload is typed as a query.
    constexpr ContractRow upload = contractRow("assistantAttachmentUpload");
    EXPECT_TRUE(upload.info.upload && upload.info.idempotent && upload.info.org);
    EXPECT_TRUE(upload.body.empty());
    EXPECT_EQ(upload.query, "AssistantAttachmentUploadQuery");
    EXPECT_EQ(upload.response, "AssistantAttachmentUploadResponse");

    // A POST that takes a body and streams its answer, so the response type ends in Event. It
    // carries no idempotency key.
    constexpr ContractRow mapRank = contractRow("mapRankCheck");
    EXPECT_EQ(mapRank.info.method, Method::post);
    EXPECT_EQ(mapRank.info.path, "marketing/map-rank/check");
    EXPECT_EQ(mapRank.body, "MapRankCheckBody");
    EXPECT_EQ(mapRank.response, "MapRankCheckEvent");
    EXPECT_FALSE(mapRank.info.idempotent);

    // Adding a photo is a PUT and does not count as an upload row, so the upload flag cannot be
    // guessed from the name. Its path parameters are compared in order.
    constexpr EndpointInfo photo = contractRow("productPhotoAdd").info;
    EXPECT_EQ(photo.method, Method::put);
    EXPECT_FALSE(photo.upload);
    EXPECT_EQ(photo.pathParameters, (PathParameters{"productId", "name"}));
}

} // namespace
} // namespace tandro
