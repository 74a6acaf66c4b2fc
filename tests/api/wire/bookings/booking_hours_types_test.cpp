/*
 * Checks the JSON of booking hours, time off and booking types, including the bodies that save
 * them. Two constants, kHours and kType, hold complete records exactly as they are written, and
 * small helpers swap one piece of text to produce each variant. The tables cover round trips and
 * error paths. Separate tests then convert between related types, since several replies share one
 * shape and a save body is made from a record that was read.
 */
#include "api/wire/bookings/booking_hours.hpp"
#include "api/wire/bookings/booking_types.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// Kept in written form, with no spaces, fixed key order and explicit nulls, because tests compare
// encoded output with this exact text. It holds one member with two blocks of hours and a time-off
// entry without times, plus a closed day that has times but no user.
constexpr std::string_view kHours =
    R"({"timeZone":"Europe/Zurich","blockHolidays":true,"team":[{"id":"u1","name":"Ann","inPortal":false,)"
    R"("hours":[{"weekday":1,"startMin":540,"endMin":720},{"weekday":1,"startMin":780,"endMin":1020}],)"
    R"("timeOff":[{"id":"o1","userId":"u1","date":"2026-12-24","startMin":null,"endMin":null,"label":null}]}],)"
    R"("closed":[{"id":"o2","userId":null,"date":"2026-12-25","startMin":600,"endMin":660,"label":"Party"}]})";

// Returns kHours with the first match of replaced swapped for by. The text must occur in kHours:
// otherwise find gives npos and replace throws std::out_of_range, which fails the test instead of
// silently checking the unchanged record.
std::string hoursWith(std::string_view replaced, std::string_view by) {
    std::string out(kHours);
    out.replace(out.find(replaced), replaced.size(), by);
    return out;
}

TEST(BookingHoursWire, Fixtures) {
    // Four reply types accept the same text. In the row that puts "x":1 in place of three nulls,
    // the unknown key vanishes and startMin, endMin and label return as null. Replacing
    // "weekday":1,"startMin":540 reaches just the first block, since the second starts at 780, so
    // the error names hours[0]. The time-off body works the other way round from the replies: its
    // null label and hours are left out when written.
    check({
        same<BookingHoursResponse>(kHours),
        same<BookingHoursResponse>(R"({"timeZone":"UTC","blockHolidays":false,"team":[],"closed":[]})"),
        same<BookingMemberHoursResponse>(kHours),
        same<BookingTimeOffResponse>(kHours),
        same<BookingTimeOffDeleteResponse>(kHours),
        // A closed day without its optional keys comes back with them as null.
        reads<BookingHoursResponse>(
            hoursWith(R"("userId":null,"date":"2026-12-25")", R"("date":"2026-12-25")"), kHours),
        reads<BookingHoursResponse>(hoursWith(R"("startMin":null,"endMin":null,"label":null)", R"("x":1)"),
                                    kHours),
        same<BookingHoursResponse>(hoursWith(R"("hours":[{"weekday":1,"startMin":540,"endMin":720},)"
                                             R"({"weekday":1,"startMin":780,"endMin":1020}])",
                                             R"("hours":[])")),
        reads<BookingHoursResponse>(
            hoursWith(R"("weekday":1,"startMin":540)", R"("weekday":"1","startMin":540)"),
            "error: team[0].hours[0].weekday: expected integer"),
        reads<BookingHoursResponse>(hoursWith(R"(,"timeOff":[{"id":"o1","userId":"u1","date":"2026-12-24",)"
                                              R"("startMin":null,"endMin":null,"label":null}])",
                                              ""),
                                    "error: team[0].timeOff: missing"),
        reads<BookingHoursResponse>(hoursWith(R"("date":"2026-12-25",)", ""),
                                    "error: closed[0].date: missing"),
        reads<BookingHoursResponse>(hoursWith(R"("blockHolidays":true,)", ""),
                                    "error: blockHolidays: missing"),

        same<BookingMemberHoursBody>(R"({"hours":[]})"),
        same<BookingMemberHoursBody>(R"({"hours":[{"weekday":0,"startMin":0,"endMin":1440}]})"),
        reads<BookingMemberHoursBody>(R"({"hours":[{"weekday":0,"startMin":0}]})",
                                      "error: hours[0].endMin: missing"),
        reads<BookingMemberHoursBody>("{}", "error: hours: missing"),

        same<BookingTimeOffBody>(R"({"from":"2026-12-24"})"),
        same<BookingTimeOffBody>(R"({"userId":"u1","from":"2026-12-24","until":"2026-12-31"})"),
        same<BookingTimeOffBody>(
            R"({"userId":"u1","from":"2026-12-24","hours":[{"startMin":540,"endMin":600}],"label":"Dentist"})"),
        reads<BookingTimeOffBody>(R"({"from":"2026-12-24","label":null,"hours":null})",
                                  R"({"from":"2026-12-24"})"),
        reads<BookingTimeOffBody>(R"({"from":"d","hours":[{"startMin":1}]})",
                                  "error: hours[0].endMin: missing"),
        reads<BookingTimeOffBody>(R"({"until":"2026-12-31"})", "error: from: missing"),
    });
}

