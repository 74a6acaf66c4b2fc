/*
 * Tests the free-form Value without record types: parsing text, looking at the kind, writing it
 * back with dump() and comparing. Many checks parse a text and compare the dump with it, which
 * shows what the value keeps and what it loses. Numbers are held as doubles, and that explains the
 * rounding and signed-zero results below.
 */
#include "base/json/json.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tandro::json {
namespace {

// Builds arrays inside arrays: nested(2) is "[[]]".
std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonValue, ReadsBareTopLevelValuesOfEveryKind) {
    EXPECT_EQ(Value::parse("null").kind(), Value::Kind::null);
    EXPECT_EQ(Value::parse("true").kind(), Value::Kind::bool_);
    EXPECT_EQ(Value::parse("-1.5e3").kind(), Value::Kind::number);
    EXPECT_EQ(*Value::parse("-1.5e3").ifNumber(), -1500.0);
    EXPECT_EQ(*Value::parse(R"("0")").ifString(), "0");
    EXPECT_EQ(Value::parse("[]").kind(), Value::Kind::array);
    EXPECT_EQ(Value::parse("{}").kind(), Value::Kind::object);
    EXPECT_THROW(Value::parse(""), DecodeError);
    EXPECT_THROW(Value::parse("[1,]"), DecodeError);
    // The byte FF cannot occur in UTF-8, so the string is refused on reading, not mended.
    EXPECT_THROW(Value::parse("\"\xFF\""), DecodeError); // not UTF-8
}

// Boost.JSON's default depth is 32. The test fixes that 500 levels work and 600 fail; where the
// limit lies between them is left open.
TEST(JsonValue, NestingLimitIsWellAboveTheParserDefault) {
    EXPECT_EQ(Value::parse(nested(500)).dump(), nested(500));
    EXPECT_THROW(Value::parse(nested(600)), DecodeError);
}

TEST(JsonValue, NumbersOutOfDoubleRangeFail) {
    try {
        // 1e400 is beyond the largest double, about 1.8e308. It fails with its path instead of
        // becoming infinity.
        Value::parse(R"({"a":[1,1e400]})");
        FAIL();
    } catch (const DecodeError& e) {
        EXPECT_STREQ(e.what(), "a[1]: number out of range");
    }
}

TEST(JsonValue, DoublesReadExactlyAndWriteBackUnchanged) {
    // Shortest forms of doubles that a plain Boost.JSON parse reads one unit in the last place off.
    for (const char* text : {"9.683840992800475", "0.9695551287060845", "1092.1838743495841",
                             "4272858666087399.5", "1.9934908051011654e+189", "2.2714440688340813e-300",
                             "5e-324", "-0.1", "0.30000000000000004", "1.7976931348623157e+308"}) {
        EXPECT_EQ(Value::parse(text).dump(), text);
        // The same number inside an array has to read exactly as it does at the top level.
        EXPECT_EQ(Value::parse(std::string("[") + text + "]").dump(), std::string("[") + text + "]");
    }
    // Too small, unlike too large, is no error: 1e-400 lies below the smallest double, 5e-324, and
    // becomes 0.
    EXPECT_EQ(Value::parse("1e-400").dump(), "0");
    EXPECT_EQ(Value::parse("-0").dump(), "-0");
    EXPECT_TRUE(std::signbit(*Value::parse("-0").ifNumber()));
    EXPECT_EQ(Value::parse("[0,-0,-0.0]").dump(), "[0,-0,-0]");
    EXPECT_EQ(Value::parse("1.0E2").dump(), "100");
}

TEST(JsonValue, DuplicateKeysKeepTheLast) {
    EXPECT_EQ(Value::parse(R"({"a":1,"a":2})").dump(), R"({"a":2})");
}

TEST(JsonValue, IntegersBeyondDoublePrecisionLoseItOnTheWayIn) {
    // 2^53 + 1 lies halfway between two doubles and rounds to the even one, 2^53. An integer field
    // of a record does not lose digits this way.
    EXPECT_EQ(Value::parse("9007199254740993").dump(), "9007199254740992");
    EXPECT_EQ(Value::parse("12345678901234567890123").dump(), "1.2345678901234568e+22");
}

TEST(JsonValue, Equality) {
    // The é is one code point in the first text, and an e followed by a combining accent in the
    // second. The bytes differ, but the two are canonically equivalent in Unicode and compare
    // equal.
    const Value composed = Value::parse("\"Caf\xC3\xA9\"");
    const Value decomposed = Value::parse("\"Cafe\xCC\x81\"");
    EXPECT_EQ(composed, decomposed);
    EXPECT_NE(Value("Cafe"), Value("Caf\xC3\xA9"));
    EXPECT_NE(Value("a"), Value("b"));
    // Equal although dump() writes them differently, as 0 and -0.
    EXPECT_EQ(Value(0.0), Value(-0.0));
    EXPECT_NE(Value(std::nan("")), Value(std::nan("")));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value(true), Value("1"));
    EXPECT_EQ(Value(), Value(nullptr));
    // Object keys may come in another order and 1 equals 1.0; array elements, checked below, must
    // match in order and number.
    EXPECT_EQ(Value::parse(R"({"a":1,"b":[true,null]})"), Value::parse(R"({"b":[true,null],"a":1.0})"));
    EXPECT_NE(Value::parse(R"({"a":1})"), Value::parse(R"({"a":1,"b":2})"));
    EXPECT_NE(Value::parse(R"({"a":1})"), Value::parse(R"({"b":1})"));
    EXPECT_NE(Value::parse("[1,2]"), Value::parse("[2,1]"));
    EXPECT_NE(Value::parse("[1]"), Value::parse("[1,1]"));
}

} // namespace
} // namespace tandro::json
