/*
 * Decodes small JSON texts into the test types, encodes the result again and compares the bytes,
 * so one table row exercises both directions of the codec. outcome() turns a decoding failure into
 * text, which lets good and bad inputs share a table, and checkRows() runs such a table for a
 * given type. Where the bytes don't tell enough, as with the case a union picked, a test looks at
 * the decoded object itself. The types come from test_types.hpp, and the key order expected for
 * records is the order in which their fields are described there.
 */
#include "tests/base/json/test_types.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <type_traits>
#include <unordered_set>

// Headers that declare wire types stay free of Boost.JSON.
#if defined(BOOST_JSON_DETAIL_CONFIG_HPP) || defined(BOOST_JSON_VALUE_HPP)
#error "base/json/json.hpp pulls in Boost.JSON"
#endif

namespace tandro::json::test {
namespace {

struct Row {
    const char* input;
    // The re-encoded bytes, or "error: " and the failure's text.
    const char* expected;
};

// Catches DecodeError alone, so an EncodeError or another exception leaves the function and fails
// the test. JSON text cannot start with the letter e, so a row that expects "error: name: missing"
// can't be met by an encoded value.
template <class T> std::string outcome(std::string_view input) {
    try {
        return encode(decode<T>(input));
    } catch (const DecodeError& e) {
        return std::string("error: ") + e.what();
    }
}

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports the failing rows together.
// The input is printed because the rows share this one line of code.
template <class T> void checkRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        EXPECT_EQ(outcome<T>(row.input), row.expected) << "input: " << row.input;
    }
}

// Has the optional and nullable fields filled, the keys in described order and no white space, so
// it encodes back to itself. Other tests decode it and then change one field.
constexpr const char* kMember = R"({"name":"Ann","count":3,"score":1.5,"active":true,"note":"hi","limit":5,)"
                                R"("orgs":[{"id":"o1","role":"owner"}],"default":"d"})";

// The key "default" belongs to the member default_: the trailing underscore is not part of the
// key, neither in the JSON nor in error paths.
TEST(JsonRecord, RequiredOptionalAndNullableFields) {
    // In the row with three orgs, the role "x" at index 1 passes because Role takes unlisted
    // strings. The error therefore points at index 2, where the role is the number 3.
    checkRows<Member>({
        {kMember, kMember},
        // Key order and white space do not matter; unknown keys are dropped.
        {R"( { "default" : "d", "orgs" : [ ], "active" : false, "score" : 2, "count" : 1, "name" : "B",
              "extra" : {"x": [1]} } )",
         R"({"name":"B","count":1,"score":2,"active":false,"limit":null,"orgs":[],"default":"d"})"},
        // Optional missing or null: absent. Left out on writing; the nullable one written as null.
        {R"({"name":"B","count":1,"score":2,"active":false,"note":null,"limit":null,"orgs":[],"default":"d"})",
         R"({"name":"B","count":1,"score":2,"active":false,"limit":null,"orgs":[],"default":"d"})"},
        // Required: missing, null or the wrong kind fails, naming the key.
        {R"({"count":1,"score":2,"active":false,"orgs":[],"default":"d"})", "error: name: missing"},
        {R"({"name":null,"count":1,"score":2,"active":false,"orgs":[],"default":"d"})",
         "error: name: expected string"},
        {R"({"name":"B","count":1,"score":2,"active":false,"orgs":null,"default":"d"})",
         "error: orgs: expected array"},
        {R"({"name":"B","count":1,"score":2,"active":false,"orgs":[]})", "error: default: missing"},
        // Optional of the wrong kind fails rather than being absent.
        {R"({"name":"B","count":1,"score":2,"active":false,"note":5,"orgs":[],"default":"d"})",
         "error: note: expected string"},
        {R"({"name":"B","count":1,"score":2,"active":false,"limit":"5","orgs":[],"default":"d"})",
         "error: limit: expected integer"},
        // One bad element fails the whole value, with the path down to it.
        {R"({"name":"B","count":1,"score":2,"active":false,"default":"d",
             "orgs":[{"id":"a","role":"owner"},{"id":"b","role":"x"},{"id":"c","role":3}]})",
         "error: orgs[2].role: expected string"},
        {R"({"name":"B","count":1,"score":2,"active":false,"default":"d","orgs":[null]})",
         "error: orgs[0]: expected object"},
        {R"({"name":"B","count":1,"score":2,"active":false,"default":"d","orgs":[{"role":"owner"}]})",
         "error: orgs[0].id: missing"},
        // A record needs an object.
        {"null", "error: expected object"},
        {"[]", "error: expected object"},
        {R"("text")", "error: expected object"},
    });
}