// The time-off reply repeats the whole hours record, so it can be converted and used in place of a
// fresh hours reply. The checks show that nothing is lost on the way.
TEST(BookingHoursWire, CopiesReadAsTheHours) {
    const auto timeOff = read<BookingTimeOffResponse>(kHours);
    const auto hours = json::convert<BookingHoursResponse>(timeOff);
    // Guards the team[0] accesses that follow.
    ASSERT_EQ(hours.team.size(), 1U);
    EXPECT_EQ(hours.team[0].hours.size(), 2U);
    // Null times must arrive as empty optionals and not as 0, because 0 is itself a valid startMin
    // in the member-hours body.
    EXPECT_FALSE(hours.team[0].timeOff[0].startMin.has_value());
    EXPECT_FALSE(hours.team[0].timeOff[0].endMin.has_value());
    EXPECT_FALSE(hours.closed[0].userId.has_value());
    // Compares text, so key order and the explicit nulls have to survive the conversion as well as
    // the values.
    EXPECT_EQ(json::encode(hours), kHours);
    EXPECT_EQ(read<BookingHoursResponse>(json::encode(hours)), hours);
}

// Also kept in written form. The record's own empty members appear as null, but question q2 has no
// options key, because a question leaves out absent options; adding "options":null here would
// break the comparisons with this constant.
constexpr std::string_view kType =
    R"({"id":"t1","name":"Cut","description":null,"durationMin":30,"bufferBeforeMin":0,"bufferAfterMin":5,)"
    R"("minNoticeMin":60,"windowDays":30,"maxPerDay":null,"slotIntervalMin":15,"location":"in_person",)"
    R"("locationDetail":null,"assignment":"round_robin","priceCents":null,"active":true,"position":1,)"
    R"("hostIds":["u1","u2"],"questions":[{"id":"q1","label":"Length?","type":"select","required":true,)"
    R"("options":["Short","Long"]},{"id":"q2","label":"Notes","type":"textarea","required":false}]})";

// Works like hoursWith, on kType: the first match is replaced, and a text that does not occur
// throws.
std::string typeWith(std::string_view replaced, std::string_view by) {
    std::string out(kType);
    out.replace(out.find(replaced), replaced.size(), by);
    return out;
}

// Puts the given records in the types list and adds a fixed one-person team, so a single record is
// reported as types[0] in error paths.
std::string typesAnswer(std::string_view types) {
    return listOf("types", types, R"(,"team":[{"id":"u1","name":"Ann","inPortal":true}])");
}

