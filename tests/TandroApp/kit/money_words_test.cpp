/*
 * Checks the exact words for amounts given in a currency's smallest unit, both plain and as
 * something taken off. The locale is passed in with each call rather than read from the machine.
 */
#include "TandroApp/kit/money_words.hpp"

#include <gtest/gtest.h>

#include <cstdint>

using namespace tandro;

namespace {

const text::Locale us("en_US");

// The currency sets the digits after the point: 1250 is 1,250 in JPY, which has none, and 1.250 in
// KWD, which has three. A double cannot hold INT64_MAX, so its last digits come out right only
// with whole-number arithmetic.
TEST(MoneyWords, MoneyDividesExactlyByTheCurrencysDigits) {
    struct Case {
        std::int64_t amount;
        const char* currency;
        const char* text;
    };
    const Case cases[] = {
        {1999, "CAD", "CA$19.99"},       {0, "CAD", "CA$0.00"},
        {-1999, "CAD", "-CA$19.99"},     {1250, "JPY", "\u00A51,250"},
        {1250, "KWD", "KWD\u00A01.250"}, {INT64_MAX, "CAD", "CA$92,233,720,368,547,758.07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoneyWords::money(c.amount, c.currency, us), c.text) << c.currency << c.amount;
    EXPECT_EQ(MoneyWords::money(1999, "CAD", text::Locale("en_CA")), "$19.99");
    EXPECT_EQ(MoneyWords::money(1250, "JPY", text::Locale("de_DE")), "1.250\u00A0\u00A5");
}

// An amount above zero gets U+2212 in front, zero gets no sign, and a negative one keeps the
// hyphen it has from money(), without a second sign.
TEST(MoneyWords, TakenOffHasAMinusSignOnlyBeforeAnAmount) {
    struct Case {
        std::int64_t amount;
        const char* currency;
        const char* text;
    };
    const Case cases[] = {
        {500, "CAD", "\u2212CA$5.00"},      {0, "CAD", "CA$0.00"},     {0, "JPY", "\u00A50"},
        {1, "KWD", "\u2212KWD\u00A00.001"}, {-500, "CAD", "-CA$5.00"}, {0, "XYZ1", "XYZ1 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoneyWords::takenOff(c.amount, c.currency, us), c.text) << c.currency << c.amount;
}

} // namespace