TEST(JsonRecord, NotJsonFails) {
    for (const char* input : {"", "{", R"({"name":})", "nul", R"({"a":1,})", "[1] 2"}) {
        // With a start position of 0, rfind can match at the very beginning or not at all, so a
        // result of 0 means "starts with". The parser's own wording after the prefix is left open.
        EXPECT_EQ(outcome<Member>(input).rfind("error: not valid JSON", 0), 0u) << input;
    }
}

TEST(JsonRecord, NotJsonNamesTheByteWhereReadingStopped) {
    // Offsets count bytes from 0. In {"name":} the closing brace is byte 8, where a value should
    // have begun; in "[1] 2" the stray 2 is byte 4. For "{" and the empty text the offset equals
    // the length, because the input ran out there.
    struct {
        const char* input;
        std::size_t offset;
    } rows[] = {
        {R"({"name":})", 8}, {R"({"a":1,})", 7}, {"[1] 2", 4}, {"{", 1}, {"", 0}, {"[1,ÿ]", 3},
    };
    for (const auto& row : rows) {
        // The colon after the number belongs to the prefix, so an expected offset of 4 does not
        // match a reported 40.
        EXPECT_EQ(outcome<Value>(row.input).rfind(
                      "error: not valid JSON at byte " + std::to_string(row.offset) + ":", 0),
                  0u)
            << row.input << " gives " << outcome<Value>(row.input);
    }
}

// Pastes the count in as raw text, so a test can use forms that no int64 could hold, such as 1e30
// or a quoted "3". The rest is already in its encoded form, with limit written as null, so after a
// round trip the count is the one part that may differ.
std::string withCount(const char* count) {
    return std::string(R"({"name":"B","count":)") + count +
           R"(,"score":2,"active":false,"limit":null,"orgs":[],"default":"d"})";
}

// Plain digits are exact over the whole int64 range, and one past the end, 9223372036854775808,
// fails instead of wrapping. A fraction or exponent is accepted when the value is whole and below
// 2^53 in size: 100e-2 is 1 and passes, 1e-3 is not whole and fails. On writing, the original form
// is gone, so 1e3 comes back as 1000 and -0 as 0.
TEST(JsonNumbers, IntegerFieldsTakeOnlyWholeNumbersInRange) {
    struct {
        const char* count;
        const char* expected; // the re-encoded count, or the error
    } rows[] = {
        {"3", "3"},
        {"-7", "-7"},
        {"0", "0"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"3.0", "3"},
        {"1e3", "1000"},
        {"-0.0", "0"},
        {"9007199254740991.0", "9007199254740991"},
        {"-9.007199254740991e15", "-9007199254740991"},
        {"9007199254740992", "9007199254740992"},
        {"1E2", "100"},
        {"100e-2", "1"},
        {"-0", "0"},
        {"1e-3", "error: count: expected integer"},
        // From 2^53 on, a fraction or an exponent leaves the integer unknown (this one would read as ...992).
        {"9007199254740992.0", "error: count: expected integer"},
        {"9007199254740993.0", "error: count: expected integer"},
        {"2.5", "error: count: expected integer"},
        {"\"3\"", "error: count: expected integer"},
        {"1e30", "error: count: expected integer"},
        {"-1e30", "error: count: expected integer"},
        {"9223372036854775808", "error: count: expected integer"},
        {"18446744073709551615", "error: count: expected integer"},
        {"9223372036854775807.0", "error: count: expected integer"},
        {"1e300", "error: count: expected integer"},
        {"true", "error: count: expected integer"},
        {"null", "error: count: expected integer"},
    };
    for (const auto& row : rows) {
        const std::string got = outcome<Member>(withCount(row.count));
        // An error row holds the complete text to compare. A success row holds just the count,
        // which has to be put into the same record first: "1e3" expects withCount("1000").
        if (std::string_view(row.expected).starts_with("error")) {
            EXPECT_EQ(got, row.expected) << row.count;
        } else {
            EXPECT_EQ(got, withCount(row.expected)) << row.count;
        }
    }
}