TEST(BookingTypesWire, Fixtures) {
    // Zero and an empty list are values of their own: a priceCents of 0 does not turn into null,
    // and "options":[] is not dropped. Location takes unfamiliar text such as "boat" but refuses
    // null. The single-type replies hold the record at the top level, so their error path is plain
    // assignment, without types[0]. In a create body, questions may be left out or sent as [], and
    // each form is written back as it came.
    check({
        same<BookingTypesResponse>(R"({"types":[],"team":[]})"),
        same<BookingTypesResponse>(typesAnswer(kType)),
        reads<BookingTypesResponse>(R"({"types":[]})", "error: team: missing"),
        reads<BookingTypesResponse>(typesAnswer(typeWith(R"("description":null,)", "")), typesAnswer(kType)),
        same<BookingTypesResponse>(typesAnswer(typeWith(R"("priceCents":null)", R"("priceCents":0)"))),
        same<BookingTypesResponse>(typesAnswer(typeWith(R"("in_person")", R"("boat")"))),
        same<BookingTypesResponse>(
            typesAnswer(typeWith(R"(,"options":["Short","Long"])", R"(,"options":[])"))),
        reads<BookingTypesResponse>(
            typesAnswer(typeWith(R"(,"required":false)", R"(,"required":false,"options":null)")),
            typesAnswer(kType)),
        reads<BookingTypesResponse>(typesAnswer(typeWith(R"("in_person")", "null")),
                                    "error: types[0].location: expected string"),
        reads<BookingTypesResponse>(typesAnswer(typeWith(R"("durationMin":30)", R"("durationMin":"30")")),
                                    "error: types[0].durationMin: expected integer"),
        reads<BookingTypesResponse>(typesAnswer(typeWith(R"("durationMin":30)", R"("durationMin":30.5)")),
                                    "error: types[0].durationMin: expected integer"),
        reads<BookingTypesResponse>(typesAnswer(typeWith(R"("type":"textarea",)", "")),
                                    "error: types[0].questions[1].type: missing"),
        reads<BookingTypesResponse>(
            typesAnswer(typeWith(R"("position":1,)", R"("position":1,"colour":"red",)")), typesAnswer(kType)),
        same<BookingTypeResponse>(kType),
        same<BookingTypeCreateResponse>(kType),
        same<BookingTypeSaveResponse>(kType),
        reads<BookingTypeSaveResponse>(typeWith(R"("assignment":"round_robin",)", ""),
                                       "error: assignment: missing"),

        same<BookingTypeCreateBody>(
            R"({"name":"Cut","durationMin":30,"minNoticeMin":0,"windowDays":7,)"
            R"("slotIntervalMin":15,"location":"video","active":false,"hostIds":[]})"),
        same<BookingTypeCreateBody>(R"({"name":"Cut","durationMin":30,"minNoticeMin":0,"windowDays":7,)"
                                    R"("slotIntervalMin":15,"location":"video","active":false,"hostIds":[],)"
                                    R"("questions":[]})"),
        reads<BookingTypeSaveBody>(R"({"name":"Cut","durationMin":30,"minNoticeMin":0,"windowDays":7,)"
                                   R"("slotIntervalMin":15,"location":"video","active":false})",
                                   "error: hostIds: missing"),
    });
}

// Guards the path from a record that was read to the body that saves it. If a member were renamed
// on one side, it would go missing from the expected text below.
TEST(BookingTypesWire, SaveBodyComesFromTheRecordsJson) {
    // Copies the record out by value; a reference would dangle, as the reply it sits in is a
    // temporary.
    const auto record = read<BookingTypesResponse>(typesAnswer(kType)).types[0];
    // Four nulls disappear here: description, maxPerDay, locationDetail and priceCents.
    const auto body = json::convert<BookingTypeSaveBody>(record);
    // "id" and "position" drop out, the nulls are left out, everything else is carried.
    EXPECT_EQ(
        json::encode(body),
        R"({"name":"Cut","durationMin":30,"bufferBeforeMin":0,"bufferAfterMin":5,"minNoticeMin":60,)"
        R"("windowDays":30,"slotIntervalMin":15,"location":"in_person","assignment":"round_robin",)"
        R"("active":true,"hostIds":["u1","u2"],"questions":[{"id":"q1","label":"Length?","type":"select",)"
        R"("required":true,"options":["Short","Long"]},{"id":"q2","label":"Notes","type":"textarea",)"
        R"("required":false}]})");

    auto free = record;
    // Zero has to reach the body as a price and must not be dropped along with the nulls.
    free.priceCents = 0;
    // An unlisted assignment is carried through by its raw text, so saving a record does not alter
    // a value this client does not list.
    free.assignment = BookingTypesResponse::TypeValue::Assignment("lottery");
    free.questions.clear();
    const auto freeBody = json::convert<BookingTypeSaveBody>(free);
    EXPECT_EQ(freeBody.priceCents, std::optional<std::int64_t>(0));
    EXPECT_EQ(freeBody.assignment->rawValue, "lottery");
    // Questions are optional in the body, so a cleared list must arrive as present and empty;
    // absent would be a different message. ASSERT also protects the dereference on the next line.
    ASSERT_TRUE(freeBody.questions.has_value());
    EXPECT_TRUE(freeBody.questions->empty());

    // Host order is part of the record's value: u2, u1 is not equal to u1, u2, so a reordering
    // counts as a change.
    auto reordered = record;
    std::swap(reordered.hostIds[0], reordered.hostIds[1]);
    EXPECT_NE(reordered, record);
    // A create body can be built straight from a save body and writes the same JSON, so the
    // expected text above holds for both.
    EXPECT_EQ(json::encode(BookingTypeCreateBody{body}), json::encode(body));
}

} // namespace
} // namespace tandro
