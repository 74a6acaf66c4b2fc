/*
 * Checks that ServerTime::date reads UTC times ending in Z, with or without fractions, and the
 * offset form +0100 without a colon, and returns nullopt for the malformed texts listed.
 */
#include "api/wire/common/server_time.hpp"

#include "base/time/iso8601.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

TEST(ServerTime, BothFormsReadAndNothingElse) {
    EXPECT_EQ(ServerTime::date("2026-03-01T09:30:00.250Z"), iso8601::parse("2026-03-01T09:30:00.250Z"));
    EXPECT_EQ(ServerTime::date("2026-03-01T09:30:00Z"), iso8601::parse("2026-03-01T09:30:00Z"));
    // 10:30 at one hour ahead is 09:30 UTC, the same instant.
    EXPECT_EQ(ServerTime::date("2026-03-01T10:30:00+0100"), iso8601::parse("2026-03-01T09:30:00Z"));
    for (const char* bad : {"2026-03-01", "yesterday", "2026-03-01T09:30:00", "2026-03-01T09:30:00+01:00",
                            "2026-03-01T09:30:00.Z", " 2026-03-01T09:30:00Z", "2026-03-01T09:30:00Zx"})
        EXPECT_EQ(ServerTime::date(bad), std::nullopt) << bad;
}

} // namespace
} // namespace tandro
