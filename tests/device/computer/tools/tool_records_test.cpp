/*
 * Pins down the exact JSON text of the tools' answers and the conversion of numeric arguments.
 * Whole strings are compared, so key order, left-out keys and escaping are all part of what is
 * checked. `StructuredOutput::make` is tested for which fields it keeps at which status, and
 * `numbers`, `wholeNumber` and `clampedNumber` for input of the wrong kind or out of range.
 */
#include "device/computer/tools/tool_records.hpp"

#include "base/json/error.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tandro::device::tools {
namespace {

TEST(ToolRecords, SessionInfoWritesWholeNumbersAndOnlyPresentKeys) {
    // The sizes are doubles in part, yet 1512 must come out without ".0". An empty optional leaves
    // its key out rather than writing null.
    EXPECT_EQ(
        encode(SessionInfo{1456, 945, 1512, 982, 2, std::nullopt, "drive", std::nullopt}),
        R"({"width":1456,"height":945,"pointsWidth":1512,"pointsHeight":982,"scale":2,"mode":"drive"})");
    // Fractions such as 1512.5 and 1.25 are kept, and the slash in the app's name is escaped.
    EXPECT_EQ(encode(SessionInfo{1456, 945, 1512.5, 982, 1.25, "Files/Home", "background", "Text Editor"}),
              R"({"width":1456,"height":945,"pointsWidth":1512.5,"pointsHeight":982,"scale":1.25,)"
              R"("frontApp":"Files\/Home","mode":"background","targetApp":"Text Editor"})");
}

TEST(ToolRecords, ANumberThatIsNotFiniteCannotBeWritten) {
    // JSON has no way to write infinity or NaN, so encoding throws instead of producing text that
    // no reader could parse.
    for (double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(encode(SessionInfo{1, 1, 1, 1, bad, std::nullopt, std::nullopt, std::nullopt}),
                     json::EncodeError);
}

TEST(ToolRecords, ActionOutputEscapesSlashesAndWritesTargetsByTheirKeys) {
    ComputerTargetInfo target;
    target.bundleId = "org.example.editor";
    target.desc = "Save the file";
    target.ancestors = std::vector<std::string>{"AXWindow"};
    // A value of false is still a value: "secure" is written here, while fields left unset are
    // not.
    target.secure = false;
    // Set so that the check below can show it stays out of the JSON.
    target.ownApp = true;
    ActionOutput output;
    output.results.push_back({"a", "ok", "OK", ComputerShot{"ab/c+/==", 2, 1}, target, 1, std::nullopt});
    output.results.push_back(
        {"b", "consent", std::nullopt, std::nullopt, std::nullopt, 1, "Ask \"first\"\n"});
    output.presence = OwnerPresence{12, true};
    const std::string json = encode(output);
    EXPECT_EQ(json,
              R"({"results":[{"id":"a","status":"ok","text":"OK","image":{"data":"ab\/c+\/==","width":2,)"
              R"("height":1},"target":{"bundleId":"org.example.editor","description":"Save the file",)"
              R"("ancestors":["AXWindow"],"secure":false},"tier":1},)"
              R"({"id":"b","status":"consent","tier":1,"reason":"Ask \"first\"\n"}],)"
              R"("presence":{"idleSeconds":12,"locked":true}})");
    // The quote is part of the search: it would find a key ending in "desc", but not
    // "description".
    EXPECT_EQ(json.find("desc\""), std::string::npos);
    EXPECT_EQ(json.find("ownApp"), std::string::npos);
    // A JSON reader gets the Base64 text back unchanged.
    const auto back = JSONValue::parse(json);
    // "\/" is JSON's own escape for "/", so parsing restores the text as it was.
    EXPECT_EQ(*back.ifObject()
                   ->at("results")
                   .ifArray()
                   ->front()
                   .ifObject()
                   ->at("image")
                   .ifObject()
                   ->at("data")
                   .ifString(),
              "ab/c+/==");
    // With no results the list is still written, as [], while the unset presence has no key.
    EXPECT_EQ(encode(ActionOutput{}), R"({"results":[]})");
}

