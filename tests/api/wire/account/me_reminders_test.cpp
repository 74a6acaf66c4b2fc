/*
 * Holds the JSON forms of reminders in place, from the list and the reading of free text to
 * adding, changing, editing and deleting. Two sample records, one with all its optional fields
 * filled and one with them null, feed the fixtures and the later tests. The change body needs the
 * most care: it is one of several shapes, chosen by what the JSON holds, and input that fits none
 * of them is kept whole instead of being refused. Promise and origin are open strings, which
 * accept text outside their known values.
 */
#include "api/wire/account/me_reminders.hpp"
#include "core/json_value.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// Every optional field has a value here, so no null is written, and the underscored texts i_owe
// and let_know are ones that the type knows by name.
constexpr std::string_view kFull =
    R"({"id":"r1","text":"Pay Bea back","dueAt":"2026-03-01T12:00:00.000Z","someday":false,"promise":"i_owe",)"
    R"("person":"Bea","origin":"let_know","notify":true,"doneAt":"2026-03-01T13:00:00Z",)"
    R"("nudgedAt":"2026-03-01T11:00:00Z","createdAt":"2026-02-20T09:00:00Z"})";
// The optional fields are spelled out as null because this text also serves as the expected output
// for a record that leaves them out. The times "x" and "y" are accepted since times are plain text
// to the reader.
constexpr std::string_view kOpen =
    R"({"id":"r2","text":"Water plants","dueAt":"x","someday":true,"promise":null,)"
    R"("person":null,"origin":"typed","notify":false,"doneAt":null,"nudgedAt":null,)"
    R"("createdAt":"y"})";

