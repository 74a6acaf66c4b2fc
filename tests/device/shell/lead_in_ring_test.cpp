/*
 * Checks a ring of timed pieces that drops old ones as newer ones are pushed, and that reports the
 * pieces, or their total length, after a given time.
 */
#include "device/shell/lead_in_ring.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tandro::device {
namespace {

TEST(LeadInRing, KeepsTheWindowBehindTheNewestPiece) {
    LeadInRing<std::string> ring(1.0);
    ring.push("a", 0.0, 0.5);
    ring.push("b", 0.5, 0.5);
    ring.push("c", 1.0, 0.5);
    EXPECT_EQ(ring.since(-1), (std::vector<std::string>{"a", "b", "c"}));
    ring.push("d", 1.6, 0.6);
    EXPECT_EQ(ring.since(-1), (std::vector<std::string>{"c", "d"}));
    // A piece counts when it starts strictly after the given time, so c, which starts at exactly
    // 1.0, is left out. From 0.9 both remain, giving 0.5 + 0.6 = 1.1 seconds.
    EXPECT_EQ(ring.since(1.0), (std::vector<std::string>{"d"}));
    EXPECT_DOUBLE_EQ(ring.seconds(1.0), 0.6);
    EXPECT_DOUBLE_EQ(ring.seconds(1.6 - TriggerLeadIn::seconds), 0.6);
    EXPECT_DOUBLE_EQ(ring.seconds(0.9), 1.1);
    EXPECT_DOUBLE_EQ(ring.seconds(5), 0);
    // A piece with an earlier time than the newest is still stored and pushes nothing out.
    ring.push("early", 0.2, 0.1);
    EXPECT_EQ(ring.items.size(), 3u);
    ring.removeAll();
    EXPECT_TRUE(ring.items.empty());
    EXPECT_DOUBLE_EQ(ring.seconds(0), 0);
    EXPECT_DOUBLE_EQ(ring.keep, 1.0);
}

} // namespace
} // namespace tandro::device