TEST(JsonNumbers, DoubleAndBoolFields) {
    // Leaves out note and limit, which may be missing, so an error can come from the two fields
    // under test.
    const auto member = [](const char* score, const char* active) {
        return std::string(R"({"name":"B","count":1,"score":)") + score + R"(,"active":)" + active +
               R"(,"orgs":[],"default":"d"})";
    };
    EXPECT_EQ(decode<Member>(member("3", "true")).score, 3.0);
    EXPECT_EQ(decode<Member>(member("-2.5e-3", "true")).score, -2.5e-3);
    // 2^64 - 1 has no exact double. The literal on the right rounds to 2^64 just as the parsed
    // number does, so the two are equal.
    EXPECT_EQ(decode<Member>(member("18446744073709551615", "true")).score, 18446744073709551615.0);
    EXPECT_EQ(decode<Member>(member("1e30", "true")).score, 1e30);
    EXPECT_EQ(outcome<Member>(member("\"1\"", "true")), "error: score: expected number");
    // A bool field takes neither 1 nor the string "true"; there is no conversion between JSON
    // kinds.
    EXPECT_EQ(outcome<Member>(member("1", "1")), "error: active: expected bool");
    EXPECT_EQ(outcome<Member>(member("1", "\"true\"")), "error: active: expected bool");
    EXPECT_EQ(outcome<Member>(member("1", "null")), "error: active: expected bool");
}

// Empty describes no fields, so there is no key to look up and even null, an array or a number
// decodes. Member, which has required fields, rejects the same null with "expected object".
TEST(JsonRecord, EmptyRecordReadsFromAnyValue) {
    checkRows<Empty>({{"{}", "{}"}, {R"({"a":1})", "{}"}, {"null", "{}"}, {"[1]", "{}"}, {"5", "{}"}});
}

// Inside an array a null is written back as null, also for the std::optional elements of counts,
// since dropping it would shift the elements after it. The counts field itself is different: null
// there means absent, and the key is left out.
TEST(JsonRecord, ArraysWithNullElementsKeepTheirPlaces) {
    checkRows<Numbers>({
        {R"({"values":[1.5,null,3]})", R"({"values":[1.5,null,3]})"},
        {R"({"values":[],"counts":[1,null,2]})", R"({"values":[],"counts":[1,null,2]})"},
        {R"({"values":[],"counts":null})", R"({"values":[]})"},
        {R"({"values":[1,"x"]})", "error: values[1]: expected number"},
        {R"({"values":[],"counts":[1.5]})", "error: counts[0]: expected integer"},
    });
    const Numbers numbers = decode<Numbers>(R"({"values":[null,2]})");
    EXPECT_EQ(numbers.values, (std::vector<Nullable<double>>{std::nullopt, 2.0}));
}

// Two key orders meet here. The record's own keys follow the described order, while keys inside a
// free-form value come back sorted: {"b":...,"a":2.5} is written with a first. A map entry appears
// in an error path under its key, as in labels.x.
TEST(JsonRecord, FreeFormFields) {
    checkRows<FreeForm>({
        // A required JSON value takes null; an optional one that is null is absent.
        {R"({"any":null,"maybe":null,"preview":{}})", R"({"any":null,"preview":{}})"},
        {R"({"preview":{}})", "error: any: missing"},
        {R"({"any":{"b":[1,true,"x",null],"a":2.5},"maybe":[],"preview":{"k":{"z":1}},"labels":{"x":"y"}})",
         R"({"any":{"a":2.5,"b":[1,true,"x",null]},"maybe":[],"preview":{"k":{"z":1}},"labels":{"x":"y"}})"},
        {R"({"any":1,"preview":[]})", "error: preview: expected object"},
        {R"({"any":1,"preview":{},"labels":{"x":1}})", "error: labels.x: expected string"},
    });
}

