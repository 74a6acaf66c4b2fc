/*
 * Pins how money::divided and money::share round to whole cents: to the nearest, with halves going
 * away from zero whatever the signs.
 */
#include "TandroApp/app/money_division.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace tandro {
namespace {

TEST(MoneyDivision, HalvesGoAwayFromZeroAndTheRestToTheNearestCent) {
    struct Case {
        std::int64_t amount, by, expected;
    };
    for (const Case c : {Case{81240, 17, 4779}, // 4778.82...
                         Case{81236, 17, 4779}, // 4778.588...
                         Case{81231, 17, 4778}, // 4778.29...
                         Case{5, 10, 1},        // a half
                         Case{4, 10, 0}, Case{-5, 10, -1}, Case{-4, 10, 0}, Case{5, -10, -1},
                         Case{-15, -10, 2}, Case{1200, 100, 12}, Case{0, 7, 0}}) {
        // The sign of the quotient decides the direction: 5 / -10 is -0.5 and gives -1, -15 / -10
        // is 1.5 and gives 2.
        EXPECT_EQ(money::divided(c.amount, c.by), c.expected) << c.amount << " / " << c.by;
    }
    // Shares: a 5 % tax, a card fee of 1.87 %, an amount before 12 % of tax, in 128 bits as the till counts.
    EXPECT_EQ(money::share<std::int64_t>(1050, 5, 100), 53);
    EXPECT_EQ(money::share<std::int64_t>(-1050, 5, 100), -53);
    EXPECT_EQ(money::share<std::int64_t>(9296, 187, 10000), 174);
    EXPECT_EQ(money::share<std::int64_t>(2016, 100, 112), 1800);
    EXPECT_EQ(money::share<std::int64_t>(2017, 100, 112), 1801);
    // INT64_MAX times 1500 does not fit in 64 bits, hence __int128; the quotient, 15 % of
    // INT64_MAX, fits again.
    EXPECT_EQ(static_cast<std::int64_t>(money::share<__int128>(INT64_MAX, 1500, 10000)), 1383505805528216371);
}

} // namespace
} // namespace tandro
