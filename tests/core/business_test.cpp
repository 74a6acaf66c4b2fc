/*
 * Tests how a business name is reduced to initials and how problem values compare.
 */
#include "core/business.hpp"
#include "core/problem.hpp"

#include <gtest/gtest.h>

using tandro::Business;
using tandro::Problem;

TEST(BusinessInitials, FirstLettersOfTheFirstTwoWordsUpperCased) {
    struct Case {
        const char* name;
        const char* initials;
    };
    // Filler words such as "the" are passed over, and punctuation splits words: o'neil alone gives
    // O and N, so plumbing is not reached. Upper-casing can lengthen the result, as ß becomes SS
    // and "ßchen Wurst" gives SSW.
    const Case cases[] = {
        {"Acme Bike Repair", "AB"},
        {"sam", "S"},
        {"the Cat and Fiddle Pub", "CF"},
        {"Salt & Pepper", "SP"},
        {"AND THE Brothers", "B"},
        {"Jean-Luc", "JL"},
        {"  o'neil  plumbing ", "ON"},
        {"7 Eleven", "7E"},
        {"\u00e9cole du monde", "\u00c9D"}, // é upper-cases to É
        {"e\u0301cole Lumi", "E\u0301L"},   // a letter with a combining accent is one character
        {"\u00dfchen Wurst", "SSW"},        // full case mapping
        {"\u5317\u4eac \u5feb\u9910", "\u5317\u5feb"},
        {"", ""},
        {"!!! ...", ""},
        {"& and the", ""},
        {"\U0001F600 Smiles", "S"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Business::initials(c.name), c.initials) << c.name;
}

TEST(ProblemValue, ComparesEveryField) {
    const Problem offline{"You\u2019re offline.", "Connect to the internet, then try again.",
                          Problem::Tone::attention, std::nullopt, true};
    Problem other = offline;
    EXPECT_EQ(other, offline);
    other.waitSeconds = 60;
    EXPECT_NE(other, offline);
    // Starts again from the original, so that the offline flag is the one difference.
    other = offline;
    other.isOffline = false;
    EXPECT_NE(other, offline);
    // The last two fields are left out to check their defaults.
    const Problem plain{"Saved.", "", Problem::Tone::info};
    EXPECT_EQ(plain.waitSeconds, std::nullopt);
    EXPECT_FALSE(plain.isOffline);
}
