#include "base/text/domain_label.hpp"

#include <gtest/gtest.h>

namespace tandro::text {
namespace {

TEST(DomainLabel, ALabelShowsInItsOwnLettersOnlyWhereItPassesForNoOther) {
    struct Case {
        const char* label;
        bool shows;
    };
    const Case cases[] = {
        {"example", true},
        {"caf\u00e9", true},
        {"\u043f\u0440\u0438\u043c\u0435\u0440", true}, // Cyrillic, a word of its own
        {"\u0430\u0440\u0440\u04cf\u0435", false},      // Cyrillic letters that read "apple"
        {"p\u0430ypal", false},                         // Latin with one Cyrillic letter
        {"\u0430\u0440\u0440\u04cf\u04351", false},     // the same with a digit
        {"\u65e5\u672c", true},                         // Han
        {"\u0261oogle", false},                         // Latin letters that read "google"
        {"p\u0251yp\u0251l", false},
        {"app\u01c0e", false},
        {"\u0131nstagram", false},
        {"\u1d00pple", false}, // a small capital
        {"m\u00fcnchen", true},
        {"com\u30cesecure", false},   // Katakana no beside Latin
        {"\u30ce\u30fc\u30c8", true}, // among Katakana
        {"\u30fc\u30c8", false},      // the long mark beginning a word
        {"\u65e5\u4e00", true},
        {"a\u200bb", false},     // an invisible space
        {"a\U000E0041b", false}, // a tag letter
        {"a\u034fb", false},     // the grapheme joiner
        {"\u3164", false},       // a Hangul filler
        {"a\u2800b", false},     // a blank braille pattern
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(showsAsItself(c.label), c.shows) << c.label;
}

} // namespace
} // namespace tandro::text
