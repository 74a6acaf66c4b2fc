/*
 * Tests the JSON of the personal space: its gate, the code that confirms an address, and the
 * personal day. The space, confirm and day answers each take one of two shapes, and JSON that fits
 * neither is kept whole as an unknown value instead of failing. The fixtures show which input
 * lands in which shape by what is written back, and later tests ask the values directly. The last
 * test converts a day into the part of the overview that holds it, which works only while both
 * types choose their shapes alike.
 */
#include "api/wire/account/me_space.hpp"
#include "api/wire/reports/today_overview_response.hpp"
#include "core/json_value.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// The gate answers, read alike by the space and the confirm answers.
template <class Space> std::vector<WireCase> gateCases() {
    // A gate needs reason, offer and hasPasskey, each of the right kind; an empty offer is enough.
    // Take {"open":false,"reason":"no_key"}: offer is lacking, so the gate fails, but open is a
    // boolean, so the open shape fits. What comes back is {"open":false,"personalEmail":null},
    // with the reason gone. In the last case personalEmail is a number, which spoils the open
    // shape too, so the input is held as it came.
    return {
        reads<Space>(R"({"open":true})", R"({"open":true,"personalEmail":null})"),
        same<Space>(R"({"open":true,"personalEmail":"ann@home.example"})"),
        // The gate is tried first, whatever "open" says.
        reads<Space>(R"({"open":true,"reason":"no_key","offer":[],"hasPasskey":false})",
                     R"({"open":true,"reason":"no_key","offer":[],"hasPasskey":false,"personalEmail":null})"),
        same<Space>(
            R"({"open":false,"reason":"no_key","offer":["passkey","personal_email"],"hasPasskey":false,)"
            R"("personalEmail":null})"),
        same<Space>(R"({"open":false,"reason":"work_address","offer":["carrier_pigeon"],"hasPasskey":true,)"
                    R"("personalEmail":"a@b.c"})"),
        // Short of a gate: the open shape, and the gate's keys are dropped.
        reads<Space>(R"({"open":false,"reason":"work_address","offer":["passkey"]})",
                     R"({"open":false,"personalEmail":null})"),
        reads<Space>(R"({"open":false,"reason":"no_key"})", R"({"open":false,"personalEmail":null})"),
        reads<Space>(R"({"open":false,"reason":"no_key","offer":[],"hasPasskey":"no"})",
                     R"({"open":false,"personalEmail":null})"),
        // Neither shape: held whole.
        same<Space>(R"({"open":"yes"})"),
        same<Space>(R"("closed")"),
        same<Space>("null"),
        same<Space>("[]"),
        same<Space>("{}"),
        same<Space>(R"({"open":true,"personalEmail":5})"),
    };
}

// The first event has a closed span and the second has null, so both forms pass through one text.
// The day's events have no calendar key, and its reminders need just four fields, fewer than the
// records in the reminder list. These are types of their own, and samples from the lists can't
// stand in for them.
constexpr std::string_view kDay =
    R"({"open":true,"timeZone":"Europe/London","day":"2026-03-01","evening":false,)"
    R"("events":[{"id":"e1","title":"Dentist","start":"2026-03-01T09:00:00Z","end":"2026-03-01T10:00:00Z",)"
    R"("allDay":false,"closed":{"from":"2026-03-01T08:30:00Z","to":"2026-03-01T10:30:00Z"},"opened":false},)"
    R"({"id":"e2","title":"Holiday","start":"2026-03-01T00:00:00Z","end":"2026-03-02T00:00:00Z",)"
    R"("allDay":true,"closed":null,"opened":true}],"staleSince":"2026-02-28T22:00:00.000Z",)"
    R"("reminders":[{"id":"r1","text":"Call Bea","dueAt":"2026-03-01T12:00:00Z","createdAt":"x"}],"due":1})";

// staleSince and the event's closed are left out, so this text doesn't come back unchanged; the
// fixture that uses it spells out the two nulls which writing adds.
constexpr std::string_view kBareDay =
    R"({"open":true,"timeZone":"UTC","day":"2026-03-01","evening":true,)"
    R"("events":[{"id":"e","title":"T","start":"s","end":"e","allDay":false,)"
    R"("opened":false}],"reminders":[],"due":0})";