// A field of the wrong kind fails even when it is optional: promise may be null or missing, but
// the number 1 gives an error. Its text is free, however, so "pinky" and "fax" come back
// unchanged. Reading bodies and edits drop null and unknown keys, whereas the reminder record
// writes its absent fields as null.
TEST(MeRemindersWire, Fixtures) {
    // For the change body, done is tried before at, and at before nudged. Take
    // {"done":"yes","at":"x"}: done is not a boolean, so the first shape fails; at is text, so the
    // second fits, and the written result is {"at":"x"}. With {"done":"yes"} alone nothing fits
    // and the whole value is kept. A mistyped change therefore gives no error, and code handling
    // it must look for the unknown case.
    check({
        same<MeReminderListResponse>(listOf("reminders", kFull)),
        same<MeReminderListResponse>(listOf("reminders", std::string(kFull) + "," + std::string(kOpen))),
        same<MeReminderListResponse>(R"({"reminders":[]})"),
        reads<MeReminderListResponse>("{}", "error: reminders: missing"),
        // Absent optionals of a record are written as null.
        reads<MeReminderListResponse>(listOf("reminders",
                                             R"({"id":"r2","text":"Water plants","dueAt":"x","someday":true,)"
                                             R"("origin":"typed","notify":false,"createdAt":"y"})"),
                                      listOf("reminders", kOpen)),
        reads<MeReminderListResponse>(
            listOf("reminders", R"({"id":"r","text":"t","someday":true,"origin":"typed","notify":false,)"
                                R"("createdAt":"y"})"),
            "error: reminders[0].dueAt: missing"),
        reads<MeReminderListResponse>(
            listOf("reminders", std::string(kOpen) +
                                    R"(,{"id":"r","text":"t","dueAt":"x","someday":true,"origin":null,)"
                                    R"("notify":false,"createdAt":"y"})"),
            "error: reminders[1].origin: expected string"),
        reads<MeReminderListResponse>(
            listOf("reminders", R"({"id":"r","text":"t","dueAt":"x","someday":true,"origin":"typed",)"
                                R"("notify":"yes","createdAt":"y"})"),
            "error: reminders[0].notify: expected bool"),
        reads<MeReminderListResponse>(listOf("reminders",
                                             R"({"id":"r","text":"t","dueAt":"x","someday":true,"promise":1,)"
                                             R"("origin":"typed","notify":true,"createdAt":"y"})"),
                                      "error: reminders[0].promise: expected string"),
        same<MeReminderListResponse>(
            listOf("reminders", R"({"id":"r","text":"t","dueAt":"x","someday":false,"promise":"pinky",)"
                                R"("person":null,"origin":"fax","notify":true,"doneAt":null,)"
                                R"("nudgedAt":null,"createdAt":"y"})")),

        same<MeReminderReadBody>(R"({"text":"call Bea tomorrow at 9"})"),
        same<MeReminderReadBody>(R"({"text":"call Bea tomorrow at 9","timeZone":"Europe/London"})"),
        reads<MeReminderReadBody>(R"({"timeZone":"Europe/London"})", "error: text: missing"),
        reads<MeReminderReadResponse>(R"({"text":"Call Bea","someday":false,"timeGiven":true})",
                                      R"({"text":"Call Bea","at":null,"someday":false,"timeGiven":true,)"
                                      R"("promise":null,"person":null})"),
        same<MeReminderReadResponse>(R"({"text":"Call Bea","at":"2026-03-02T09:00:00Z","someday":false,)"
                                     R"("timeGiven":true,"promise":"owed","person":"Bea"})"),
        reads<MeReminderReadResponse>(R"({"text":"Call Bea","someday":false})", "error: timeGiven: missing"),

        // Request bodies leave an absent optional out.
        same<MeReminderAddBody>(R"({"text":"Call Bea"})"),
        same<MeReminderAddBody>(R"({"text":"Call Bea","origin":"typed"})"),
        same<MeReminderAddBody>(
            R"({"text":"Call Bea","timeZone":"UTC","at":"x","promise":"i_owe","person":"Bea",)"
            R"("notify":true,"origin":"call"})"),
        reads<MeReminderAddBody>(R"({"text":"Call Bea","at":null,"notify":null})", R"({"text":"Call Bea"})"),
        reads<MeReminderAddBody>(R"({"origin":"typed"})", "error: text: missing"),

        same<MeReminderAddResponse>(std::string(R"({"reminder":)") + std::string(kFull) + "}"),
        same<MeReminderChangeResponse>(std::string(R"({"reminder":)") + std::string(kOpen) + "}"),
        same<MeReminderEditResponse>(std::string(R"({"reminder":)") + std::string(kOpen) + "}"),
        reads<MeReminderChangeResponse>(R"({"reminder":{"id":"r"}})", "error: reminder.text: missing"),
        reads<MeReminderEditResponse>("{}", "error: reminder: missing"),

        // The change body: the first variant whose one key holds the right kind.
        same<MeReminderChangeBody>(R"({"done":false})"),
        same<MeReminderChangeBody>(R"({"at":"2026-03-02T09:00:00.000Z"})"),
        same<MeReminderChangeBody>(R"({"nudged":true})"),
        reads<MeReminderChangeBody>(R"({"at":"x","done":true})", R"({"done":true})"),
        reads<MeReminderChangeBody>(R"({"nudged":true,"done":true})", R"({"done":true})"),
        reads<MeReminderChangeBody>(R"({"done":"yes","at":"x"})", R"({"at":"x"})"),
        reads<MeReminderChangeBody>(R"({"done":"yes","nudged":false})", R"({"nudged":false})"),
        same<MeReminderChangeBody>(R"({"done":"yes"})"),
        same<MeReminderChangeBody>(R"({"at":5})"),
        same<MeReminderChangeBody>("{}"),
        same<MeReminderChangeBody>(R"("done")"),

        same<MeReminderEditBody>("{}"),
        same<MeReminderEditBody>(R"({"dueAt":"x","notify":false})"),
        same<MeReminderEditBody>(R"({"text":"t","dueAt":"x","promise":"owed","person":"Bea","notify":true})"),
        reads<MeReminderEditBody>(R"({"at":"x"})", "{}"),
        same<MeReminderDeleteResponse>(R"({"deleted":true})"),
        reads<MeReminderDeleteResponse>(R"({"deleted":null})", "error: deleted: expected bool"),
    });
}

