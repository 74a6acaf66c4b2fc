/*
 * Pins how an action record is read, written and compared. Most table rows start from the smallest
 * valid record, kBareAction, and change one member through the helpers without and with, so a
 * failure points at that member. The other tests check the lists of open strings, that reading a
 * written record gives an equal one, and that a change in any of three quite different fields
 * makes two records unequal.
 */
#include "api/wire/assistant/action_decisions.hpp"
#include "api/wire/assistant/action_record.hpp"
#include "tests/api/wire/assistant/assistant_fixtures.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tandro {
namespace {

using namespace wire_test;
using namespace assistant_fixtures;
using assistant_wire::ActionRecord;

// An empty replacement makes withMember take the member out altogether, which the "missing" rows
// depend on. To send a key that is present but null, use with(key, "null") instead.
std::string without(std::string_view key) {
    return withMember(kBareAction, key, "");
}

// The value goes in as raw JSON, so a string has to bring its own quotes: with("tier", R"("2")")
// yields "tier":"2", a string, while with("tainted", "1") yields a number.
std::string with(std::string_view key, std::string_view value) {
    std::string member = "\"" + std::string(key) + "\":" + std::string(value);
    std::string text = withMember(kBareAction, key, member);
    // Unchanged text is the sign that the key wasn't there to replace. A value equal to the one
    // already in the bare record would look the same, so callers pass one that differs.
    if (text == kBareAction) { // an optional key the bare record lacks goes last
        // The last character is the closing brace, so inserting at size - 1 puts the member inside
        // the object. On {"a":1}, which has 7 characters, the insert at 6 gives
        // {"a":1,"tier":null}. The leading comma fits because the bare record already has members.
        text.insert(text.size() - 1, "," + member);
    }
    return text;
}

TEST(ActionRecordWire, Fixtures) {
    // Expected texts follow the order in which fields are written. A source goes in front of
    // "result", so its text ends with a comma; steps goes before the closing brace, so its text
    // starts with one. Were "result" not in the written form, find would return npos and insert
    // would throw. The tier 1e400 is well-formed JSON but beyond the largest double, about
    // 1.8e308, and must be an error, not infinity.
    check({
        reads<ActionRecord>(kBareAction, kBareActionWritten),
        same<ActionRecord>(kBareActionWritten),
        same<ActionRecord>(kFullAction),
        // Null and missing optionals read alike; the null kind comes back as null, the left-out kind not at
        // all.
        reads<ActionRecord>(with("result", "null"), kBareActionWritten),
        reads<ActionRecord>(with("source", "null"), kBareActionWritten),
        reads<ActionRecord>(with("tier", "null"), kBareActionWritten),
        reads<ActionRecord>(with("steps", "null"), kBareActionWritten),
        reads<ActionRecord>(with("undoUntil", "null"), kBareActionWritten),
        // Every required field, missing and null.
        reads<ActionRecord>(without("id"), "error: id: missing"),
        reads<ActionRecord>(without("kind"), "error: kind: missing"),
        reads<ActionRecord>(without("title"), "error: title: missing"),
        reads<ActionRecord>(without("preview"), "error: preview: missing"),
        reads<ActionRecord>(without("status"), "error: status: missing"),
        reads<ActionRecord>(without("hash"), "error: hash: missing"),
        reads<ActionRecord>(without("tainted"), "error: tainted: missing"),
        reads<ActionRecord>(without("createdAt"), "error: createdAt: missing"),
        // Required here, though the Ask feature's own proposal takes it as optional.
        reads<ActionRecord>(without("expiresAt"), "error: expiresAt: missing"),
        reads<ActionRecord>(with("hash", "null"), "error: hash: expected string"),
        reads<ActionRecord>(with("preview", "null"), "error: preview: expected object"),
        // Wrong kinds.
        reads<ActionRecord>(with("tainted", "1"), "error: tainted: expected bool"),
        reads<ActionRecord>(with("tier", R"("2")"), "error: tier: expected number"),
        reads<ActionRecord>(with("kind", "5"), "error: kind: expected string"),
        reads<ActionRecord>(with("status", "true"), "error: status: expected string"),
        reads<ActionRecord>(with("preview", "[]"), "error: preview: expected object"),
        reads<ActionRecord>(with("steps", "{}"), "error: steps: expected array"),
        reads<ActionRecord>(with("steps", R"([{"result":"x"}])"), "error: steps[0].status: missing"),
        reads<ActionRecord>(with("steps", R"([{"status":2}])"), "error: steps[0].status: expected string"),
        reads<ActionRecord>(with("source", R"({"kind":"enquiry","id":"q1"})"),
                            "error: source.quote: missing"),
        reads<ActionRecord>(with("source", R"({"kind":"enquiry","id":"q1","name":3,"quote":"q"})"),
                            "error: source.name: expected string"),
        reads<ActionRecord>(with("tier", "1e400"), "error: tier: number out of range"),
        // A source without a name and a step without result or ref write them as null.
        reads<ActionRecord>(with("source", R"({"kind":"enquiry","id":"q1","quote":"q"})"),
                            std::string(kBareActionWritten)
                                .insert(kBareActionWritten.find(R"("result")"),
                                        R"("source":{"kind":"enquiry","id":"q1",)"
                                        R"("name":null,"quote":"q"},)")),
        reads<ActionRecord>(with("steps", R"([{"status":"done"}])"),
                            std::string(kBareActionWritten)
                                .insert(kBareActionWritten.size() - 1,
                                        R"(,"steps":[{"status":"done","result":null,)"
                                        R"("ref":null}])")),
        same<ActionRecord>(
            std::string(kBareActionWritten).insert(kBareActionWritten.size() - 1, R"(,"steps":[])")),
        // Values the client does not list are kept as they came; undeclared keys are dropped.
        same<ActionRecord>(withMember(withMember(kBareActionWritten, "kind", R"("kind":"payment.refund")"),
                                      "status", R"("status":"queued")")),
        reads<ActionRecord>(with("extra", R"({"a":1})"), kBareActionWritten),
        same<ActionRecord>(
            withMember(kBareActionWritten, "preview",
                       R"("preview":{"amount":1200,"lines":[{"qty":2}],"note":null,"total":12.5})")),
    });
}

TEST(ActionRecordWire, OpenStrings) {
    using Kind = ActionRecord::Kind;
    using Status = ActionRecord::Status;
    // The sizes are asserted before the indexing that relies on them. Index 12 is the last of 13
    // kinds and 8 the last of 9 statuses, so entries appended to either list show up here.
    ASSERT_EQ(Kind::known.size(), 13U);
    EXPECT_EQ(Kind::known[0], Kind::invoiceCreate);
    EXPECT_EQ(Kind::known[4].rawValue, "plan");
    EXPECT_EQ(Kind::known[12].rawValue, "maprank.check");
    ASSERT_EQ(Status::known.size(), 9U);
    EXPECT_EQ(Status::known[0].rawValue, "pending");
    EXPECT_EQ(Status::known[8].rawValue, "undone");
    ASSERT_EQ(ActionRecord::Step::Status::known.size(), 2U);
    EXPECT_EQ(ActionRecord::Step::Status::known[1].rawValue, "failed");

    // The inner call changes the kind and the outer one changes the status in that result, giving
    // one record with two unlisted values.
    const auto odd = read<ActionRecord>(withMember(
        withMember(kBareAction, "kind", R"("kind":"payment.refund")"), "status", R"("status":"queued")"));
    EXPECT_FALSE(odd.kind.isKnown());
    EXPECT_EQ(odd.kind.description(), "payment.refund");
    EXPECT_FALSE(odd.status.isKnown());
    EXPECT_EQ(read<ActionRecord>(kFullAction).kind, Kind::bookingMove);
    EXPECT_TRUE(read<ActionRecord>(kFullAction).status.isKnown());
}

TEST(ActionRecordWire, ReadWriteReadKeepsEveryField) {
    for (std::string_view text : {kBareAction, kFullAction}) {
        // Structs are compared here and not texts, because the bare record isn't written back as
        // it was read: its written form is kBareActionWritten.
        const auto first = read<ActionRecord>(text);
        const auto again = read<ActionRecord>(json::encode(first));
        EXPECT_EQ(first, again) << text;
    }
    const auto full = read<ActionRecord>(kFullAction);
    // Stops the test if any of these is absent, since the lines below dereference source, tier and
    // steps.
    ASSERT_TRUE(full.source && full.steps && full.tier && full.undoUntil);
    EXPECT_EQ(full.source->name, std::optional<std::string>("Ann"));
    // Exact comparison is fine for this number: 2.5 has an exact binary form.
    EXPECT_EQ(*full.tier, 2.5);
    ASSERT_EQ(full.steps->size(), 2U);
    EXPECT_FALSE((*full.steps)[1].ref.has_value());
    // The preview has no fixed fields. Its members are looked up by key and compared as JSON
    // values.
    EXPECT_EQ(full.preview.at("amount"), json::Value(1200));
    EXPECT_EQ(full.decidedAt, std::optional<std::string>("d"));

    const auto bare = read<ActionRecord>(kBareAction);
    // Each optional is tested for presence, not content: a tier of 0 or an empty steps list would
    // count as there and fail this check.
    EXPECT_FALSE(bare.source || bare.result || bare.resultRef || bare.decidedAt || bare.tier ||
                 bare.undoUntil || bare.steps);
    EXPECT_TRUE(bare.preview.empty());
}

TEST(ActionRecordWire, EqualityGoesFieldByField) {
    const auto full = read<ActionRecord>(kFullAction);
    ActionRecord other = full;
    (*other.steps)[1].result = "retried";
    EXPECT_NE(full, other);
    // Starts again from full before each change, so that each inequality has a single cause.
    other = full;
    other.preview["amount"] = json::Value(1201);
    EXPECT_NE(full, other);
    other = full;
    other.tier = std::nan("");
    // An exact copy still compares unequal, so equality looks at the tier's value and takes no
    // shortcut for copies. The variable hides the table helper of the same name for the rest of
    // this test, which doesn't use it.
    ActionRecord same = other;
    EXPECT_NE(other, same); // a NaN equals nothing
}

} // namespace
} // namespace tandro
