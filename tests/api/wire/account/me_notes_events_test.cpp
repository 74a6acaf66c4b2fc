/*
 * Pins down the JSON of a person's notes and calendar events: lists, the queries that ask for
 * them, and the bodies and answers for adding or changing entries. Each half has a fully filled
 * sample record, a table of fixtures and a test on C++ values. Record fields that are absent are
 * written as null, whereas queries and request bodies leave them out, and much of the table exists
 * to hold that difference in place.
 */
#include "api/wire/account/me_events.hpp"
#include "api/wire/account/me_notes.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// All the fields are filled, so the text can come back without a null being added. One time has
// milliseconds and the other has none, and both must return exactly as given, because times are
// carried as text and not parsed.
constexpr std::string_view kNote =
    R"({"id":"n1","title":"Ideas","body":"More cake","pinned":true,"spokenMs":4200,)"
    R"("createdAt":"2026-02-01T10:00:00Z","updatedAt":"2026-02-02T10:00:00.000Z"})";

// Positions in an error count from 0. In the case with kNote followed by a second note, the first
// is read without trouble and the error points to notes[1].title. There the title is null, which
// for a required string gives "expected string" and not "missing".
TEST(MeNotesWire, Fixtures) {
    // spokenMs may be absent, but when present it must be a whole number: 2.5 and the text "1200"
    // both fail, and the second is not converted. In the edit body no field is required, so {} is
    // a valid change that names nothing. The add body differs in that it needs body.
    check({
        same<MeNoteListResponse>(listOf("notes", kNote)),
        same<MeNoteListResponse>(R"({"notes":[]})"),
        reads<MeNoteListResponse>("{}", "error: notes: missing"),
        // An absent length is written as null.
        reads<MeNoteListResponse>(
            listOf("notes", R"({"id":"n","title":"T","body":"B","pinned":false,"createdAt":"c",)"
                            R"("updatedAt":"u"})"),
            listOf("notes", R"({"id":"n","title":"T","body":"B","pinned":false,"spokenMs":null,)"
                            R"("createdAt":"c","updatedAt":"u"})")),
        reads<MeNoteListResponse>(listOf("notes",
                                         R"({"id":"n","title":"T","body":"B","pinned":false,"spokenMs":2.5,)"
                                         R"("createdAt":"c","updatedAt":"u"})"),
                                  "error: notes[0].spokenMs: expected integer"),
        reads<MeNoteListResponse>(
            listOf("notes", R"({"id":"n","title":"T","body":"B","pinned":false,"spokenMs":"1200",)"
                            R"("createdAt":"c","updatedAt":"u"})"),
            "error: notes[0].spokenMs: expected integer"),
        reads<MeNoteListResponse>(
            listOf("notes", R"({"id":"n","title":"T","body":"B","createdAt":"c","updatedAt":"u"})"),
            "error: notes[0].pinned: missing"),
        reads<MeNoteListResponse>(listOf("notes", std::string(kNote) + R"(,{"id":"n","title":null})"),
                                  "error: notes[1].title: expected string"),

        same<MeNoteListQuery>("{}"),
        same<MeNoteListQuery>(R"({"q":"cake","limit":100})"),
        reads<MeNoteListQuery>(R"({"limit":1.5})", "error: limit: expected integer"),
        same<MeNoteAddBody>(R"({"body":"More cake"})"),
        same<MeNoteAddBody>(R"({"body":"More cake","spokenMs":1200})"),
        reads<MeNoteAddBody>(R"({"spokenMs":1200})", "error: body: missing"),
        same<MeNoteAddResponse>(std::string(R"({"note":)") + std::string(kNote) + "}"),
        same<MeNoteEditResponse>(std::string(R"({"note":)") + std::string(kNote) + "}"),
        reads<MeNoteEditResponse>(R"({"note":[]})", "error: note: expected object"),
        same<MeNoteEditBody>("{}"),
        same<MeNoteEditBody>(R"({"body":"Less cake"})"),
        same<MeNoteEditBody>(R"({"title":"T","body":"B","pinned":false})"),
        same<MeNoteDeleteResponse>(R"({"deleted":true})"),
        reads<MeNoteDeleteResponse>("{}", "error: deleted: missing"),
    });
}

