/*
 * Gives the same input to ReportScrub and to CrashScrub and wants equal answers, so most expected
 * results are not spelled out and a changed rule seldom needs a change here.
 */
#include "TandroApp/kit/report_scrub.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

// Each forwarder answers what the scrub rule it names answers.
TEST(ReportScrub, ForwardsEachRule) {
    const std::string text = "mail ann@example.com or call +44 20 7946 0958";
    EXPECT_EQ(ReportScrub::text(text), CrashScrub::scrubText(text));
    // The equality above would also hold if both sides gave the text back untouched; this shows
    // that something in it is really replaced.
    EXPECT_NE(ReportScrub::text(text), text);
    EXPECT_EQ(ReportScrub::name("GET /orders/ann@example.com"),
              CrashScrub::scrubName("GET /orders/ann@example.com"));
    const ReportScrub::Tags tags{{"release", "ann@example.com"}, {"person", "Ann"}};
    EXPECT_EQ(ReportScrub::tags(tags), CrashScrub::scrubTags(tags));
    // Missing tags stay missing and do not become an empty set.
    EXPECT_EQ(ReportScrub::tags(std::nullopt), std::nullopt);
    EXPECT_EQ(ReportScrub::bareURL("https://u:p@tandro.example/a?x=1#f"),
              CrashScrub::bareURL("https://u:p@tandro.example/a?x=1#f"));
    EXPECT_EQ(ReportScrub::release("app.tandro", "1.2", "0123456789abcdef"),
              CrashScrub::release("app.tandro", "1.2", "0123456789abcdef"));
    for (const bool body : {false, true}) {
        EXPECT_EQ(ReportScrub::dropBreadcrumb("http", "http", "https://tandro.example/a", body),
                  CrashScrub::dropBreadcrumb("http", "http", "https://tandro.example/a", body));
    }
    // A fixed answer, not a comparison: this address has a query, and the crumb is dropped.
    EXPECT_TRUE(ReportScrub::dropBreadcrumb("http", "http", "https://tandro.example/a?q=1", false));
}

} // namespace
} // namespace tandro
