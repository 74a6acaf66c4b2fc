/*
 * Runs JSON through the account deletion and memory wire types and checks what is written back, or
 * which error is reported. Fixture lists go to check(), where same() marks JSON that survives
 * reading and writing, and reads() gives the expected output or an "error: " text. The remaining
 * tests decode with read() and look at the value itself: the case chosen by a tag, strings outside
 * the known set, and equality. Shared literals supply a valid surrounding object, so most fixtures
 * vary a single part.
 */
#include "api/wire/account/account_deletion.hpp"
#include "api/wire/account/me_memory.hpp"
#include "core/json_value.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// Both arguments are pasted in as raw JSON, neither quoted nor checked. Passing null therefore
// gives a JSON null, and a JSON string has to bring its own quotes, as in R"("none")". The other
// members are fixed and valid, so an error can only come from the two parts passed in.
std::string status(std::string_view deletion, std::string_view blockers = "[]") {
    // The views are converted to std::string because operator+ does not join a string with a
    // string_view.
    return R"({"deletion":)" + std::string(deletion) + R"(,"blockers":)" + std::string(blockers) +
           R"(,"canRequest":true,"reauthRequired":false,"graceDays":30,"eraseAtIfRequested":"2026-04-01T00:00:00Z"})";
}

// A complete scheduled deletion, usable both where a tagged union is expected and where
// RequestDeletionResponse wants a plain record.
constexpr std::string_view kScheduled =
    R"({"status":"scheduled","requestedAt":"2026-03-01T00:00:00Z","eraseAt":"2026-03-31T00:00:00Z"})";
// One blocker of each known kind, joined from adjacent literals into one array. CasesByTag reads
// them by position, 0 for staff up to 4 for demo_account, so reordering them breaks that test.
constexpr std::string_view kBlockers =
    R"([{"kind":"staff","message":"Staff accounts stay."},)"
    R"({"kind":"owner","orgId":"o1","name":"Ann's Cakes","others":2,"orders":14,"message":"Hand it over first."},)"
    R"({"kind":"transfer","orgId":"o2","name":"Bea's Bikes","direction":"to","message":"A handover is open."},)"
    R"({"kind":"host","upcoming":3,"message":"You host 3 bookings."},)"
    R"({"kind":"demo_account","message":"Demo accounts cannot be deleted."}])";

