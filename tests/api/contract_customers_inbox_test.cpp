/*
 * Checks the report, customer and inbox rows of the contract registry, first as a table of coder
 * type names, then as typed endpoints, then by running JSON through the coders. The table test and
 * the coder test reach a row through entry, which goes by its registry name, while the endpoint
 * test reads the static info of the API types directly. Expected JSON is written in the coders'
 * canonical form, with sorted keys and no spaces, so the comparisons are plain string equality.
 */
#include "api/contract/contract.hpp"
#include "api/contract/endpoints/assistant_endpoints.hpp"
#include "api/contract/endpoints/inbox_phone_endpoints.hpp"
#include "api/contract/endpoints/orders_invoices_endpoints.hpp"
#include "api/contract/endpoints/payments_endpoints.hpp"

#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tandro {
namespace {

// The std::string is only a lookup key and may die here; the returned reference is to the
// registry's own entry. An unknown name makes at() throw, which fails the test.
const Contract::Entry& entry(std::string_view name) {
    return Contract::endpoints().at(std::string(name));
}

std::string nameOf(const std::optional<Contract::Coder>& coder) {
    return coder ? coder->typeName : "-";
}

// Each row with the coders of its own types: body, query, response ("-" where the row has none).
TEST(ContractReportsCustomersInbox, RowsAreEnteredWithTheirCoders) {
    struct Row {
        std::string_view name;
        std::string_view body;
        std::string_view query;
        std::string_view response;
    };
    // The views point at string literals, so they stay valid for the whole loop.
    const Row rows[] = {
        {"todayReport", "-", "TodayReportQuery", "TodayReportResponse"},
        {"salesOverview", "-", "SalesOverviewQuery", "SalesOverviewResponse"},
        {"salesReports", "-", "SalesReportsQuery", "SalesReportsResponse"},
        {"endOfDay", "-", "EndOfDayQuery", "EndOfDayResponse"},
        {"customers", "-", "CustomersQuery", "CustomersResponse"},
        {"customerCreate", "CustomerCreateBody", "-", "CustomerCreateResponse"},
        {"customerImport", "CustomerImportBody", "-", "CustomerImportResponse"},
        {"customer", "-", "-", "CustomerResponse"},
        {"customerTimeline", "-", "CustomerTimelineQuery", "CustomerTimelineResponse"},
        {"customerNotes", "-", "-", "CustomerNotesResponse"},
        {"customerNoteSave", "CustomerNoteSaveBody", "-", "CustomerNoteSaveResponse"},
        {"inboxChanges", "-", "InboxChangesQuery", "InboxChangesResponse"},
        {"inboxList", "-", "InboxListQuery", "InboxListResponse"},
        {"inboxConversation", "-", "-", "InboxConversationResponse"},
        {"inboxReply", "InboxReplyBody", "-", "InboxReplyResponse"},
        {"inboxDraftAsk", "InboxDraftAskBody", "-", "InboxDraftAskResponse"},
        {"inboxDraftSave", "InboxDraftSaveBody", "-", "InboxDraftSaveResponse"},
        {"inboxDraftApprove", "InboxDraftApproveBody", "-", "InboxDraftApproveResponse"},
        {"inboxDraftDiscard", "-", "-", "InboxDraftDiscardResponse"},
        {"inboxAction", "InboxActionBody", "-", "InboxActionResponse"},
        {"inboxTeam", "-", "-", "InboxTeamResponse"},
        {"inboxPeople", "-", "InboxPeopleQuery", "InboxPeopleResponse"},
        {"inboxCompose", "-", "InboxComposeQuery", "InboxComposeResponse"},
        {"inboxStart", "InboxStartBody", "-", "InboxStartResponse"},
    };
    for (const Row& row : rows) {
        // ASSERT leaves the test at the first unregistered name, so entry isn't reached for it.
        // The streamed name tells which row failed, as the loop shares one source line.
        ASSERT_TRUE(Contract::endpoints().contains(row.name)) << row.name;
        const Contract::Entry& bound = entry(row.name);
        EXPECT_EQ(bound.info, Contract::row(row.name)->info) << row.name;
        EXPECT_EQ(nameOf(bound.body), row.body) << row.name;
        EXPECT_EQ(nameOf(bound.query), row.query) << row.name;
        EXPECT_EQ(nameOf(bound.response), row.response) << row.name;
    }
}

TEST(ContractReportsCustomersInbox, TypedEndpointsKeepTheirRows) {
    static_assert(std::is_same_v<API::TodayReport::Query, TodayReportQuery>);
    static_assert(std::is_same_v<API::CustomerImport::Body, CustomerImportBody>);
    // Discarding a draft sends no body, which matches the "-" for inboxDraftDiscard in the table
    // above.
    static_assert(std::is_same_v<API::InboxDraftDiscard::Body, NoBody>);
    static_assert(Endpoint<API::InboxStart>);

    // Creating a customer answers 201; starting a conversation 200.
    EXPECT_EQ(API::CustomerCreate::info.status, 201);
    EXPECT_TRUE(API::CustomerCreate::info.idempotent);
    EXPECT_EQ(API::InboxStart::info.status, 200);
    EXPECT_TRUE(API::InboxStart::info.idempotent);
    EXPECT_EQ(API::TodayReport::info.auth, EndpointInfo::Auth::sessionOrRegister);
    // The path isn't derived from the row's name: salesReports lives under reports/period.
    EXPECT_EQ(API::SalesReports::info.path, "reports/period");
    // Saving a draft isn't marked idempotent while asking for one is, so the flag has to be looked
    // up per endpoint.
    EXPECT_FALSE(API::InboxDraftSave::info.idempotent);
    EXPECT_TRUE(API::InboxDraftAsk::info.idempotent);
    EXPECT_TRUE(API::CustomerNoteSave::info.idempotent);
    EXPECT_EQ(API::InboxDraftDiscard::info.method, EndpointInfo::Method::delete_);
    EXPECT_EQ(API::InboxDraftSave::info.method, EndpointInfo::Method::put);
    // Asking for a draft and saving one share a path, so the path alone doesn't identify an
    // endpoint.
    EXPECT_EQ(API::InboxDraftAsk::info.path, API::InboxDraftSave::info.path);
    // Parameter values are percent-encoded: the space in "t 1/2" becomes %20 and the slash %2F. A
    // bare slash would split the id into two path segments.
    EXPECT_EQ(API::InboxAction::info.fillPath({{"threadId", "t 1/2"}}),
              "inbox/conversations/t%201%2F2/actions");
    EXPECT_EQ(API::CustomerTimeline::info.fillPath({{"customerId", "c1"}}), "customers/c1/timeline");
}

TEST(ContractReportsCustomersInbox, CodersDecodeAndWriteTheCanonicalForm) {
    const std::any value =
        entry("inboxChanges").response->decode(R"({"cursor":"c","reset":true,"changes":[]})");
    // The pointer cast gives null on a wrong type, so this stops the test cleanly before the value
    // cast on the next line could throw std::bad_any_cast.
    ASSERT_NE(std::any_cast<InboxChangesResponse>(&value), nullptr);
    EXPECT_TRUE(std::any_cast<InboxChangesResponse>(value).reset);

    // A timeline item keeps its extra keys: z and a both survive and are merely sorted around
    // kind. The absent nextCursor is written as null.
    EXPECT_EQ(
        entry("customerTimeline")
            .response->roundTrip(
                R"({"items":[{"kind":"refund","z":1,"a":2}],"todayStart":"s","timeZone":"z",)"
                R"("counts":{"messages":0,"orders":0,"bookings":0,"invoices":0,"calls":0}})"),
        R"({"counts":{"bookings":0,"calls":0,"invoices":0,"messages":0,"orders":0},)"
        R"("items":[{"a":2,"kind":"refund","z":1}],"nextCursor":null,"timeZone":"z","todayStart":"s"})");
    // In a query a null key is left out, unlike in the responses here, where an absent optional
    // key is written as null.
    EXPECT_EQ(entry("endOfDay").query->roundTrip(R"({"day":null})"), "{}");
    EXPECT_EQ(entry("inboxDraftApprove").body->roundTrip("{}"), "{}");
    // The customer arrives without company, email and phone, and all three come out as null.
    EXPECT_EQ(
        entry("customerCreate")
            .response->roundTrip(
                R"({"created":true,"customer":{"name":"B","id":"c","overdueInvoices":0,"balanceDue":0}})"),
        R"({"created":true,"customer":{"balanceDue":0,"company":null,"email":null,"id":"c","name":"B",)"
        R"("overdueInvoices":0,"phone":null}})");
    try {
        (void)entry("inboxReply").response->decode(R"({"outcome":"sent"})");
        // Reached only if decode returned normally; without it a decoder that stopped rejecting
        // the input would let the test pass.
        ADD_FAILURE() << "decoded without a message";
    } catch (const json::DecodeError& e) {
        // The error text starts with the name of the missing key, so this pins the wording as well
        // as the failure.
        EXPECT_STREQ(e.what(), "message: missing");
    }
}

} // namespace
} // namespace tandro