TEST(ToolRecords, StructuredOutputIsMadeByOneRule) {
    // Counts how often the owner's presence is asked for, to show that it is read just where it is
    // needed.
    int reads = 0;
    const auto now = [&] {
        ++reads;
        return OwnerPresence{3, false};
    };
    // An "ok" drops the reason it was given, and presence is not read.
    EXPECT_EQ(encode(StructuredOutput::make("ok", "", std::nullopt, 0, "ignored", std::nullopt, now)),
              R"({"status":"ok","text":"","tier":0})");
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(
        encode(StructuredOutput::make("consent", "Ask", std::nullopt, 1, "Ask", std::nullopt, now)),
        R"({"status":"consent","text":"Ask","tier":1,"reason":"Ask","presence":{"idleSeconds":3,"locked":false}})");
    EXPECT_EQ(reads, 1);
    // A refusal keeps its reason but has no presence, so the count stays at 1.
    EXPECT_EQ(encode(StructuredOutput::make("refused", "No", std::nullopt, 3, "No", std::nullopt, now)),
              R"({"status":"refused","text":"No","tier":3,"reason":"No"})");
    EXPECT_EQ(reads, 1);
}

TEST(ToolRecords, TheFixedAnswersAndTheSmallRecords) {
    EXPECT_STREQ(recordedAnswer, R"({"recorded":true})");
    EXPECT_STREQ(endedAnswer, R"({"ended":true})");
    EXPECT_EQ(encode(OwnerPresence{86400, false}), R"({"idleSeconds":86400,"locked":false})");
    EXPECT_EQ(encode(ComputerShot{"/9j/", 10, 20}), R"({"data":"\/9j\/","width":10,"height":20})");
}

TEST(ToolRecords, NumbersOfAValue) {
    // A string of digits is not a number here, and a lone number is not a list; neither gives a
    // result.
    EXPECT_EQ(numbers(JSONValue("3")), std::nullopt);
    EXPECT_EQ(numbers(JSONValue(3.0)), std::nullopt);
    EXPECT_EQ(numbers(JSONValue(true)), std::nullopt);
    EXPECT_EQ(numbers(JSONValue(JSONObject{})), std::nullopt);
    EXPECT_EQ(numbers(JSONValue()), std::nullopt);
    // Entries that are not numbers are skipped without failing the list, so "a" and true go and 3
    // and 4.5 stay.
    EXPECT_EQ(numbers(JSONValue(JSONArray{"a", 3, true, 4.5})), (std::vector<double>{3, 4.5}));
    // An empty list gives an empty vector, which differs from "not a list".
    EXPECT_EQ(numbers(JSONValue(JSONArray{})), std::vector<double>{});
}

TEST(ToolRecords, OneSaturatingConversionForCountsAndSizes) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        JSONValue value;
        std::int64_t expected;
    };
    // maxNodes of the tree tool: 250 by default, 20...600.
    for (const auto& c : std::vector<Case>{{0, 20},
                                           {20, 20},
                                           {-5, 20},
                                           {21, 21},
                                           {599.9, 599},
                                           {600, 600},
                                           {10000, 600},
                                           {1e300, 600},
                                           {-1e300, 20},
                                           {inf, 600},
                                           {-inf, 20},
                                           {"300", 250},
                                           {JSONValue(), 250}}) {
        JSONObject args{{"maxNodes", c.value}};
        // The fraction is cut before the limits apply, so 599.9 gives 599. 1e300 is too big for 64
        // bits, saturates and is then held to 600. The string "300" and null are no numbers and
        // take the default, 250.
        EXPECT_EQ(clampedNumber(args, "maxNodes", 250, 20, 600), c.expected) << c.value.dump();
    }
    EXPECT_EQ(clampedNumber(JSONObject{}, "maxNodes", 250, 20, 600), 250);
    EXPECT_EQ(wholeNumber(nullptr), std::nullopt);
    const JSONValue nan(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(wholeNumber(&nan), std::nullopt);
    const JSONValue big(1e19);
    // 1e19 is above the largest 64-bit integer, about 9.22e18, and a plain cast would be undefined
    // behaviour.
    EXPECT_EQ(wholeNumber(&big), std::numeric_limits<std::int64_t>::max());
    const JSONValue negative(-2.7);
    // Cut towards zero: rounding down would give -3.
    EXPECT_EQ(wholeNumber(&negative), -2);
}

} // namespace
} // namespace tandro::device::tools