TEST(JsonRecord, EqualityIsMemberwiseAndNaNIsNeverEqual) {
    Member a = decode<Member>(kMember);
    Member b = decode<Member>(kMember);
    EXPECT_EQ(a, b);
    b.limit = std::nullopt;
    EXPECT_NE(a, b);
    // Resets limit first, then gives both records the same NaN. That leaves the score as the one
    // field that can make them unequal; the defaulted operator== compares doubles with ==, under
    // which NaN differs from itself.
    b = a;
    b.score = std::nan("");
    a.score = b.score;
    EXPECT_NE(a, b);
}

// The text is neither trimmed nor matched against the listed constants, and the empty string is a
// value like another. Only the JSON kind can be wrong, and null counts as a wrong kind.
TEST(JsonOpenString, AnyStringIsKeptAndWrittenBackUnchanged) {
    checkRows<Role>({
        {R"("owner")", R"("owner")"},
        {R"("Something New")", R"("Something New")"},
        {R"("")", R"("")"},
        {R"(" owner ")", R"(" owner ")"},
        {"5", "error: expected string"},
        {"true", "error: expected string"},
        {"{}", "error: expected string"},
        {"null", "error: expected string"},
    });
}

TEST(JsonOpenString, ConstantsKnownAndEquality) {
    const Role read = decode<Role>(R"("money_trouble")");
    EXPECT_EQ(read, Role::moneyTrouble);
    EXPECT_EQ(read.description(), "money_trouble");
    EXPECT_TRUE(read.isKnown());
    // The lookup is case-sensitive, so "Owner" is a legal Role but not a known one.
    EXPECT_FALSE(Role("Owner").isKnown());
    EXPECT_TRUE(Role("").rawValue.empty());
    EXPECT_EQ(Role::union_.rawValue, "union");

    // The list has five entries but four different texts: draft and draft_ both hold "draft", and
    // neither is removed.
    ASSERT_EQ(Role::known.size(), 5u);
    EXPECT_EQ(Role::known[0], Role::owner);
    EXPECT_EQ(Role::known[3].rawValue, "draft");
    EXPECT_EQ(Role::known[4].rawValue, "draft");

    const Role owner = Role::owner;
    EXPECT_EQ(owner, Role("owner"));
    EXPECT_NE(owner, Role("admin"));
    // Hash and equality go by the text, so Role("owner") and the constant Role::owner fall
    // together and two elements remain.
    std::unordered_set<Role> set{Role("owner"), Role::owner, Role("x")};
    EXPECT_EQ(set.size(), 2u);
    std::ostringstream printed;
    printed << owner << "/" << Role::moneyTrouble;
    EXPECT_EQ(printed.str(), "owner/money_trouble");
}

