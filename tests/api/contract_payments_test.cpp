/*
 * Checks the todayOverview endpoint from two sides: its endpoint type against the contract table
 * at compile time, and the run-time endpoint registry against the same row. The second test takes
 * the response coder out of that registry and compares text in with text out, so it pins both what
 * the decoder accepts and what the encoder writes.
 */
#include "api/contract/contract.hpp"
#include "api/contract/endpoints/payments_endpoints.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

namespace tandro {
namespace {

TEST(ContractPayments, TodayOverviewIsBoundToItsAnswer) {
    // Checked by the compiler, so an endpoint type that drifts from its table row stops the build
    // instead of failing a test run.
    static_assert(API::TodayOverview::info == contractRow("todayOverview").info);
    static_assert(std::is_same_v<API::TodayOverview::Body, NoBody>);
    static_assert(std::is_same_v<API::TodayOverview::Query, NoQuery>);
    static_assert(std::is_same_v<API::TodayOverview::Response, TodayOverviewResponse>);

    const auto found = Contract::endpoints().find("todayOverview");
    // ASSERT, not EXPECT: the next line dereferences the iterator, which must not happen at end().
    ASSERT_NE(found, Contract::endpoints().end());
    const Contract::Entry& entry = found->second;
    EXPECT_EQ(entry.info, Contract::row("todayOverview")->info);
    EXPECT_EQ(entry.info.path, "today");
    EXPECT_TRUE(entry.info.org);
    EXPECT_TRUE(entry.info.live);
    // NoBody and NoQuery appear in the entry as empty optionals, not as coders of an empty type.
    EXPECT_FALSE(entry.body.has_value());
    EXPECT_FALSE(entry.query.has_value());
    ASSERT_TRUE(entry.response.has_value());
    EXPECT_EQ(entry.response->typeName, "TodayOverviewResponse");
}

// The answer's coder decodes and writes again with sorted keys; a body that does not decode fails.
TEST(ContractPayments, TodayOverviewCoderWritesTheCanonicalForm) {
    const Contract::Coder& coder = *Contract::endpoints().at("todayOverview").response;
    struct Row {
        std::string_view input;
        std::string_view expected;
    };
    // Null and absent keys are treated per field: a null "money" is dropped, while an open "me"
    // without staleSince gets it written as null.
    const Row rows[] = {
        {R"({ "needs": {}, "at": "a", "currency": "GBP", "timeZone": "z", "day": "d", "extra": 1 })",
         R"({"at":"a","currency":"GBP","day":"d","needs":{},"timeZone":"z"})"},
        {R"({"day":"d","timeZone":"z","currency":"GBP","at":"a","needs":{},"money":null,)"
         R"("me":{"open":false,"reason":"no_key"}})",
         R"({"at":"a","currency":"GBP","day":"d","me":{"open":false,"reason":"no_key"},"needs":{},"timeZone":"z"})"},
        {R"({"day":"d","timeZone":"z","currency":"GBP","at":"a","needs":{},)"
         R"("me":{"open":true,"timeZone":"UTC","day":"d","evening":false,"events":[],"reminders":[],"due":0}})",
         R"({"at":"a","currency":"GBP","day":"d","me":{"day":"d","due":0,"evening":false,"events":[],)"
         R"("open":true,"reminders":[],"staleSince":null,"timeZone":"UTC"},"needs":{},"timeZone":"z"})"},
        {R"({"day":"d","timeZone":"z","currency":"GBP","at":"a"})", "error: needs: missing"},
    };
    for (const Row& row : rows) {
        std::string outcome;
        try {
            outcome = coder.roundTrip(row.input);
        } catch (const json::DecodeError& e) {
            // The prefix keeps a decode failure from being mistaken for written JSON; the rest,
            // such as "needs: missing", is the decoder's own text.
            outcome = std::string("error: ") + e.what();
        }
        EXPECT_EQ(outcome, row.expected) << row.input;
    }
}

} // namespace
} // namespace tandro
