/*
 * Pins the JSON form of the notification settings and plan records, both as text and as typed
 * fields. Tables of literal documents cover round trips, nulls filled in on writing, and the exact
 * error for a missing or mistyped field. Separate tests then read the shared samples to check enum
 * lists, optional limits and equality after another write and read.
 */
#include "api/wire/org/notification_settings.hpp"
#include "api/wire/org/plan.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tandro {
namespace {

using namespace wire_test;

// Read as both the settings answer and the save answer, which are expected to accept and write the
// same text.
constexpr std::string_view kAlerts =
    R"({"device":"owner","lockScreen":"after_unlock","teamDetails":{"on":false,"canChange":true}})";

// The two flags inside `teamDetails` are required, and null does not count as false: `"on":null`
// gives a type error, not a default. `device` and `lockScreen` accept words outside their lists,
// so `Summary` is kept with its capital, but a number there is rejected. In the save body
// `teamDetails` is a plain boolean, not an object.
TEST(NotificationSettingsWire, Fixtures) {
    check({
        same<NotificationSettingsResponse>(kAlerts),
        same<NotificationSettingsSaveResponse>(kAlerts),
        same<NotificationSettingsResponse>(
            R"({"device":"guest","lockScreen":"Summary","teamDetails":{"on":true,"canChange":false}})"),
        reads<NotificationSettingsResponse>(
            R"({"device":"staff","lockScreen":"hidden","teamDetails":{"on":true},"v":1})",
            "error: teamDetails.canChange: missing"),
        reads<NotificationSettingsSaveResponse>(
            R"({"device":"staff","lockScreen":"hidden","teamDetails":{"on":null,"canChange":true}})",
            "error: teamDetails.on: expected bool"),
        reads<NotificationSettingsResponse>(
            R"({"device":"staff","lockScreen":1,"teamDetails":{"on":true,"canChange":true}})",
            "error: lockScreen: expected string"),
        reads<NotificationSettingsResponse>(
            R"({"device":"staff","teamDetails":{"on":true,"canChange":true}})", "error: lockScreen: missing"),
        // The switch is always written, false included.
        same<NotificationSettingsSaveBody>(R"({"teamDetails":false})"),
        reads<NotificationSettingsSaveBody>("{}", "error: teamDetails: missing"),
    });
}

// Covers the named values behind the open strings, and the match between the two answer types.
TEST(NotificationSettingsWire, OpenStringsAndCopies) {
    using LockScreen = NotificationSettingsResponse::LockScreen;
    EXPECT_EQ(LockScreen::known.size(), 5U);
    // Depends on position as well as content, so reordering the known list breaks this even if its
    // length stays the same.
    EXPECT_EQ(LockScreen::known[1], LockScreen::afterUnlock);
    EXPECT_EQ(LockScreen::afterUnlock.rawValue, "after_unlock");
    const auto read1 = read<NotificationSettingsResponse>(kAlerts);
    EXPECT_TRUE(read1.lockScreen.isKnown());
    // Known values are matched by wire text, `after_unlock`, and not by the name of the C++
    // constant.
    EXPECT_FALSE(LockScreen("afterUnlock").isKnown());
    EXPECT_EQ(read1.device, NotificationSettingsResponse::Device::owner);

    // The save answer reads the same bytes to the same fields.
    const auto saved = read<NotificationSettingsSaveResponse>(kAlerts);
    // Converting to the read type lets one equality cover the fields; the next check does the same
    // for the written text.
    EXPECT_EQ(json::convert<NotificationSettingsResponse>(saved), read1);
    EXPECT_EQ(json::encode(saved), json::encode(read1));
}

// The null limit under `callMinutes` is spelled out because the encoder writes it, which lets this
// text pass as a `same` row.
constexpr std::string_view kPlan =
    R"({"plan":"plus","month":"2026-12","texts":{"used":40,"limit":500},"callMinutes":{"used":0,"limit":null},)"
    R"("aiCalls":{"used":3,"limit":50},"phoneNumbers":{"have":1,"limit":2},"mailboxes":{"have":0,"limit":1},)"
    R"("phonePacks":2,"aiHelp":{"usedPercent":37}})";

// The counters come in two shapes. Those with `used` have an optional `limit`, written as null
// when absent, while those with `have` need a `limit` and fail without it. `usedPercent` must be
// an integer, so 37.5 is refused rather than rounded. With `{}` several fields are missing, but
// the error names just `plan`.
TEST(PlanWire, Fixtures) {
    check({
        same<PlanResponse>(kPlan),
        // A missing limit is written as null; the tier name is kept as it is.
        reads<PlanResponse>(
            R"({"plan":"enterprise","month":"Dec","texts":{"used":1},"callMinutes":{"used":2,"limit":null},)"
            R"("aiCalls":{"used":3,"limit":4,"over":false},"phoneNumbers":{"have":1,"limit":2},)"
            R"("mailboxes":{"have":0,"limit":1},"phonePacks":0,"aiHelp":{"usedPercent":100}})",
            R"({"plan":"enterprise","month":"Dec","texts":{"used":1,"limit":null},"callMinutes":{"used":2,"limit":null},)"
            R"("aiCalls":{"used":3,"limit":4},"phoneNumbers":{"have":1,"limit":2},)"
            R"("mailboxes":{"have":0,"limit":1},"phonePacks":0,"aiHelp":{"usedPercent":100}})"),
        reads<PlanResponse>(
            R"({"plan":"free","month":"m","texts":{"used":1},"callMinutes":{"used":2},"aiCalls":{"used":3},)"
            R"("phoneNumbers":{"have":1},"mailboxes":{"have":0,"limit":1},"phonePacks":0,"aiHelp":{"usedPercent":1}})",
            "error: phoneNumbers.limit: missing"),
        reads<PlanResponse>(
            R"({"plan":"free","month":"m","texts":{"used":1},"callMinutes":{"used":2},"aiCalls":{"used":3},)"
            R"("phoneNumbers":{"have":1,"limit":1},"mailboxes":{"have":0},"phonePacks":0,"aiHelp":{"usedPercent":1}})",
            "error: mailboxes.limit: missing"),
        reads<PlanResponse>(
            R"({"plan":"free","month":"m","texts":{"used":1},"callMinutes":{"used":2},"aiCalls":{"used":3},)"
            R"("phoneNumbers":{"have":1,"limit":1},"mailboxes":{"have":0,"limit":1},"phonePacks":0,)"
            R"("aiHelp":{"usedPercent":37.5}})",
            "error: aiHelp.usedPercent: expected integer"),
        reads<PlanResponse>(
            R"({"plan":"free","month":"m","texts":{"limit":5},"callMinutes":{"used":2},"aiCalls":{"used":3},)"
            R"("phoneNumbers":{"have":1,"limit":1},"mailboxes":{"have":0,"limit":1},"phonePacks":0,)"
            R"("aiHelp":{"usedPercent":3}})",
            "error: texts.used: missing"),
        reads<PlanResponse>("{}", "error: plan: missing"),
    });
}

// Looks at the limits as typed values: a number gives a filled optional and null gives an empty
// one.
TEST(PlanWire, LimitAbsentOrNullReadAlike) {
    const auto plan = read<PlanResponse>(kPlan);
    // Comparing the optional directly with 500 needs no prior check, since an empty optional is
    // unequal to any number.
    EXPECT_EQ(plan.texts.limit, 500);
    EXPECT_FALSE(plan.callMinutes.limit.has_value());
    EXPECT_TRUE(plan.plan.isKnown());
    // Pins `free` as the first entry, so the order of the list matters here and not just its
    // length.
    EXPECT_EQ(PlanResponse::Plan::known.front(), PlanResponse::Plan::free);
    EXPECT_EQ(PlanResponse::Plan::known.size(), 3U);
    // The empty limit is written as null and must read back as empty for the two plans to be
    // equal.
    EXPECT_EQ(read<PlanResponse>(json::encode(plan)), plan);
}

} // namespace
} // namespace tandro