// The tag decides how strictly an object is read. With status "scheduled" both dates are required,
// so leaving out eraseAt is an error. With "paused", 2 or no status at all there is no case to
// check against, and the object is kept. Tags match exactly: "Scheduled" with both dates is still
// kept as unknown, and so is the kind "demoAccount" beside the known "demo_account".
TEST(AccountDeletionWire, Fixtures) {
    // Errors give the path from the root, with array positions counted from 0: a second blocker
    // without others reports blockers[1].others. An open string accepts any text but no other
    // type, so direction "sideways" survives and direction 1 fails. Integers are not converted, so
    // 2.5 and "30" are both refused. Null also differs by member: the deletion union keeps it,
    // while the blockers array rejects it.
    check({
        same<DeletionStatusResponse>(status(R"({"status":"none"})")),
        same<DeletionStatusResponse>(status(kScheduled, kBlockers)),
        reads<DeletionStatusResponse>(status(R"({"status":"scheduled","requestedAt":"x"})"),
                                      "error: deletion.eraseAt: missing"),
        reads<DeletionStatusResponse>(status(R"({"status":"scheduled","eraseAt":"x"})"),
                                      "error: deletion.requestedAt: missing"),
        // No usable tag, or a tag outside the table: held whole, written back as it came.
        same<DeletionStatusResponse>(status(R"({"at":"x","status":"paused"})")),
        same<DeletionStatusResponse>(status(R"({"eraseAt":"x"})")),
        same<DeletionStatusResponse>(status(R"({"status":2})")),
        same<DeletionStatusResponse>(status(R"({"eraseAt":"x","requestedAt":"y","status":"Scheduled"})")),
        same<DeletionStatusResponse>(status("null")),
        same<DeletionStatusResponse>(status(R"("none")")),
        reads<DeletionStatusResponse>(
            R"({"blockers":[],"canRequest":true,"reauthRequired":false,"graceDays":30,"eraseAtIfRequested":"x"})",
            "error: deletion: missing"),
        same<DeletionStatusResponse>(status(R"({"status":"none"})",
                                            R"([{"kind":"demo_account","message":"m"},)"
                                            R"({"kind":"robot","message":"m"},)"
                                            R"({"kind":"demoAccount","message":"m"},)"
                                            R"({"message":"m"}])")),
        reads<DeletionStatusResponse>(
            status(R"({"status":"none"})",
                   R"([{"kind":"demo_account","message":"m"},)"
                   R"({"kind":"owner","orgId":"o","name":"N","orders":1,"message":"m"}])"),
            "error: blockers[1].others: missing"),
        reads<DeletionStatusResponse>(
            status(R"({"status":"none"})", R"([{"kind":"host","upcoming":2.5,"message":"m"}])"),
            "error: blockers[0].upcoming: expected integer"),
        same<DeletionStatusResponse>(status(R"({"status":"none"})",
                                            R"([{"kind":"transfer","orgId":"o","name":"N",)"
                                            R"("direction":"sideways","message":"m"}])")),
        reads<DeletionStatusResponse>(status(R"({"status":"none"})",
                                             R"([{"kind":"transfer","orgId":"o","name":"N",)"
                                             R"("direction":1,"message":"m"}])"),
                                      "error: blockers[0].direction: expected string"),
        reads<DeletionStatusResponse>(status(R"({"status":"none"})", "null"),
                                      "error: blockers: expected array"),
        reads<DeletionStatusResponse>(R"({"deletion":{"status":"none"},"blockers":[],"canRequest":true,)"
                                      R"("reauthRequired":false,"graceDays":"30","eraseAtIfRequested":"x"})",
                                      "error: graceDays: expected integer"),

        // An empty request: written as {}, read from any JSON.
        same<RequestDeletionBody>("{}"),
        reads<RequestDeletionBody>(R"([true])", "{}"),
        same<RequestDeletionResponse>(std::string(R"({"deletion":)") + std::string(kScheduled) +
                                      R"(,"signedOut":true})"),
        // A plain record here, so a bare status is not enough.
        reads<RequestDeletionResponse>(R"({"deletion":{"status":"none"},"signedOut":true})",
                                       "error: deletion.requestedAt: missing"),
        same<CancelDeletionResponse>(R"({"cancelled":true,"deletion":{"status":"none"}})"),
        same<CancelDeletionResponse>(R"({"cancelled":false,"deletion":{"status":"gone"}})"),
        reads<CancelDeletionResponse>(R"({"cancelled":true,"deletion":{"status":"scheduled"}})",
                                      "error: deletion.requestedAt: missing"),
        reads<CancelDeletionResponse>(R"({"deletion":{"status":"none"}})", "error: cancelled: missing"),
    });
}

