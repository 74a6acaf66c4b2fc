/*
 * Pins how studio events are read: the "event" tag picks a case, and "data" must then fit that
 * case's record. A known tag with a bad payload is an error, whereas an unknown, absent or
 * non-string tag keeps the whole value raw. The fixtures check this through text; the second test
 * checks which case is held, what happens when the stored tag disagrees with the case, and whether
 * a payload converts to the shared record type.
 */
#include "api/wire/studio/studio_events.hpp"
#include "core/json_value.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// `data` is pasted in raw, so it may be any JSON text, including `null` or a quoted string. The
// order here, "event" before "data", is how a matched event is written; a raw one has its keys
// sorted and puts "data" first.
std::string event(std::string_view tag, std::string_view data) {
    return R"({"event":")" + std::string(tag) + R"(","data":)" + std::string(data) + "}";
}

// A bare record, as are kVersion and kMessage; the cases wrap each one under its own key.
constexpr std::string_view kRun =
    R"({"id":"r1","kind":"edit","phase":"saved","label":"Done","step":null,"steps":null,"etaSeconds":null,)"
    R"("prompt":"p","startedAt":"s","finishedAt":"f","versionId":"v3","error":null})";
// Unlike the other constants this already includes its outer "state" key, so it serves as the
// whole "data" of a snapshot.
constexpr std::string_view kState = R"({"state":{"run":null,"queued":2,"turn":null,"dev":null,"paused":true,)"
                                    R"("budget":{"plan":null,"helpLeft":5,"renewsOn":null}}})";
constexpr std::string_view kVersion =
    R"({"id":"v3","status":"building","check":"pending","source":"edit","message":"Menu","authorName":"Bea",)"
    R"("createdAt":"c","previewUrl":"https://p/v3","live":false,"wasLive":true,"parentId":null})";
constexpr std::string_view kMessage =
    R"({"id":"m2","role":"user","text":"Add prices","kind":null,"choices":[],"plan":null,"suggestions":[],)"
    R"("versionId":null,"chat":false,"quick":null,"images":[],"pastes":[],"authorName":"Bea","runId":null,)"
    R"("createdAt":"c"})";

TEST(StudioEventsWire, Fixtures) {
    // An empty "data" is enough for "turn", "dev" and "budget", whose fields then come back as
    // explicit nulls, but `"data":null` fails for "dev" because an object is needed. Tags match
    // case-sensitively: "Snapshot" is kept raw, which shows in the sorted output and in the
    // payload not being checked, as its state holds only "queued".
    check({
        same<StudioEventsEvent>(event("snapshot", kState)),
        same<StudioEventsEvent>(event("run", R"({"run":)" + std::string(kRun) + "}")),
        same<StudioEventsEvent>(event("turn", R"({"turn":{"id":"t","mode":"chat"}})")),
        reads<StudioEventsEvent>(event("turn", "{}"), event("turn", R"({"turn":null})")),
        same<StudioEventsEvent>(event("typing", R"({"runId":"r1","text":"Wri"})")),
        same<StudioEventsEvent>(event("message", R"({"message":)" + std::string(kMessage) + "}")),
        same<StudioEventsEvent>(event("version", R"({"version":)" + std::string(kVersion) + "}")),
        reads<StudioEventsEvent>(event("dev", "{}"), event("dev", R"({"dev":null})")),
        reads<StudioEventsEvent>(event("dev", "null"), "error: data: expected object"),
        same<StudioEventsEvent>(event("queued", R"({"queued":3})")),
        same<StudioEventsEvent>(event("facts", R"({"name":"Bea's Bakery"})")),
        reads<StudioEventsEvent>(event("budget", "{}"),
                                 event("budget", R"({"plan":null,"helpLeft":null,"renewsOn":null})")),
        same<StudioEventsEvent>(event("idle", R"({"reason":"lunch"})")),
        // A reset takes anything under "data" but needs the key.
        reads<StudioEventsEvent>(event("reset", R"({"x":1})"), event("reset", "{}")),
        reads<StudioEventsEvent>(event("reset", R"("not json")"), event("reset", "{}")),
        reads<StudioEventsEvent>(event("reset", "null"), event("reset", "{}")),
        reads<StudioEventsEvent>(R"({"event":"reset"})", "error: data: missing"),
        // A matched tag whose record does not fit is an error, not an unknown event.
        reads<StudioEventsEvent>(event("queued", R"({"queued":"3"})"),
                                 "error: data.queued: expected integer"),
        reads<StudioEventsEvent>(event("facts", "{}"), "error: data.name: missing"),
        reads<StudioEventsEvent>(event("typing", R"({"runId":"r1"})"), "error: data.text: missing"),
        reads<StudioEventsEvent>(event("snapshot", R"("text")"), "error: data: expected object"),
        // Anything else is kept whole (and written with its keys sorted).
        same<StudioEventsEvent>(R"({"data":{"a":1}})"),
        same<StudioEventsEvent>(R"({"data":{},"event":7})"),
        same<StudioEventsEvent>(R"({"data":{"n":[1,2]},"event":"confetti"})"),
        reads<StudioEventsEvent>(event("Snapshot", R"({"state":{"queued":2}})"),
                                 R"({"data":{"state":{"queued":2}},"event":"Snapshot"})"),
        same<StudioEventsEvent>("[1,2]"),
    });
}

TEST(StudioEventsWire, CasesAndTheirRecords) {
    const auto idle = read<StudioEventsEvent>(event("idle", R"({"reason":"paused"})"));
    // Stops the test if another case is held, because the next line dereferences the result of
    // `as`.
    ASSERT_TRUE(idle.is<StudioEventsEvent::Idle>());
    EXPECT_EQ(idle.as<StudioEventsEvent::Idle>()->data.reason,
              StudioEventsEvent::Idle::DataValue::Reason::paused);
    // The payload is a complete, valid snapshot, so only the capital letter in the tag makes this
    // unknown.
    EXPECT_TRUE(read<StudioEventsEvent>(event("Snapshot", kState)).isUnknown());

    // The stored tag is written back as it is, so the output reads as the case it names.
    StudioEventsEvent::Facts facts{.event = "typing", .data = {.name = "x"}};
    EXPECT_EQ(json::encode(StudioEventsEvent(facts)), event("typing", R"({"name":"x"})"));
    // Reading goes by the tag alone: "typing" selects the typing record, and `{"name":"x"}` lacks
    // its first field, "runId". Whoever builds a case by hand must therefore set the matching tag.
    EXPECT_EQ(outcome<StudioEventsEvent>(json::encode(StudioEventsEvent(facts))),
              "error: data.runId: missing");

    // Holds the same JSON as the typed event it is compared with, but as a raw value. The two
    // differ because equality also looks at which case is held. Inside this test the variable
    // hides the `same` helper.
    const json::Unknown same{JSONValue::parse(event("queued", R"({"queued":3})"))};
    EXPECT_NE(read<StudioEventsEvent>(event("queued", R"({"queued":3})")), StudioEventsEvent(same));

    // A payload of a shared shape reads as that shape's record elsewhere.
    const auto run = read<StudioEventsEvent>(event("run", R"({"run":)" + std::string(kRun) + "}"));
    // The run inside the event has its own type; `convert` turns it into the shared `studio::Run`.
    // The known phase and the null step must both survive the change of type.
    const auto record = json::convert<studio::Run>(run.as<StudioEventsEvent::Run>()->data.run);
    EXPECT_EQ(record.phase, studio::Run::Phase::saved);
    EXPECT_FALSE(record.step.has_value());
}

} // namespace
} // namespace tandro