// A known tag selects a described struct, so unlisted keys such as "extra" are dropped and the
// keys follow the described order. An unknown tag keeps a raw JSON value, whose keys come back
// sorted. Tags are case-sensitive, so "Proposal" is unknown. A missing tag, a tag that isn't a
// string and a value that isn't an object also end as Unknown rather than as errors.
TEST(JsonTaggedUnion, KnownTagsUnknownTagsAndNonObjects) {
    checkRows<Card>({
        {R"({"type":"text","text":"hi","extra":1})", R"({"type":"text","text":"hi"})"},
        {R"({"proposal":{"amount":5,"id":"p"},"type":"proposal"})",
         R"({"type":"proposal","proposal":{"id":"p","amount":5}})"},
        // A known tag with a bad payload fails; it never becomes Unknown.
        {R"({"type":"proposal","proposal":{"id":"p"}})", "error: proposal.amount: missing"},
        {R"({"type":"text"})", "error: text: missing"},
        // Unknown keeps the whole value, every key included.
        {R"({"z":[1,{"b":2,"a":null}],"type":"Proposal"})",
         R"({"type":"Proposal","z":[1,{"a":null,"b":2}]})"},
        {R"({"type":"chart","text":"x"})", R"({"text":"x","type":"chart"})"},
        {R"({"kind":"text","text":"x"})", R"({"kind":"text","text":"x"})"},
        {R"({"type":5})", R"({"type":5})"},
        {R"({"type":null})", R"({"type":null})"},
        {R"("text")", R"("text")"},
        {"[1,2]", "[1,2]"},
        {"null", "null"},
    });
    const Card text = decode<Card>(R"({"type":"text","text":"hi"})");
    // ASSERT ends the test here if another case was picked, because the next line dereferences the
    // pointer from as().
    ASSERT_TRUE(text.is<Card::Text>());
    EXPECT_EQ(text.as<Card::Text>()->text, "hi");
    EXPECT_EQ(Card::discriminator, "type");
    const Card other = decode<Card>(R"({"type":"Text"})");
    ASSERT_TRUE(other.isUnknown());
    EXPECT_EQ(*other.unknown(), Value(Object{{"type", "Text"}}));
    // The lambda returns true whichever case it is given, so what counts is that std::visit
    // accepts the union itself and the visitor compiles for its cases.
    EXPECT_EQ(std::visit([](const auto& held) { return sizeof(held) > 0; }, text), true);
}

// The path of an error in a union runs through the array index and the payload's keys,
// cards[1].proposal.amount, with no part for the chosen case. In that row main is 1, which would
// be Unknown, so the error comes from the bad card alone.
TEST(JsonTaggedUnion, InsideRecords) {
    checkRows<Message>({
        // A required union field that is null is Unknown(null); only a missing key fails.
        {R"({"cards":[],"main":null})", R"({"cards":[],"main":null})"},
        {R"({"cards":[]})", "error: main: missing"},
        // An optional one that is null is absent.
        {R"({"cards":[],"main":{"type":"text","text":"a"},"extra":null})",
         R"({"cards":[],"main":{"type":"text","text":"a"}})"},
        {R"({"cards":[{"type":"text","text":"a"},{"type":"proposal","proposal":{"id":"p","amount":"x"}}],"main":1})",
         "error: cards[1].proposal.amount: expected integer"},
    });
}

// The key "more" is gone after decoding a known case, so it does not affect equality. For Unknown
// the whole value counts, with numbers compared by value: 1 equals 1.0, and key order is ignored.
TEST(JsonTaggedUnion, EqualityBySameCaseAndPayload) {
    const Card a = decode<Card>(R"({"type":"text","text":"a"})");
    EXPECT_EQ(a, decode<Card>(R"({"text":"a","type":"text","more":1})"));
    EXPECT_NE(a, decode<Card>(R"({"type":"text","text":"b"})"));
    EXPECT_EQ(decode<Card>(R"({"type":"x","n":1})"), decode<Card>(R"({"n":1.0,"type":"x"})"));
    EXPECT_NE(decode<Card>(R"({"type":"x","n":1})"), decode<Card>(R"({"type":"x","n":2})"));
    // The tag is an ordinary member of the payload, so a card built by hand has to set it. With
    // another text in type, the comparison with the decoded card would fail.
    Card built = Card::Text{"text", "a"};
    EXPECT_EQ(built, a);
}

// Space tries Variant2 first, which requires reason and hasPasskey. Variant1 would also accept the
// first row, but would drop those two keys. In the second row reason is a number and hasPasskey is
// missing, so Variant2 fails and Variant1 takes the object. {"open":"yes"} fits neither and is
// kept whole as Unknown.
TEST(JsonUntaggedUnion, TriesVariantsInOrderThenUnknown) {
    checkRows<Space>({
        {R"({"open":false,"reason":"r","hasPasskey":true,"personalEmail":"e"})",
         R"({"open":false,"reason":"r","hasPasskey":true,"personalEmail":"e"})"},
        {R"({"open":true,"personalEmail":"e","reason":5})", R"({"open":true,"personalEmail":"e"})"},
        {R"({"open":"yes"})", R"({"open":"yes"})"},
        {"null", "null"},
    });
    EXPECT_TRUE(decode<Space>(R"({"open":false,"reason":"r","hasPasskey":true})").is<Space::Variant2>());
    EXPECT_TRUE(decode<Space>(R"({"open":true})").is<Space::Variant1>());
    EXPECT_TRUE(decode<Space>(R"([])").isUnknown());

    // [1] is an array, but its element is no string, so the vector variant fails as a whole and
    // the value stays Unknown.
    checkRows<Recipient>({{R"("a")", R"("a")"}, {R"(["a","b"])", R"(["a","b"])"}, {"[1]", "[1]"}});
    EXPECT_TRUE(decode<Recipient>(R"(["a"])").is<std::vector<std::string>>());
}