TEST(AccountDeletionWire, CasesByTag) {
    using Blocker = DeletionStatusResponse::Blocker;
    // Names the JSON member whose text selects the case: status for both deletion unions, kind for
    // blockers.
    EXPECT_EQ(DeletionStatusResponse::Deletion::discriminator, "status");
    EXPECT_EQ(CancelDeletionResponse::Deletion::discriminator, "status");
    EXPECT_EQ(Blocker::discriminator, "kind");

    const auto none = read<DeletionStatusResponse>(status(R"({"status":"none"})"));
    // as<T>() gives a pointer that is dereferenced straight away on the next line, so the case has
    // to be asserted first.
    ASSERT_TRUE(none.deletion.is<DeletionStatusResponse::Deletion::None>());
    EXPECT_EQ(none.deletion.as<DeletionStatusResponse::Deletion::None>()->status, "none");
    EXPECT_TRUE(none.blockers.empty());

    const auto full = read<DeletionStatusResponse>(status(kScheduled, kBlockers));
    ASSERT_TRUE(full.deletion.is<DeletionStatusResponse::Deletion::Scheduled>());
    // Guards the fixed indexes below; with fewer blockers they would read past the end.
    ASSERT_EQ(full.blockers.size(), 5U);
    EXPECT_TRUE(full.blockers[0].is<Blocker::Staff>());
    EXPECT_EQ(full.blockers[1].as<Blocker::Owner>()->orders, 14);
    // The wire text "to" arrives as a named constant, so callers compare with Direction::to
    // instead of a string.
    EXPECT_EQ(full.blockers[2].as<Blocker::Transfer>()->direction, Blocker::Transfer::Direction::to);
    EXPECT_EQ(full.blockers[3].as<Blocker::Host>()->upcoming, 3);
    EXPECT_TRUE(full.blockers[4].is<Blocker::DemoAccount>());

    // Two kinds of unfamiliar input side by side: a known tag with an unknown direction inside it,
    // and a tag that is itself unknown.
    const auto odd = read<DeletionStatusResponse>(
        status(R"({"status":"none"})", R"([{"kind":"transfer","orgId":"o","name":"N","direction":"sideways",)"
                                       R"("message":"m"},{"kind":"demoAccount","message":"m"}])"));
    // The blocker is still a Transfer with its other members readable; only the direction reports
    // that it is not known.
    EXPECT_FALSE(odd.blockers[0].as<Blocker::Transfer>()->direction.isKnown());
    ASSERT_TRUE(odd.blockers[1].isUnknown());
    // The unknown case holds the entire object, tag included, so nothing is lost when it is
    // written back.
    EXPECT_EQ(*odd.blockers[1].unknown(), JSONValue::parse(R"({"kind":"demoAccount","message":"m"})"));

    const auto null = read<DeletionStatusResponse>(status("null"));
    // A null that is present becomes an unknown case holding JSON null. Leaving the member out is
    // different and fails with "deletion: missing".
    ASSERT_TRUE(null.deletion.isUnknown());
    EXPECT_TRUE(null.deletion.unknown()->isNull());
}

// Equality looks at which case a union holds, not just at the JSON it would write. Code that
// builds an unknown value by hand from a known object therefore gets something unequal to the
// decoded one.
TEST(AccountDeletionWire, SameObjectInAnotherCaseIsNotEqual) {
    const auto scheduled = read<CancelDeletionResponse>(std::string(R"({"cancelled":false,"deletion":)") +
                                                        std::string(kScheduled) + "}");
    // Starting from a copy keeps cancelled the same, so the deletion case is the only difference
    // between the two values.
    CancelDeletionResponse held = scheduled;
    const json::Unknown whole{JSONValue::parse(kScheduled)};
    held.deletion = CancelDeletionResponse::Deletion(whole);
    EXPECT_NE(scheduled, held);
    // Writing gives back the held object, whose status is "scheduled", and reading that picks the
    // Scheduled case again. One trip through JSON thus turns the hand-built value into the normal
    // one.
    EXPECT_EQ(read<CancelDeletionResponse>(json::encode(held)), scheduled);
    EXPECT_EQ(json::encode(RequestDeletionBody{}), "{}");
}

// An item with both optionals, label and topic, filled in, and with a source kind and a topic from
// the known sets.
constexpr std::string_view kItem =
    R"({"id":"m1","text":"Prefers mornings","source":{"kind":"connected_account",)"
    R"("label":"ann@gmail.example"},"asked":false,"topic":"health",)"
    R"("learnedAt":"2026-01-01T00:00:00Z","updatedAt":"2026-02-01T00:00:00Z",)"
    R"("canForget":true})";