TEST(MeRemindersWire, OpenStringsKeepAnyText) {
    // The record is copied out of the list before the temporary answer goes away, so it stays
    // valid for the checks below.
    const auto known = read<MeReminderListResponse>(listOf("reminders", kFull)).reminders[0];
    EXPECT_EQ(known.origin, MeReminderListResponse::Reminder::Origin::letKnow);
    // Presence is asserted first because the next line reads through the optional, which must not
    // be done when it is empty.
    ASSERT_TRUE(known.promise.has_value());
    EXPECT_EQ(*known.promise, MeReminderListResponse::Reminder::Promise::iOwe);

    // Both open strings hold words outside their lists, and the optional fields that are left out
    // don't hinder reading.
    const auto odd = read<MeReminderListResponse>(listOf(
        "reminders",
        R"({"id":"r","text":"t","dueAt":"x","someday":false,"promise":"pinky","origin":"fax","notify":true,)"
        R"("createdAt":"y"})"));
    EXPECT_FALSE(odd.reminders[0].origin.isKnown());
    // The promise is present yet not known. These are separate questions: an absent promise has no
    // text to ask about, so presence has to be settled before isKnown is called.
    EXPECT_FALSE(odd.reminders[0].promise->isKnown());

    // The add body knows only two origins, but carries any.
    const auto add = read<MeReminderAddBody>(R"({"text":"t","origin":"call"})");
    EXPECT_FALSE(add.origin->isKnown());
    EXPECT_TRUE(MeReminderAddBody::Origin(MeReminderAddBody::Origin::note).isKnown());
    // The two Origin types have lists of their own, with 2 values for adding and 6 for stored
    // records. Adding a known value to either one means changing the count here as well.
    EXPECT_EQ(MeReminderAddBody::Origin::known.size(), 2U);
    EXPECT_EQ(MeReminderListResponse::Reminder::Origin::known.size(), 6U);
}

TEST(MeRemindersWire, RecordComesBackFromItsJson) {
    const auto open = read<MeReminderListResponse>(listOf("reminders", kOpen));
    // The null in the sample is read as no value, not as an empty text, and the same goes for
    // doneAt below.
    EXPECT_FALSE(open.reminders[0].promise.has_value());
    EXPECT_FALSE(open.reminders[0].doneAt.has_value());
    // Writing gives nulls for the empty fields again, so this also shows that null and absent end
    // in the same value.
    EXPECT_EQ(read<MeReminderListResponse>(json::encode(open)), open);
}

TEST(MeRemindersWire, ChangeBodyCases) {
    // False still selects the first shape, because the choice rests on the kind of the value and
    // not on its truth. The same applies to nudged set to false two lines down.
    EXPECT_TRUE(read<MeReminderChangeBody>(R"({"done":false})").is<MeReminderChangeBody::Variant1>());
    EXPECT_TRUE(read<MeReminderChangeBody>(R"({"at":"x"})").is<MeReminderChangeBody::Variant2>());
    EXPECT_TRUE(read<MeReminderChangeBody>(R"({"nudged":false})").is<MeReminderChangeBody::Variant3>());
    // With no key to go by, the body is read without an error but belongs to none of the three
    // shapes.
    EXPECT_TRUE(read<MeReminderChangeBody>("{}").isUnknown());

    // One change is built directly as the first shape, and the next value holds an equal JSON
    // object as an unknown one.
    const MeReminderChangeBody done(MeReminderChangeBody::Variant1{.done = true});
    const json::Unknown same{JSONValue::parse(R"({"done":true})")};
    // The shape is part of the comparison. Both would be written as {"done":true}, yet they
    // differ, since one is a typed change and the other is raw JSON that was never matched to a
    // shape.
    EXPECT_NE(done, MeReminderChangeBody(same));
    // Reading does match the shapes, so the same text gives a value equal to the one built by
    // hand.
    EXPECT_EQ(done, read<MeReminderChangeBody>(R"({"done":true})"));
    EXPECT_EQ(json::encode(MeReminderChangeBody(MeReminderChangeBody::Variant2{.at = "x"})), R"({"at":"x"})");
    // An unknown value need not be an object. A bare text is written as a quoted JSON string, with
    // no wrapper to mark it as unknown.
    const json::Unknown text{JSONValue("later")};
    EXPECT_EQ(json::encode(MeReminderChangeBody(text)), R"("later")");
}

TEST(MeRemindersWire, BodiesWriteWhatIsThere) {
    // Only the first and last fields are filled, so the output shows that skipping the five
    // between them leaves no nulls and no stray commas.
    MeReminderAddBody add{.text = "Call Bea",
                          .timeZone = {},
                          .at = {},
                          .promise = {},
                          .person = {},
                          .notify = {},
                          .origin = MeReminderAddBody::Origin::typed};
    EXPECT_EQ(json::encode(add), R"({"text":"Call Bea","origin":"typed"})");
    // An edit has no required field, so a fresh value is already complete and is written as an
    // empty object.
    EXPECT_EQ(json::encode(MeReminderEditBody{}), "{}");
}

} // namespace
} // namespace tandro
