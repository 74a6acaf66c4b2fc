/*
 * Captures the records written by `liveNote` and `liveError` in a memory sink and checks their
 * wording, level, category and subsystem. Details are expected as `<private>`, while an exception
 * also shows a readable code in brackets.
 */
#include "TandroVoice/basics/live_log.hpp"
#include "base/log/memory_sink.hpp"
#include "core/kit_brand.hpp"

#include <gtest/gtest.h>

#include <system_error>

namespace tandro::voice {
namespace {

TEST(LiveLog, FormatsAndPrivacy) {
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    liveNote("[live] note");
    liveNote("[live] with detail", std::string("secret place"));
    // An empty detail still prints the placeholder, so the log does not reveal whether there was
    // anything to hide.
    liveNote("[live] empty detail", std::string());
    liveError("[live] failed", std::string("why"));
    // The generic category with `ETIMEDOUT` gives `[generic 110]`; 110 is the Linux value, so the
    // expected text depends on the platform.
    liveError("[live] audio restart failed:", std::system_error(std::make_error_code(std::errc::timed_out)));
    // An exception without an error code is shown by its type name and 0, and its `what()` text
    // stays private.
    liveError("[live] odd:", std::runtime_error("inner text"));
    const auto records = sink->records();
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].subsystem, KitBrand::current().id);
    EXPECT_EQ(records[0].category, "voice");
    EXPECT_EQ(records[0].level, log::Level::notice);
    EXPECT_EQ(sink->messages(), (std::vector<std::string>{
                                    "[live] note",
                                    "[live] with detail <private>",
                                    "[live] empty detail <private>",
                                    "[live] failed <private>",
                                    "[live] audio restart failed: [generic 110] <private>",
                                    "[live] odd: [std::runtime_error 0] <private>",
                                }));
    EXPECT_EQ(records[3].level, log::Level::error);
}

} // namespace
} // namespace tandro::voice
