#include "base/text/unicode.hpp"

#include <gtest/gtest.h>

using namespace tandro;

TEST(Unicode, NfcComposesDecomposedLetters) {
    EXPECT_EQ(text::nfc("Cafe\xCC\x81"), "Caf\xC3\xA9");
    EXPECT_EQ(text::nfc("plain"), "plain");
}

TEST(Unicode, Utf16RoundTripKeepsAstralCharacters) {
    const std::string s = "a\xF0\x9F\x98\x80z";
    const auto wide = text::toUtf16(s);
    EXPECT_EQ(wide.size(), 4u);
    EXPECT_EQ(text::toUtf8(wide), s);
}