// The gate table is run once for each of the two answer types, since they are separate types and a
// change to one could leave the other behind.
TEST(MeSpaceWire, Fixtures) {
    check(gateCases<MeSpaceResponse>());
    check(gateCases<MeSpaceConfirmResponse>());
    // In the day, one bad part decides the shape of the whole. With due 2.5 and no reason, neither
    // shape fits and the full input is kept, 2.5 included. With due "2" and the reason no_key, the
    // closed shape fits, and everything except open and reason is dropped. {"open":false} alone is
    // kept whole, because the closed shape requires a reason.
    check({
        same<MeSpaceCodeBody>("{}"),
        same<MeSpaceCodeBody>(R"({"email":"ann@home.example"})"),
        reads<MeSpaceCodeBody>(R"({"email":null})", "{}"),
        same<MeSpaceCodeResponse>(R"({"sentTo":"a***@home.example"})"),
        reads<MeSpaceCodeResponse>("{}", "error: sentTo: missing"),
        reads<MeSpaceCodeResponse>(R"({"sentTo":true})", "error: sentTo: expected string"),
        same<MeSpaceConfirmBody>(R"({"code":"123456"})"),
        reads<MeSpaceConfirmBody>("{}", "error: code: missing"),
        same<MeTodayQuery>("{}"),
        same<MeTodayQuery>(R"({"timeZone":"Europe/London"})"),

        same<MeTodayResponse>(kDay),
        // Absent optionals of the day come back as null.
        reads<MeTodayResponse>(kBareDay,
                               R"({"open":true,"timeZone":"UTC","day":"2026-03-01","evening":true,)"
                               R"("events":[{"id":"e","title":"T","start":"s","end":"e","allDay":false,)"
                               R"("closed":null,"opened":false}],"staleSince":null,"reminders":[],"due":0})"),
        same<MeTodayResponse>(R"({"open":false,"reason":"no_key"})"),
        same<MeTodayResponse>(R"({"open":false,"reason":"snowed_in"})"),
        // A day short in any part falls to the closed shape only with a reason, else it is held whole.
        // (a value held whole is written back with its keys in order)
        reads<MeTodayResponse>(
            R"({"open":true,"timeZone":"UTC","day":"d","evening":false,"events":[{"id":"e",)"
            R"("title":"T","start":"s","end":"e","allDay":false,"closed":null}],"staleSince":null,)"
            R"("reminders":[],"due":0})",
            R"({"day":"d","due":0,"evening":false,"events":[{"allDay":false,"closed":null,"end":"e",)"
            R"("id":"e","start":"s","title":"T"}],"open":true,"reminders":[],"staleSince":null,)"
            R"("timeZone":"UTC"})"),
        reads<MeTodayResponse>(
            R"({"open":true,"timeZone":"UTC","day":"d","evening":false,"events":[],)"
            R"("staleSince":null,"reminders":[],"due":2.5})",
            R"({"day":"d","due":2.5,"evening":false,"events":[],"open":true,"reminders":[],)"
            R"("staleSince":null,"timeZone":"UTC"})"),
        reads<MeTodayResponse>(
            R"({"open":false,"reason":"no_key","timeZone":"UTC","day":"d","evening":false,)"
            R"("events":[],"reminders":[],"due":"2"})",
            R"({"open":false,"reason":"no_key"})"),
        same<MeTodayResponse>(R"({"open":false})"),
        same<MeTodayResponse>("[1]"),
        same<MeTodayResponse>("null"),
    });
}

TEST(MeSpaceWire, CasesAndOpenStrings) {
    const auto open = read<MeSpaceResponse>(R"({"open":true})");
    // The shape is asserted before as is used, because the line below follows the pointer it
    // returns without a check.
    ASSERT_TRUE(open.is<MeSpaceResponse::Variant1>());
    EXPECT_FALSE(open.as<MeSpaceResponse::Variant1>()->personalEmail.has_value());

    const auto gate = read<MeSpaceResponse>(
        R"({"open":true,"reason":"no_key","offer":["passkey","paper"],"hasPasskey":false})");
    // Although open is true, the full set of gate keys makes this the second shape. Code that
    // looked at open alone would take it for an open space.
    const auto* variant2 = gate.as<MeSpaceResponse::Variant2>();
    ASSERT_NE(variant2, nullptr);
    EXPECT_EQ(variant2->reason, MeSpaceResponse::Variant2::Reason::noKey);
    // One unfamiliar offer doesn't spoil the list: passkey is known, paper is not, and both stay
    // in their places.
    EXPECT_TRUE(variant2->offer[0].isKnown());
    EXPECT_FALSE(variant2->offer[1].isKnown());
    EXPECT_EQ(MeSpaceResponse::Variant2::OfferItem::personalEmail.rawValue, "personal_email");

    const auto lacking = read<MeSpaceConfirmResponse>(R"({"open":false,"reason":"no_key"})");
    // Without offer and hasPasskey the answer lands in the first shape, even though open is false.
    // Having that shape doesn't mean the space is open, so callers must still look at the field.
    ASSERT_TRUE(lacking.is<MeSpaceConfirmResponse::Variant1>());
    EXPECT_FALSE(lacking.as<MeSpaceConfirmResponse::Variant1>()->open);

    const auto odd = read<MeSpaceResponse>(R"({"open":"yes"})");
    ASSERT_TRUE(odd.isUnknown());
    // The raw value can be compared with JSON built by hand. It is reached only after the unknown
    // case has been asserted.
    EXPECT_EQ(*odd.unknown(), JSONValue(JSONObject{{"open", "yes"}}));

    const auto closed = read<MeTodayResponse>(R"({"open":false,"reason":"work_address"})");
    ASSERT_TRUE(closed.is<MeTodayResponse::Variant2>());
    // The day's reasons are a type of their own, apart from those of the space answer, even where
    // the text is the same.
    EXPECT_EQ(closed.as<MeTodayResponse::Variant2>()->reason, MeTodayResponse::Variant2::Reason::workAddress);
    EXPECT_TRUE(read<MeTodayResponse>(kDay).is<MeTodayResponse::Variant1>());
}

