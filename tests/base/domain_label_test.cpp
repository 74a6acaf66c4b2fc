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
        {"a\u200bb", false},                            // an invisible space
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(showsAsItself(c.label), c.shows) << c.label;
}

} // namespace
} // namespace tandro::text
