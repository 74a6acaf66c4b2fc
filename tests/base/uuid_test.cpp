/*
 * Checks random identifiers and the secure byte source through properties of their output, since
 * the values themselves cannot be predicted.
 */
#include "base/random/secure_random.hpp"
#include "base/random/uuid.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace tandro;

TEST(Uuid, VersionFourInLowerCase) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const auto id = makeUuid();
        // Asserted rather than expected, because the fixed indexes below rely on a well-formed
        // string.
        ASSERT_TRUE(isUuid(id)) << id;
        // Hyphens sit at 8, 13, 18 and 23, so index 14 opens the third group with the version and
        // 19 opens the fourth with the variant, whose top bits 10 allow just 8, 9, a or b.
        EXPECT_EQ(id[14], '4') << id;
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        EXPECT_EQ(id.find_first_of("ABCDEF"), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Uuid, RecognisesTheTextForm) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"3f2b8c1e-7d4a-4b9e-a1c2-0e5f6a7b8c9d", true},
        {"3F2B8C1E-7D4A-4B9E-A1C2-0E5F6A7B8C9D", true},
        {"3f2b8c1e7d4a4b9ea1c20e5f6a7b8c9d", false},
        {"3f2b8c1e-7d4a-4b9e-a1c2-0e5f6a7b8c9", false},
        {"3f2b8c1e-7d4a-4b9e-a1c2-0e5f6a7b8c9g", false},
        {"3f2b8c1e_7d4a-4b9e-a1c2-0e5f6a7b8c9d", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isUuid(c.text), c.valid) << c.text;
    }
}

TEST(SecureRandom, FillsTheRequestedLength) {
    EXPECT_TRUE(secureRandomBytes(0).empty());
    const auto a = secureRandomBytes(64);
    const auto b = secureRandomBytes(64);
    EXPECT_EQ(a.size(), 64u);
    EXPECT_NE(a, b);
    // A large request may be served in pieces; all of it must be filled.
    const auto big = secureRandomBytes(1 << 20);
    std::size_t zeros = 0;
    for (auto byte : big) {
        zeros += byte == 0;
    }
    // About 1 byte in 256 is zero by chance, some 4096 of 1048576. The limit of 8192 leaves room
    // for that, yet a large piece left at zero would exceed it.
    EXPECT_LT(zeros, big.size() / 128);
}
