/*
 * Checks two ways of writing JSON types: a canonical text with sorted keys and no spaces, and a
 * flat list of query items. Canonical text is decoded as the type and written again, so layouts
 * that mean the same give the same bytes and malformed input throws DecodeError. Query items come
 * from an object's fields: arrays repeat their key, and nulls and nested values are left out.
 */
#include "tests/base/json/test_types.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tandro::json::test {
namespace {

TEST(JsonCanonical, SortedCompactAndIndependentOfInputLayout) {
    const std::string a = canonical<Member>(
        R"({"name":"A","count":3,"score":1.5,"active":true,"orgs":[{"id":"o","role":"owner","x":1}],"default":"d"})");
    // Differs from the first text in order, spacing, number spelling (1.50, 3.0) and unknown keys,
    // none of which may show in the result; limit, given by neither, is written as null.
    const std::string b = canonical<Member>(R"(
        { "orgs" : [ { "role" : "owner" , "id" : "o" } ],
          "default" : "d", "active" : true, "score" : 1.50, "count" : 3.0, "name" : "A", "unknown": [] })");
    EXPECT_EQ(a, b);
    EXPECT_EQ(
        a,
        R"({"active":true,"count":3,"default":"d","limit":null,"name":"A","orgs":[{"id":"o","role":"owner"}],"score":1.5})");
    // The canonical form reads back as itself.
    EXPECT_EQ(canonical<Member>(a), a);
    // A negative zero loses its sign in count but keeps it in score, and the result must still
    // read back as itself.
    const std::string negativeZero =
        canonical<Member>(R"({"name":"A","count":-0,"score":-0.0,"active":true,"orgs":[],"default":"d"})");
    EXPECT_EQ(negativeZero,
              R"({"active":true,"count":0,"default":"d","limit":null,"name":"A","orgs":[],"score":-0})");
    EXPECT_EQ(canonical<Member>(negativeZero), negativeZero);
    // Unions sort inside their payloads and inside Unknown.
    EXPECT_EQ(canonical<Message>(
                  R"({"main":{"z":1,"type":"new","a":{"y":1,"x":2}},"cards":[{"text":"t","type":"text"}]})"),
              R"({"cards":[{"text":"t","type":"text"}],"main":{"a":{"x":2,"y":1},"type":"new","z":1}})");
}

TEST(JsonCanonical, FailsLikeDecoding) {
    EXPECT_THROW(canonical<Member>("not json"), DecodeError);
    try {
        canonical<Member>(R"({"name":1})");
        // Without this the test would pass if nothing were thrown.
        FAIL();
    } catch (const DecodeError& e) {
        EXPECT_STREQ(e.what(), "name: expected string");
    }
}

// Keeps the order and the repeated keys of the list, so comparisons check order too.
QueryItems items(std::initializer_list<std::pair<const char*, const char*>> list) {
    QueryItems out;
    for (const auto& [key, value] : list) {
        out.emplace_back(key, value);
    }
    return out;
}

TEST(JsonQuery, FlattensSortedWithRepeatedKeysAndDropsNulls) {
    Query query;
    query.b = true;
    query.a = std::vector<std::int64_t>{1, 2};
    EXPECT_EQ(queryItems(query), items({{"a", "1"}, {"a", "2"}, {"b", "true"}}));

    // Values stay raw in the items: the space, the ampersand and the UTF-8 bytes are not
    // percent-encoded.
    query.q = "caf\xC3\xA9 & co";
    query.b = false;
    query.ratio = 2.5;
    // An object has no flat form, so this field is missing from the items below.
    query.nested = std::map<std::string, std::string>{{"k", "v"}};
    query.role = Role::moneyTrouble;
    query.c = "x";
    EXPECT_EQ(queryItems(query), items({{"a", "1"},
                                        {"a", "2"},
                                        {"b", "false"},
                                        {"c", "x"},
                                        {"q", "caf\xC3\xA9 & co"},
                                        {"ratio", "2.5"},
                                        {"role", "money_trouble"}}));
}

TEST(JsonQuery, NumbersInPlainDecimal) {
    Query query;
    // Neither large nor small values may use an exponent: 1e21 is written with all its zeros.
    for (const auto& [ratio, text] :
         std::vector<std::pair<double, const char*>>{{3.0, "3"},
                                                     {-0.25, "-0.25"},
                                                     {1e21, "1000000000000000000000"},
                                                     {1.5e-7, "0.00000015"},
                                                     {9.683840992800475, "9.683840992800475"},
                                                     {1092.1838743495841, "1092.1838743495841"}}) {
        query.ratio = ratio;
        EXPECT_EQ(queryItems(query), items({{"ratio", text}})) << ratio;
    }
}

TEST(JsonQuery, BytewiseKeyOrderAndNonObjects) {
    // Bytes decide the order: B (0x42) comes before b (0x62), and the two-byte letter starting
    // with 0xC3 after both. Within the array the null, the inner array and the empty object give
    // nothing.
    const Object object{
        {"b", 1}, {"B", 2}, {"\xC3\xA9", 3}, {"a", Array{1, nullptr, Array{2}, Object{}, "x"}}};
    EXPECT_EQ(queryItems(Value(object)),
              items({{"B", "2"}, {"a", "1"}, {"a", "x"}, {"b", "1"}, {"\xC3\xA9", "3"}}));
    // An empty optional gives no items, while a bare null value below throws.
    EXPECT_EQ(queryItems(std::optional<Query>()), QueryItems{});
    Value deep = Array{};
    for (int i = 0; i < 100; ++i) {
        deep = Array{deep};
    }
    EXPECT_EQ(queryItems(Value(Object{{"deep", deep}, {"k", "v"}})), items({{"k", "v"}}));
    EXPECT_EQ(queryItems(Value(Array{1, 2})), QueryItems{});
    EXPECT_THROW(queryItems(std::string("bare")), DecodeError);
    EXPECT_THROW(queryItems(Value(nullptr)), DecodeError);
    Query bad;
    // JSON has no number for NaN, so encoding fails instead of writing some text for it.
    bad.ratio = std::nan("");
    EXPECT_THROW(queryItems(bad), EncodeError);
}

} // namespace
} // namespace tandro::json::test
