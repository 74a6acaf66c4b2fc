/*
 * Checks how the notification settings answer, the answer to a save and the body of a save are
 * read from JSON and written back. Text cases go through `check`: `same` expects the input bytes
 * again, `reads` expects other bytes or an error that names the path of the bad field. `notify`
 * and `notifyOut` build the two sides of a case and share the default quiet hours, so a change to
 * one usually needs the same change in the other. The answers write absent parts as null, whereas
 * the save body leaves them out.
 */
#include "api/wire/org/notify_settings.hpp"
#include "api/wire/org/notify_settings_save.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tandro {
namespace {

using namespace wire_test;

// Stands on both the input and the output side of the cases, so it spells out all six keys in the
// order they are written. Without `timeZone` here, the output would gain `"timeZone":null` and
// stop matching the input.
constexpr std::string_view kQuiet =
    R"({"mode":"custom","from":"22:00","to":"07:00","timeZone":"Europe/Zurich","businessTimeZone":"Europe/Zurich",)"
    R"("openingHours":true})";

// Must come back byte for byte, so keys follow the written order and empty values appear as
// explicit nulls. The decoded checks in SaveAnswerReadsAlike also lean on its contents: two kinds,
// "missed" as the second level of the first, and null for the second kind's `push`, for `timeZone`
// and for the order copy's `email`.
constexpr std::string_view kNotify =
    R"({"kinds":[{"kind":"calls","level":"missed","levels":["all","missed","off"],"push":true,"email":false},)"
    R"({"kind":"sales","level":"all","levels":[],"push":null,"email":null}],)"
    R"("quietHours":{"mode":"custom","from":"22:00","to":"07:00","timeZone":null,)"
    R"("businessTimeZone":"Europe/Zurich","openingHours":false},)"
    R"("morningPlan":{"on":true,"at":"07:30","times":["07:00","07:30"]},"weeklySummary":{"on":false},)"
    R"("orderCopy":{"on":false,"email":null},"emailTo":"ann@example.com"})";

/// A settings answer with the given kinds and quiet hours and no e-mail parts.
std::string notify(std::string_view kinds, std::string_view quiet = kQuiet, std::string_view more = "") {
    // The pieces are spliced in as raw text. `more` lands between the quiet hours and `emailTo`,
    // so it has to bring its own leading comma, as in `,"orderCopy":{"on":true}`; an empty `more`
    // leaves the JSON valid.
    return std::string(R"({"kinds":[)") + std::string(kinds) + R"(],"quietHours":)" + std::string(quiet) +
           std::string(more) + R"(,"emailTo":"e"})";
}

/// What such an answer writes: the e-mail parts as null.
std::string notifyOut(std::string_view kinds, std::string_view quiet = kQuiet) {
    // The three null parts sit exactly where the encoder puts them, after the quiet hours and
    // before `emailTo`. A kind passed in here must already show `push` and `email`, since those
    // are written as null too.
    return std::string(R"({"kinds":[)") + std::string(kinds) + R"(],"quietHours":)" + std::string(quiet) +
           R"(,"morningPlan":null,"weeklySummary":null,"orderCopy":null,"emailTo":"e"})";
}

TEST(NotifySettingsWire, Fixtures) {
    // Leaving out a required field gives "missing", while a wrong type gives "expected ...", even
    // for an optional field such as `push`. The order copy case patches the expected text:
    // `"orderCopy":null` is 16 characters long, and the offset found in one `notifyOut("")` fits
    // the other because both calls build the same string.
    check({
        same<NotifySettingsResponse>(kNotify),
        same<NotifySettingsSaveResponse>(kNotify),
        // Missing and null parts read alike and are written as null.
        reads<NotifySettingsResponse>(notify(""), notifyOut("")),
        reads<NotifySettingsResponse>(
            notify("", kQuiet, R"(,"morningPlan":null,"weeklySummary":null,"orderCopy":null)"),
            notifyOut("")),
        reads<NotifySettingsResponse>(notify(R"({"kind":"inbox","level":"mine","levels":["mine"]})"),
                                      notifyOut(R"({"kind":"inbox","level":"mine","levels":["mine"],)"
                                                R"("push":null,"email":null})")),
        // Unknown texts are kept exactly, letter case included.
        same<NotifySettingsResponse>(notifyOut(
            R"({"kind":"Payroll","level":"ALL","levels":["all","loud"],"push":null,"email":true})",
            R"({"mode":"weekends","from":"00:00","to":"00:00","timeZone":null,"businessTimeZone":"x",)"
            R"("openingHours":false})")),
        reads<NotifySettingsResponse>(
            notify(
                "",
                R"({"mode":"open","from":"22:00","to":"07:00","businessTimeZone":"Z","openingHours":true})"),
            notifyOut("",
                      R"({"mode":"open","from":"22:00","to":"07:00","timeZone":null,"businessTimeZone":"Z",)"
                      R"("openingHours":true})")),
        reads<NotifySettingsResponse>(notify("", R"({"mode":"off","from":"22:00","businessTimeZone":"Z",)"
                                                 R"("openingHours":true})"),
                                      "error: quietHours.to: missing"),
        reads<NotifySettingsResponse>(
            notify("", R"({"mode":"off","from":"22:00","to":"07:00","openingHours":true})"),
            "error: quietHours.businessTimeZone: missing"),
        reads<NotifySettingsResponse>(
            notify("", R"({"mode":"off","from":"22:00","to":"07:00","businessTimeZone":"Z"})"),
            "error: quietHours.openingHours: missing"),
        reads<NotifySettingsResponse>(
            notify("",
                   R"({"mode":"off","from":2200,"to":"07:00","businessTimeZone":"Z","openingHours":true})"),
            "error: quietHours.from: expected string"),
        reads<NotifySettingsResponse>(notify(R"({"kind":"calls","level":"all"})"),
                                      "error: kinds[0].levels: missing"),
        reads<NotifySettingsResponse>(notify(R"({"kind":"calls","level":"all","levels":[],"push":"yes"})"),
                                      "error: kinds[0].push: expected bool"),
        reads<NotifySettingsResponse>(notify(R"({"kind":"calls","level":"all","levels":[null]})"),
                                      "error: kinds[0].levels[0]: expected string"),
        reads<NotifySettingsResponse>(notify("", kQuiet, R"(,"orderCopy":{"on":true})"),
                                      notifyOut("").replace(notifyOut("").find(R"("orderCopy":null)"), 16,
                                                            R"("orderCopy":{"on":true,"email":null})")),
        reads<NotifySettingsResponse>(notify("", kQuiet, R"(,"orderCopy":{"email":"e"})"),
                                      "error: orderCopy.on: missing"),
        reads<NotifySettingsResponse>(notify("", kQuiet, R"(,"morningPlan":{"on":true,"at":"07:00"})"),
                                      "error: morningPlan.times: missing"),
        reads<NotifySettingsSaveResponse>(notify("", kQuiet, R"(,"weeklySummary":{})"),
                                          "error: weeklySummary.on: missing"),
        reads<NotifySettingsResponse>(R"({"kinds":[],"quietHours":{"mode":"off","from":"a","to":"b",)"
                                      R"("businessTimeZone":"Z","openingHours":true}})",
                                      "error: emailTo: missing"),
    });
}

TEST(NotifySettingsWire, SaveAnswerReadsAlike) {
    const auto settings = read<NotifySettingsResponse>(kNotify);
    // Reads the same bytes as a save answer and converts that to the settings type. Equality holds
    // only while both types carry the same data, so a field added to one has to be added to the
    // other.
    EXPECT_EQ(json::convert<NotifySettingsResponse>(read<NotifySettingsSaveResponse>(kNotify)), settings);
    EXPECT_EQ(read<NotifySettingsResponse>(json::encode(settings)), settings);

    using Kind = NotifySettingsResponse::Kind;
    // Stops the test on a wrong count, because the lines below index `kinds[0]` and `kinds[1]`.
    ASSERT_EQ(settings.kinds.size(), 2U);
    EXPECT_EQ(settings.kinds[0].kind, Kind::KindType::calls);
    // The entries of `levels` are compared through `Level2`, a separate name from the `Level`
    // whose known values are counted below.
    EXPECT_EQ(settings.kinds[0].levels[1], Kind::Level2::missed);
    // A null `push` stays empty and does not turn into false, so "not given" and "switched off"
    // remain distinct.
    EXPECT_FALSE(settings.kinds[1].push.has_value());
    // The sizes and the first and last entries pin the known lists. Adding a known kind or level
    // makes these numbers fail until they are raised with it.
    EXPECT_EQ(Kind::KindType::known.size(), 7U);
    EXPECT_EQ(Kind::Level::known.size(), 8U);
    EXPECT_EQ(Kind::Level::known.back(), Kind::Level::off);
    EXPECT_EQ(NotifySettingsResponse::QuietHours::Mode::known.front(),
              NotifySettingsResponse::QuietHours::Mode::open);
    EXPECT_FALSE(settings.quietHours.timeZone.has_value());
    // Reaches through the optional order copy, which relies on `kNotify` holding an object there
    // with just its `email` null.
    EXPECT_FALSE(settings.orderCopy->email.has_value());
}

TEST(NotifySettingsSaveWire, Fixtures) {
    // Null and absent parts both vanish on writing, but an empty object is kept:
    // `"morningPlan":{}` comes back as it is, since neither `on` nor `at` is required there. The
    // other parts each have a required field once present: `level` in a kind, `mode` in the quiet
    // hours, `on` in the weekly summary and the order copy.
    check({
        // One part per save; everything absent is left out.
        same<NotifySettingsSaveBody>(R"({"weeklySummary":{"on":true}})"),
        same<NotifySettingsSaveBody>(R"({"kinds":[{"kind":"calls","level":"off"}]})"),
        same<NotifySettingsSaveBody>(R"({"kinds":[{"kind":"sales","level":"all","email":true}]})"),
        same<NotifySettingsSaveBody>(R"({"quietHours":{"mode":"off"}})"),
        same<NotifySettingsSaveBody>(R"({"quietHours":{"mode":"custom","from":"21:00","to":"07:00"}})"),
        same<NotifySettingsSaveBody>(R"({"morningPlan":{"at":"08:00"}})"),
        same<NotifySettingsSaveBody>(R"({"morningPlan":{"on":false}})"),
        same<NotifySettingsSaveBody>(R"({"orderCopy":{"on":true}})"),
        same<NotifySettingsSaveBody>("{}"),
        reads<NotifySettingsSaveBody>(R"({"kinds":null,"quietHours":null,"morningPlan":{},"orderCopy":null})",
                                      R"({"morningPlan":{}})"),
        reads<NotifySettingsSaveBody>(R"({"kinds":[{"kind":"sales","push":null,"email":null,"levels":[]}]})",
                                      "error: kinds[0].level: missing"),
        reads<NotifySettingsSaveBody>(R"({"quietHours":{"from":"21:00"}})",
                                      "error: quietHours.mode: missing"),
        reads<NotifySettingsSaveBody>(R"({"weeklySummary":{}})", "error: weeklySummary.on: missing"),
        reads<NotifySettingsSaveBody>(R"({"orderCopy":{"email":"e"}})", "error: orderCopy.on: missing"),
    });
}

TEST(NotifySettingsSaveWire, BuiltLikeTheSettingsPageDoes) {
    using Body = NotifySettingsSaveBody;
    Body level;
    // Members are given by position, so the order of fields in `Body::Kind` matters. The two
    // trailing `{}` are empty optionals and must leave no trace in the encoded text.
    level.kinds = std::vector<Body::Kind>{{Body::Kind::KindType::calls, Body::Kind::Level::missed, {}, {}}};
    EXPECT_EQ(json::encode(level), R"({"kinds":[{"kind":"calls","level":"missed"}]})");

    Body quiet;
    // The fourth member is left empty, and the expected text therefore ends after `to`.
    quiet.quietHours = Body::QuietHours{Body::QuietHours::Mode::custom, "22:00", "07:00", {}};
    EXPECT_EQ(json::encode(quiet), R"({"quietHours":{"mode":"custom","from":"22:00","to":"07:00"}})");

    // A body with nothing set encodes to an empty object, not to a row of nulls.
    EXPECT_EQ(json::encode(Body{}), "{}");
}

} // namespace
} // namespace tandro