TEST(MeSpaceWire, SameObjectInAnotherCaseIsNotEqual) {
    // Read from text, this becomes the typed first shape, while the value below holds the same
    // object as unknown.
    const auto open = read<MeSpaceResponse>(R"({"open":true,"personalEmail":null})");
    const json::Unknown same{JSONValue::parse(R"({"open":true,"personalEmail":null})")};
    const MeSpaceResponse held(same);
    EXPECT_NE(open, held);
    // The texts agree because open comes before personalEmail both in the order of the fields and
    // in the sorted order used for raw JSON. Equal text is thus no proof of equal values.
    EXPECT_EQ(json::encode(open), json::encode(held));
}

TEST(MeSpaceWire, RequestsLeaveAbsentFieldsOut) {
    // An address that isn't set is left out, matching the fixture in which a null email is read
    // and written as {}.
    EXPECT_EQ(json::encode(MeSpaceCodeBody{.email = {}}), "{}");
    EXPECT_EQ(json::encode(MeSpaceCodeBody{.email = "a@b.c"}), R"({"email":"a@b.c"})");
    // With no time zone chosen, the query is empty instead of carrying a blank zone.
    EXPECT_TRUE(json::queryItems(MeTodayQuery{.timeZone = {}}).empty());
    EXPECT_EQ(json::queryItems(MeTodayQuery{.timeZone = "Europe/London"}),
              (json::QueryItems{{"timeZone", "Europe/London"}}));
}

TEST(MeSpaceWire, DayComesBackFromItsJson) {
    // The literals are wrapped in string_view so that all entries of the list have one type, which
    // the loop needs to deduce it. Between them the inputs reach the day, the closed shape and,
    // with {"open":1}, the unknown case.
    for (std::string_view input : {kDay, kBareDay, std::string_view(R"({"open":false,"reason":"no_key"})"),
                                   std::string_view(R"({"open":1})")}) {
        const auto day = read<MeTodayResponse>(input);
        // Values are compared here, not texts, because kBareDay gains nulls when written. The
        // input is printed on failure to show which round of the loop went wrong.
        EXPECT_EQ(read<MeTodayResponse>(json::encode(day)), day) << input;
    }
    // A full day held as unknown is read back as the day.
    const json::Unknown whole{JSONValue::parse(kDay)};
    const MeTodayResponse held(whole);
    const auto back = read<MeTodayResponse>(json::encode(held));
    EXPECT_TRUE(back.is<MeTodayResponse::Variant1>());
    // Writing forgets the case and reading chooses it afresh, so this value doesn't survive the
    // trip as an equal one. That promise holds for values that came from reading.
    EXPECT_NE(back, held);
}

// The home screen reads the personal day as the day overview's `me` part through its JSON.
TEST(MeSpaceWire, DayReadsAsTheOverviewsMePart) {
    // The inputs cover a full day, a day lacking its optional fields, a closed answer with an
    // unfamiliar reason, and two values that fit neither shape.
    for (std::string_view input : {kDay, kBareDay, std::string_view(R"({"open":false,"reason":"odd"})"),
                                   std::string_view(R"({"open":false})"), std::string_view("[]")}) {
        const auto day = read<MeTodayResponse>(input);
        // The two types share no C++ conversion here; the day is written as JSON and read again as
        // the other type, so key names and kinds must agree between them.
        const auto me = json::convert<TodayOverviewResponse::Me>(day);
        // Comparing positions requires both types to list their shapes in the same order. Moving a
        // shape in just one of them fails here even if the JSON stays the same.
        EXPECT_EQ(me.variant().index(), day.variant().index()) << input;
        // The empty money and bookings leave no key behind, while needs is written as {} although
        // it is also given as empty. The day's own text must appear unchanged after "me":, even
        // when it is just [].
        EXPECT_EQ(json::encode(TodayOverviewResponse{.day = "d",
                                                     .timeZone = "z",
                                                     .currency = "GBP",
                                                     .at = "a",
                                                     .money = {},
                                                     .needs = {},
                                                     .bookings = {},
                                                     .me = me}),
                  R"({"day":"d","timeZone":"z","currency":"GBP","at":"a","needs":{},"me":)" +
                      json::encode(day) + "}")
            << input;
    }
}

} // namespace
} // namespace tandro
