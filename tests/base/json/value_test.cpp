#include "base/json/json.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tandro::json {
namespace {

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
    EXPECT_THROW(Value::parse("\"\xFF\""), DecodeError); // not UTF-8
}

TEST(JsonValue, NestingLimitIsWellAboveTheParserDefault) {
    EXPECT_EQ(Value::parse(nested(500)).dump(), nested(500));
    EXPECT_THROW(Value::parse(nested(600)), DecodeError);
}

TEST(JsonValue, NumbersOutOfDoubleRangeFail) {
    try {
        Value::parse(R"({"a":[1,1e400]})");
        FAIL();
    } catch (const DecodeError& e) {
        EXPECT_STREQ(e.what(), "a[1]: number out of range");
    }
}

TEST(JsonValue, DuplicateKeysKeepTheLast) {
    EXPECT_EQ(Value::parse(R"({"a":1,"a":2})").dump(), R"({"a":2})");
}

TEST(JsonValue, IntegersBeyondDoublePrecisionLoseItOnTheWayIn) {
    EXPECT_EQ(Value::parse("9007199254740993").dump(), "9007199254740992");
    EXPECT_EQ(Value::parse("12345678901234567890123").dump(), "1.2345678901234568e+22");
}

TEST(JsonValue, Equality) {
    const Value composed = Value::parse("\"Caf\xC3\xA9\"");
    const Value decomposed = Value::parse("\"Cafe\xCC\x81\"");
    EXPECT_EQ(composed, decomposed);
    EXPECT_NE(Value("Cafe"), Value("Caf\xC3\xA9"));
    EXPECT_NE(Value("a"), Value("b"));
    EXPECT_EQ(Value(0.0), Value(-0.0));
    EXPECT_NE(Value(std::nan("")), Value(std::nan("")));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value(true), Value("1"));
    EXPECT_EQ(Value(), Value(nullptr));
    EXPECT_EQ(Value::parse(R"({"a":1,"b":[true,null]})"), Value::parse(R"({"b":[true,null],"a":1.0})"));
    EXPECT_NE(Value::parse(R"({"a":1})"), Value::parse(R"({"a":1,"b":2})"));
    EXPECT_NE(Value::parse(R"({"a":1})"), Value::parse(R"({"b":1})"));
    EXPECT_NE(Value::parse("[1,2]"), Value::parse("[2,1]"));
    EXPECT_NE(Value::parse("[1]"), Value::parse("[1,1]"));
}

} // namespace
} // namespace tandro::json
