#include "core/json_value.hpp"

#include "base/json/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tandro {
namespace {

TEST(JSONValue, DecodesEachShapeInOrderAndEncodesItBack) {
    const JSONValue value = json::decode<JSONValue>(R"([true, 0, "0", null, {"x": 1.5}])");
    const JSONArray& array = *value.ifArray();
    ASSERT_EQ(array.size(), 5u);
    EXPECT_EQ(array[0].kind(), JSONValue::Kind::bool_);
    EXPECT_EQ(array[1].kind(), JSONValue::Kind::number);
    EXPECT_EQ(array[2].kind(), JSONValue::Kind::string);
    EXPECT_EQ(array[3].kind(), JSONValue::Kind::null);
    ASSERT_EQ(array[4].kind(), JSONValue::Kind::object);
    EXPECT_EQ(*array[4].ifObject()->at("x").ifNumber(), 1.5);
    EXPECT_EQ(json::encode(value), R"([true,0,"0",null,{"x":1.5}])");
    EXPECT_EQ(json::decode<JSONValue>(json::encode(value)), value);
}

TEST(JSONValue, StringAccessor) {
    EXPECT_EQ(JSONValue("").string(), std::nullopt);
    EXPECT_EQ(JSONValue(" a ").string(), " a ");
    EXPECT_EQ(JSONValue(5).string(), std::nullopt);
}

TEST(JSONValue, IntAccessor) {
    EXPECT_EQ(JSONValue(3.9).int_(), 3);
    EXPECT_EQ(JSONValue(-3.9).int_(), -3);
    EXPECT_EQ(JSONValue(1e19).int_(), std::nullopt);
    EXPECT_EQ(JSONValue(-1e19).int_(), std::nullopt);
    EXPECT_EQ(JSONValue(-9223372036854775808.0).int_(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(JSONValue(9223372036854775808.0).int_(), std::nullopt);
    EXPECT_EQ(JSONValue(std::nan("")).int_(), std::nullopt);
    EXPECT_EQ(JSONValue(std::numeric_limits<double>::infinity()).int_(), std::nullopt);
    EXPECT_EQ(JSONValue("5").int_(), std::nullopt);
    EXPECT_EQ(JSONValue(true).int_(), std::nullopt);
}

TEST(JSONValue, BoolAccessor) {
    EXPECT_EQ(JSONValue(true).bool_(), true);
    EXPECT_EQ(JSONValue(false).bool_(), false);
    EXPECT_EQ(JSONValue(1).bool_(), std::nullopt);
    EXPECT_EQ(JSONValue("true").bool_(), std::nullopt);
}

TEST(JSONValue, MapStringAccessorTrims) {
    const JSONObject map{{"word", " hello\n"},
                         {"blanks", "   "},
                         {"empty", ""},
                         {"number", 4},
                         {"nbsp", "\xC2\xA0x\xE2\x80\xA8"},
                         {"inner", "a b"}};
    EXPECT_EQ(map.string("word"), "hello");
    EXPECT_EQ(map.string("blanks"), "");
    EXPECT_EQ(map.string("empty"), std::nullopt);
    EXPECT_EQ(map.string("number"), std::nullopt);
    EXPECT_EQ(map.string("missing"), std::nullopt);
    EXPECT_EQ(map.string("nbsp"), "x");
    EXPECT_EQ(map.string("inner"), "a b");
}

TEST(JSONValue, MapIntAccessorClamps) {
    const JSONObject map{{"zero", 0},       {"negative", -7}, {"big", 42},
                         {"fraction", 7.8}, {"text", "8"},    {"nan", std::nan("")}};
    struct {
        const char* key;
        std::int64_t expected;
    } rows[] = {{"missing", 5},  {"zero", 1}, {"negative", 1}, {"big", 10},
                {"fraction", 7}, {"text", 5}, {"nan", 5}};
    for (const auto& row : rows) {
        EXPECT_EQ(map.int_(row.key, 5, 10), row.expected) << row.key;
    }
    EXPECT_EQ(map.int_("missing", 0, 10), 1);
    EXPECT_EQ(map.int_("big", 5, 0), 0);
    EXPECT_EQ(map.int_("big", 5, -3), -3);
}

TEST(JSONValue, MapBoolAccessor) {
    const JSONObject map{{"yes", true}, {"no", false}, {"one", 1}};
    EXPECT_TRUE(map.bool_("yes"));
    EXPECT_FALSE(map.bool_("no"));
    EXPECT_FALSE(map.bool_("one"));
    EXPECT_FALSE(map.bool_("missing"));
}

TEST(JSONValue, EqualityRules) {
    const JSONValue withNaN = JSONObject{{"x", std::nan("")}};
    const JSONValue copy = withNaN;
    EXPECT_NE(withNaN, copy);
    EXPECT_EQ(json::decode<JSONValue>(R"({"a":1,"b":"c"})"), json::decode<JSONValue>(R"({"b":"c","a":1})"));
    EXPECT_NE(JSONValue(1), JSONValue(true));
    EXPECT_NE(JSONValue(1), JSONValue("1"));
    EXPECT_NE(JSONValue(true), JSONValue("1"));
}

TEST(JSONValue, ObjectKeysCompareAsCanonicallyEquivalentText) {
    const JSONValue composed = JSONObject{{"caf\xC3\xA9", 1}, {"a", "x"}};
    EXPECT_EQ(composed, (JSONObject{{"a", "x"}, {"cafe\xCC\x81", 1}}));
    EXPECT_NE(composed, (JSONObject{{"a", "x"}, {"cafe\xCC\x81", 2}}));
    EXPECT_NE(composed, (JSONObject{{"a", "x"}, {"cafe", 1}}));
    EXPECT_NE(composed, (JSONObject{{"b", "x"}, {"cafe\xCC\x81", 1}}));
    EXPECT_NE(JSONValue(JSONObject{{"a", 1}}), JSONValue(JSONObject{{"b", 1}}));
}

} // namespace
} // namespace tandro