// An absent label or topic is accepted, but a present one must be a string: topic 4 is an error,
// while the unfamiliar "weather" passes. The same goes for the source kind, where "email" is kept
// and 3 is refused. canForget is required, and its absence in an item placed after kItem is
// reported at items[1], which shows that the first item was read without complaint.
TEST(MemoryWire, Fixtures) {
    check({
        same<MeMemoryResponse>(listOf("items", kItem)),
        same<MeMemoryResponse>(R"({"items":[]})"),
        reads<MeMemoryResponse>("{}", "error: items: missing"),
        // Absent optionals are written as null.
        reads<MeMemoryResponse>(
            listOf("items", R"({"id":"m","text":"t","source":{"kind":"manual"},"asked":true,)"
                            R"("learnedAt":"l","updatedAt":"u","canForget":false})"),
            listOf("items", R"({"id":"m","text":"t","source":{"kind":"manual","label":null},"asked":true,)"
                            R"("topic":null,"learnedAt":"l","updatedAt":"u","canForget":false})")),
        same<MeMemoryResponse>(
            listOf("items", R"({"id":"m","text":"t","source":{"kind":"email","label":null},"asked":true,)"
                            R"("topic":"weather","learnedAt":"l","updatedAt":"u","canForget":false})")),
        reads<MeMemoryResponse>(listOf("items", std::string(kItem) +
                                                    R"(,{"id":"m","text":"t","source":{"kind":"manual"},)"
                                                    R"("asked":true,"learnedAt":"l","updatedAt":"u"})"),
                                "error: items[1].canForget: missing"),
        reads<MeMemoryResponse>(
            listOf("items", R"({"id":"m","text":"t","source":"manual","asked":true,"learnedAt":"l",)"
                            R"("updatedAt":"u","canForget":false})"),
            "error: items[0].source: expected object"),
        reads<MeMemoryResponse>(
            listOf("items", R"({"id":"m","text":"t","source":{"kind":3},"asked":true,"learnedAt":"l",)"
                            R"("updatedAt":"u","canForget":false})"),
            "error: items[0].source.kind: expected string"),
        reads<MeMemoryResponse>(
            listOf("items", R"({"id":"m","text":"t","source":{"kind":"manual"},"asked":true,"topic":4,)"
                            R"("learnedAt":"l","updatedAt":"u","canForget":false})"),
            "error: items[0].topic: expected string"),
        same<MeMemoryForgetResponse>(R"({"forgotten":true,"goneFromBackupsBy":"2026-04-01T00:00:00Z"})"),
        reads<MeMemoryForgetResponse>(R"({"forgotten":true})", "error: goneFromBackupsBy: missing"),
    });
}

TEST(MemoryWire, OpenStringsKeepAnyText) {
    using Item = MeMemoryResponse::Item;
    const auto memory = read<MeMemoryResponse>(listOf("items", kItem));
    // The wire spelling connected_account maps to the constant connectedAccount.
    EXPECT_EQ(memory.items[0].source.kind, Item::Source::Kind::connectedAccount);
    EXPECT_EQ(*memory.items[0].topic, Item::Topic::health);
    // The constant ends in an underscore because union is a C++ keyword; the text on the wire is
    // plain "union".
    EXPECT_EQ(Item::Topic::union_.rawValue, "union");
    // Asserted before known[5] is read, as that index needs at least six entries. The position is
    // checked too, so the order of the known topics is part of what this test fixes.
    ASSERT_EQ(Item::Topic::known.size(), 8U);
    EXPECT_EQ(Item::Topic::known[5], Item::Topic::union_);
    // An open string can be built from any text; isKnown() tells whether it is one of the listed
    // values.
    EXPECT_FALSE(Item::Source::Kind("email").isKnown());
    EXPECT_FALSE(Item::Topic("weather").isKnown());
    // Encoding and reading again must give an equal value, with both optionals still filled.
    EXPECT_EQ(read<MeMemoryResponse>(json::encode(memory)), memory);
}

} // namespace
} // namespace tandro