TEST(JsonEncode, NonFiniteDoublesRefuseToEncodeWithThePath) {
    Member member = decode<Member>(kMember);
    member.score = std::numeric_limits<double>::infinity();
    try {
        encode(member);
        // Reached when encode() returns normally; without it a missing exception would let the
        // test pass.
        FAIL() << "encoded";
    } catch (const EncodeError& e) {
        EXPECT_STREQ(e.what(), "score: not a finite number");
    }
    // The infinite or NaN number can sit deep in a free-form value. The path any[1].x is built
    // from the field any, index 1 of its array and the key x.
    FreeForm free{Value(Array{1, Value(Object{{"x", std::nan("")}})}), {}, {}, {}};
    try {
        encode(free);
        FAIL() << "encoded";
    } catch (const EncodeError& e) {
        EXPECT_STREQ(e.what(), "any[1].x: not a finite number");
        EXPECT_EQ(e.path(), "any[1].x");
        EXPECT_EQ(e.reason(), "not a finite number");
    }
}

TEST(JsonEncode, ErrorsAreSystemErrors) {
    try {
        decode<Member>("[]");
        // The handler below names tandro::Error, so it catches a DecodeError only as a derived
        // class. The failure is at the top of the value, so there is no path and what() is the
        // bare reason.
        FAIL();
    } catch (const tandro::Error& e) {
        EXPECT_STREQ(e.what(), "expected object");
    }
}

TEST(JsonRecord, FieldsOfDescribedBasesComeFirst) {
    EXPECT_EQ(encode(decode<Short>(R"({"note":"n","id":"s","x":1})")), R"({"id":"s","note":"n"})");
    EXPECT_EQ(encode(decode<Short>(R"({"id":"s"})")), R"({"id":"s"})");
    try {
        decode<Short>(R"({"note":"n"})");
        FAIL() << "decoded";
    } catch (const DecodeError& e) {
        EXPECT_STREQ(e.what(), "id: missing");
    }
    // The keys follow the bases in their listed order: id from the head, then b and c from Query,
    // then Long's own count. c is missing in the input but Nullable, so it is written as null,
    // while the empty std::optional fields are left out.
    EXPECT_EQ(encode(decode<Long>(R"({"count":2,"b":true,"id":"l"})")),
              R"({"id":"l","b":true,"c":null,"count":2})");
    // The head takes the type itself as its argument, so Short and Long have unrelated bases
    // although the fields are the same. Going from one to the other takes an explicit convert(),
    // which drops the keys Short doesn't have.
    static_assert(!std::is_convertible_v<Short, Head<Long>>);
    EXPECT_EQ(convert<Short>(decode<Long>(R"({"count":2,"id":"l"})")), decode<Short>(R"({"id":"l"})"));
}

TEST(JsonConvert, PassesValuesBetweenSameShapedTypes) {
    // Fields are matched by key: open and personalEmail carry over, while reason and hasPasskey
    // have no place in Variant1 and are dropped.
    const Space::Variant1 open = convert<Space::Variant1>(Space::Variant2{false, "r", true, "e"});
    EXPECT_EQ(open, (Space::Variant1{false, "e"}));
    // decode() also takes an already parsed Value, and must give the same record as decoding the
    // text directly.
    const Member member = decode<Member>(Value::parse(kMember));
    EXPECT_EQ(member, decode<Member>(kMember));
}

} // namespace
} // namespace tandro::json::test