TEST(MeNotesWire, QueryAndEquality) {
    // The number 100 becomes the text "100" in the query, while the JSON form of the same query
    // carries it as a bare number.
    EXPECT_EQ(json::queryItems(MeNoteListQuery{.q = "cake", .limit = 100}),
              (json::QueryItems{{"limit", "100"}, {"q", "cake"}}));
    // With neither field set there is no query item at all, so an unset limit isn't sent as 0 or
    // as an empty text.
    EXPECT_TRUE(json::queryItems(MeNoteListQuery{.q = {}, .limit = {}}).empty());
    // An edit names just the fields that were set. A title or pinned written as null would be a
    // different message from one that leaves them out.
    EXPECT_EQ(json::encode(MeNoteEditBody{.title = {}, .body = "B", .pinned = {}}), R"({"body":"B"})");

    const auto note = read<MeNoteListResponse>(listOf("notes", kNote));
    // This is a copy with its own list of notes, so the change to its first note leaves the
    // original as it was.
    MeNoteListResponse later = note;
    // A single time inside a list element is enough to make the two answers differ, so comparison
    // has to reach through the list into each field of a note.
    later.notes[0].updatedAt = "2026-02-03T10:00:00Z";
    EXPECT_NE(note, later);
    EXPECT_EQ(read<MeNoteListResponse>(json::encode(note)), note);
}

// The closed span runs from 08:30 to 10:30 around an event from 09:00 to 10:00, so it has values
// of its own that can't be confused with start and end. With calendar and closed both filled, the
// text comes back without change.
constexpr std::string_view kEvent =
    R"({"id":"e1","title":"Dentist","start":"2026-03-02T09:00:00.000Z","end":"2026-03-02T10:00:00.000Z",)"
    R"("allDay":false,"calendar":{"id":"c1","name":"Home","colour":"#ff8800"},)"
    R"("closed":{"from":"2026-03-02T08:30:00Z","to":"2026-03-02T10:30:00Z"},"opened":false})";

// Puts the given records in the events list and adds staleSince as null after it. The answer
// always writes that key, so without it a same case built here would fail. Several records can be
// passed as one text joined by commas, and an empty text gives an empty list.
std::string events(std::string_view items) {
    return listOf("events", items, R"(,"staleSince":null)");
}

