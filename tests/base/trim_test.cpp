/*
 * Pins down how the two trimming functions differ: one strips horizontal space alone, the other
 * strips line breaks too. Tables pair each UTF-8 input with its expected output, and a mismatch
 * prints the input. The last test asks the two character predicates directly about code points on
 * either side of their borders.
 */
#include "base/text/trim.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

const std::string nbsp = "\xC2\xA0";        // U+00A0, Zs
const std::string emSpace = "\xE2\x80\x83"; // U+2003, Zs
const std::string nel = "\xC2\x85";         // U+0085
const std::string lineSep = "\xE2\x80\xA8"; // U+2028
const std::string paraSep = "\xE2\x80\xA9"; // U+2029
const std::string zwsp = "\xE2\x80\x8B";    // U+200B, Cf: not white space

} // namespace

TEST(Trim, SpacesAndTabs) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Trimming stops at the first character outside the set, separately at each end: " hi\r\n"
    // loses its leading space but keeps both line-break characters.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {" \t hi \t", "hi"},
        {nbsp + "a b" + emSpace, "a b"},
        {"\nhi\n", "\nhi\n"},
        {" hi\r\n", "hi\r\n"},
        {zwsp + "x" + zwsp, zwsp + "x" + zwsp},
        {" \xC3\xA9 ", "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::trimSpacesAndTabs(c.in), c.out) << c.in;
    }
}

TEST(Trim, WhitespaceAndNewlines) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"\r\n\t \v\f", ""},
        {"\n hi there \n", "hi there"},
        {nel + lineSep + "x" + paraSep + nbsp, "x"},
        {"a\nb", "a\nb"},
        {zwsp + "x", zwsp + "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::trimWhitespaceAndNewlines(c.in), c.out) << c.in;
    }
}

TEST(Trim, CharacterClasses) {
    EXPECT_TRUE(text::isSpaceOrTab(U' '));
    EXPECT_TRUE(text::isSpaceOrTab(U'\t'));
    EXPECT_TRUE(text::isSpaceOrTab(U'\u3000'));
    EXPECT_FALSE(text::isSpaceOrTab(U'\n'));
    EXPECT_FALSE(text::isSpaceOrTab(U'\u200B'));
    for (char32_t c : {U'\n', U'\v', U'\f', U'\r', U'\u0085', U'\u2028', U'\u2029', U' '}) {
        EXPECT_TRUE(text::isWhitespaceOrNewline(c)) << static_cast<uint32_t>(c);
    }
    EXPECT_FALSE(text::isWhitespaceOrNewline(U'a'));
    // U+000E comes straight after carriage return, U+000D, so it catches a control range that runs
    // one too far.
    EXPECT_FALSE(text::isWhitespaceOrNewline(U'\u000E'));
}
