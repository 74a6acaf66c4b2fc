/*
 * Tests how JSON text is produced, both through Writer calls and through encode() and dump(),
 * which take whole values. The cases cover number forms, escapes, the mending of broken UTF-8 and
 * sorted keys. Expected bytes are spelled out in full, since the exact output is what matters
 * here. Two inputs have no valid output and must throw EncodeError: numbers that aren't finite,
 * and keys that become equal once mended.
 */
#include "base/json/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace tandro::json {
namespace {

// A fresh Writer for one bare number; take() then hands over the text written so far.
std::string written(double number) {
    Writer writer;
    writer.number(number);
    return writer.take();
}

// Whole numbers such as 2^53 are written as digits, while 1e30 gets an exponent. Fractions use the
// shortest digits that read back as the same double, so 0.1 stays 0.1. The sign of -0.0 is kept.
TEST(JsonWriter, Numbers) {
    struct {
        double number;
        const char* expected;
    } rows[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {3.0, "3"},
        {-42.0, "-42"},
        {0.1, "0.1"},
        {2.5, "2.5"},
        {1e15, "1000000000000000"},
        {9007199254740992.0, "9007199254740992"},
        {-9007199254740992.0, "-9007199254740992"},
        {1e30, "1e+30"},
        {1.5e-7, "1.5e-07"},
        {0.30000000000000004, "0.30000000000000004"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(written(row.number), row.expected) << row.number;
    }
    Writer writer;
    writer.beginArray();
    // integer() writes the full int64 range exactly. The maximum, 2^63 - 1, has no exact double,
    // so it could not go through number().
    writer.integer(std::numeric_limits<std::int64_t>::min());
    writer.integer(std::numeric_limits<std::int64_t>::max());
    writer.endArray();
    EXPECT_EQ(writer.take(), "[-9223372036854775808,9223372036854775807]");
}

TEST(JsonWriter, NonFiniteNumbersThrowAndWriteNothing) {
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        Writer writer;
        EXPECT_THROW(writer.number(bad), EncodeError);
        // The empty result shows that the number is refused before a byte is written.
        EXPECT_EQ(writer.take(), "");
    }
}

TEST(JsonWriter, StringEscapes) {
    const std::string text = "a\"b\\c/\n\r\t\b\f\x01\x1f\x7f \xC3\xA9\xE2\x80\xA8";
    EXPECT_EQ(encode(text), "\"a\\\"b\\\\c/\\n\\r\\t\\b\\f\\u0001\\u001f\x7f \xC3\xA9\xE2\x80\xA8\"");
    EXPECT_EQ(encode(std::string("a/b//"), {.escapeSlashes = true}), R"("a\/b\/\/")");
    // What we write reads back as the same text.
    EXPECT_EQ(decode<std::string>(encode(text)), text);
}

// A sequence that starts well but is cut short gives one replacement: E2 82 before the x becomes a
// single mark. Bytes that can't form the start of a valid sequence are replaced one by one, so ED
// A0 80 gives three.
TEST(JsonWriter, BrokenUtf8IsWrittenAsReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    // The first text is joined from two parts because b is a hex digit, and "\xFFb" would be read
    // as a single escape.
    struct {
        std::string text;
        std::string expected;
    } rows[] = {
        {std::string("a\xFF") + "b", "a" + fffd + "b"},
        {"caf\xC3", "caf" + fffd},                       // cut short
        {"\xC0\xAF", fffd + fffd},                       // overlong
        {"\xED\xA0\x80", fffd + fffd + fffd},            // a surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd}, // beyond U+10FFFF
        {std::string("\xE2\x82\xAC\xE2\x82") + "x\xF0\x9F\x98\x80",
         "\xE2\x82\xAC" + fffd + "x\xF0\x9F\x98\x80"},
    };
    for (const auto& row : rows) {
        const std::string written = encode(row.text);
        EXPECT_EQ(written, "\"" + row.expected + "\"") << row.text;
        EXPECT_EQ(decode<std::string>(written), row.expected) << row.text;
    }
    // Object keys are mended in the same way as string values.
    EXPECT_EQ(Value(Object{{"k\x80", "v"}}).dump(), "{\"k" + fffd + "\":\"v\"}");
}

TEST(JsonWriter, KeysThatBecomeEqualOnceMendedFailWithTheirPath) {
    const std::string fffd = "\xEF\xBF\xBD";
    const std::map<std::string, std::string> twoBroken{{"a\xFE", "x"}, {"a\xFF", "y"}};
    const std::map<std::string, std::string> brokenAndWritten{{"a" + fffd, "x"}, {"a\xFF", "y"}};
    // The byte 80 sorts before EF, the first byte of the replacement character, so here the broken
    // key comes first in the map. In the pair above FF sorts after it. Together they cover both
    // orders of meeting the clash.
    const std::map<std::string, std::string> brokenFirst{{"a\x80", "x"}, {"a" + fffd, "y"}};
    for (const auto& map : {twoBroken, brokenAndWritten, brokenFirst}) {
        for (const bool sorted : {false, true}) {
            // Placing the map under "outer" shows that the path includes the parent and names the
            // clashing key in its mended form.
            const Value value(Object{{"outer", Value(Object(map.begin(), map.end()))}});
            try {
                value.dump({.sortedKeys = sorted});
                // ADD_FAILURE records the failure without leaving the test, so the remaining maps
                // and options still run.
                ADD_FAILURE() << "no error";
            } catch (const EncodeError& e) {
                EXPECT_EQ(e.path(), "outer.a" + fffd);
                EXPECT_EQ(e.reason(), "duplicate key once broken UTF-8 is replaced");
            }
            EXPECT_THROW(encode(map, {.sortedKeys = sorted}), EncodeError);
        }
    }
    // Keys that stay distinct are fine, mended or not.
    EXPECT_EQ(encode(std::map<std::string, std::string>{{"a\xFF", "1"}, {"b\xFF", "2"}, {"a", "3"}}),
              "{\"a\":\"3\",\"a" + fffd + "\":\"1\",\"b" + fffd + "\":\"2\"}");
}

TEST(JsonWriter, CompactWithOptionalSortedKeysAtEveryLevel) {
    const Value value =
        Value::parse(R"( { "b" : [ {"z":1,"y":{"d":null,"c":true}} , 2 ] , "a" : "x" , "": 0 } )");
    // No option is given, yet the keys of a Value come out sorted at both levels, with the empty
    // key first. Array elements keep their places.
    EXPECT_EQ(value.dump(), R"({"":0,"a":"x","b":[{"y":{"c":true,"d":null},"z":1},2]})");

    Writer writer({.sortedKeys = true});
    writer.beginObject();
    writer.key("b");
    writer.beginObject();
    writer.key("y");
    writer.integer(1);
    writer.key("x");
    writer.beginArray();
    writer.endArray();
    writer.endObject();
    writer.key("a");
    writer.beginObject();
    writer.endObject();
    writer.key("\xC3\xA9");
    writer.null();
    writer.key("B");
    writer.boolean(false);
    writer.endObject();
    // Keys sort by bytes, not by alphabet: B is 42, a is 61, b is 62 and é starts with C3. The
    // inner object is sorted as well, so x precedes y although y was written first.
    EXPECT_EQ(writer.take(), "{\"B\":false,\"a\":{},\"b\":{\"x\":[],\"y\":1},\"\xC3\xA9\":null}");
}

} // namespace
} // namespace tandro::json