// Optional objects have three outcomes. A calendar left out is written as null; one holding id and
// name is accepted and gains "colour":null; one without a name is an error at
// events[0].calendar.name. An optional object may therefore be missing as a whole, but may not be
// half there. The same holds for closed, which needs both from and to.
TEST(MeEventsWire, Fixtures) {
    // opened in the list and open in the open body and answer are different keys, and both are
    // required booleans. The text "false" is refused for open instead of being converted.
    check({
        same<MeEventListResponse>(events(kEvent)),
        same<MeEventListResponse>(R"({"events":[],"staleSince":"2026-03-01T00:00:00Z"})"),
        // Absent optionals of the answer are written as null.
        reads<MeEventListResponse>(R"({"events":[]})", R"({"events":[],"staleSince":null})"),
        reads<MeEventListResponse>(
            events(R"({"id":"e","title":"T","start":"s","end":"e","allDay":true,"opened":true})"),
            events(R"({"id":"e","title":"T","start":"s","end":"e","allDay":true,)"
                   R"("calendar":null,"closed":null,"opened":true})")),
        reads<MeEventListResponse>(
            events(R"({"id":"e","title":"T","start":"s","end":"e","allDay":true,)"
                   R"("calendar":{"id":"c","name":"Home"},"opened":true})"),
            events(R"({"id":"e","title":"T","start":"s","end":"e","allDay":true,)"
                   R"("calendar":{"id":"c","name":"Home","colour":null},"closed":null,"opened":true})")),
        reads<MeEventListResponse>(events(R"({"id":"e","title":"T","start":"s","end":"e","allDay":true,)"
                                          R"("calendar":{"id":"c","name":"Home","colour":3},"opened":true})"),
                                   "error: events[0].calendar.colour: expected string"),
        reads<MeEventListResponse>(events(R"({"id":"e","title":"T","start":"s","end":"e","allDay":true,)"
                                          R"("calendar":{"id":"c"},"opened":true})"),
                                   "error: events[0].calendar.name: missing"),
        reads<MeEventListResponse>(events(R"({"id":"e","title":"T","start":"s","end":"e","allDay":true,)"
                                          R"("closed":{"from":"f"},"opened":true})"),
                                   "error: events[0].closed.to: missing"),
        reads<MeEventListResponse>(
            events(std::string(kEvent) + R"(,{"id":"e","title":"T","start":"s","end":"e","allDay":true})"),
            "error: events[1].opened: missing"),
        reads<MeEventListResponse>(events(R"({"id":"e","title":"T","start":"s","end":"e","opened":true})"),
                                   "error: events[0].allDay: missing"),
        reads<MeEventListResponse>(R"({"staleSince":null})", "error: events: missing"),

        same<MeEventListQuery>(R"({"from":"2026-03-02T00:00:00.000Z","to":"2026-03-09T00:00:00.000Z"})"),
        reads<MeEventListQuery>(R"({"from":"x"})", "error: to: missing"),
        // The request body leaves an absent optional out.
        same<MeEventAddBody>(R"({"title":"Lunch","start":"s","end":"e"})"),
        same<MeEventAddBody>(R"({"title":"Lunch","start":"s","end":"e","blocks":false})"),
        same<MeEventAddBody>(R"({"title":"Lunch","start":"s","end":"e","allDay":true,"blocks":true})"),
        reads<MeEventAddBody>(R"({"title":"Lunch","start":"s"})", "error: end: missing"),
        same<MeEventAddResponse>(R"({"id":"e9"})"),
        reads<MeEventAddResponse>("{}", "error: id: missing"),
        same<MeEventOpenBody>(R"({"open":true})"),
        same<MeEventOpenResponse>(R"({"open":false})"),
        reads<MeEventOpenResponse>(R"({"open":"false"})", "error: open: expected bool"),
    });
}

TEST(MeEventsWire, QueryAndEquality) {
    // Both ends of the range are required, so this query always has two items, and their text is
    // passed on without a check that it is a date.
    EXPECT_EQ(json::queryItems(MeEventListQuery{.from = "a", .to = "b"}),
              (json::QueryItems{{"from", "a"}, {"to", "b"}}));
    // allDay is empty and vanishes, while blocks is set to false and stays. An optional boolean
    // thus has three states, and testing its truth instead of its presence would lose the
    // difference between false and unset.
    EXPECT_EQ(
        json::encode(MeEventAddBody{.title = "T", .start = "s", .end = "e", .allDay = {}, .blocks = false}),
        R"({"title":"T","start":"s","end":"e","blocks":false})");

    // The calendar is there but has no colour, which sets up the comparison below. The helper also
    // adds staleSince as null, which must be read as absent.
    const auto list = read<MeEventListResponse>(events(
        R"({"id":"e","title":"T","start":"s","end":"e","allDay":true,"calendar":{"id":"c","name":"H"},)"
        R"("opened":true})"));
    MeEventListResponse empty = list;
    // Reaching through calendar is allowed because the input above has one. Setting colour to an
    // empty text makes it present, which is not the same as absent.
    empty.events[0].calendar->colour = "";
    EXPECT_NE(list, empty);
    EXPECT_FALSE(list.staleSince.has_value());
    // Writing turns the absent colour, closed and staleSince into nulls, and reading turns them
    // back into absent values, so the list is equal although the new text has more keys than the
    // first input.
    EXPECT_EQ(read<MeEventListResponse>(json::encode(list)), list);
}

} // namespace
} // namespace tandro
