/*
 * Pins the JSON of the push token, push test and diagnostics messages. The table covers reading
 * and writing together, including the error text for bad input. The second test builds bodies in
 * code and encodes them, which checks the writing side without a decode before it. Both rest on
 * the same rule for request bodies: an optional without a value is left out, never written as
 * null.
 */
#include "api/wire/account/push_diagnostics.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// Fills both optionals, sdkReason and securityPatch; the ready report in the table leaves them
// out, so the two rows together cover both forms.
constexpr std::string_view kDiagnostics =
    R"({"ready":false,"reasons":["battery saver on","notifications off"],)"
    R"("sdkReason":"doze","androidRelease":"14","sdkInt":34,)"
    R"("securityPatch":"2026-02-01","appVersion":"1.4.0"})";

TEST(PushDiagnosticsWire, Fixtures) {
    // PushTestBody carries no data and accepts any of the shapes tried here: {}, null and [1,2]
    // all come out as {}. Numbers are strict by contrast: sdkInt refuses the string "34" and the
    // fraction 34.5, with no conversion or rounding.
    check({
        // Request bodies leave an absent optional out.
        same<PushTokenBody>(R"({"platform":"macos","token":"a1b2"})"),
        same<PushTokenBody>(R"({"platform":"macos","token":"a1b2","kind":"live_activity"})"),
        same<PushTokenBody>(
            R"({"platform":"ios","token":"t","appVersion":"1.0","kind":"voip","bundleId":"b",)"
            R"("environment":"sandbox","activityType":"Order","locale":"en_GB","previews":"never"})"),
        reads<PushTokenBody>(R"({"platform":"macos","token":"a1b2","kind":null})",
                             R"({"platform":"macos","token":"a1b2"})"),
        same<PushTokenBody>(R"({"platform":"windows","token":"t"})"),
        reads<PushTokenBody>(R"({"platform":"macos"})", "error: token: missing"),
        reads<PushTokenBody>(R"({"platform":null,"token":"t"})", "error: platform: expected string"),
        reads<PushTokenBody>(R"({"platform":"macos","token":"t","previews":true})",
                             "error: previews: expected string"),
        same<PushTokenResponse>(R"({"id":"pt1"})"),
        same<PushTokenDeleteResponse>(R"({"removed":false})"),
        reads<PushTokenDeleteResponse>("{}", "error: removed: missing"),

        same<PushTestBody>("{}"),
        reads<PushTestBody>("null", "{}"),
        reads<PushTestBody>("[1,2]", "{}"),
        same<PushTestResponse>(
            R"({"sent":2,"failed":0,"removed":1,"notOn":3,"platforms":{"android":true,"apple":false}})"),
        reads<PushTestResponse>(R"({"sent":2,"failed":0,"removed":1,"notOn":3})",
                                "error: platforms: missing"),
        reads<PushTestResponse>(R"({"sent":2,"failed":0,"removed":1,"notOn":3,"platforms":{"android":true}})",
                                "error: platforms.apple: missing"),

        same<DiagnosticsBody>(kDiagnostics),
        same<DiagnosticsBody>(
            R"({"ready":true,"reasons":[],"androidRelease":"14","sdkInt":34,"appVersion":"1.4.0"})"),
        reads<DiagnosticsBody>(
            R"({"ready":true,"reasons":[],"androidRelease":"14","sdkInt":"34","appVersion":"1"})",
            "error: sdkInt: expected integer"),
        reads<DiagnosticsBody>(
            R"({"ready":true,"reasons":[],"androidRelease":"14","sdkInt":34.5,"appVersion":"1"})",
            "error: sdkInt: expected integer"),
        reads<DiagnosticsBody>(
            R"({"ready":true,"reasons":["ok",1],"androidRelease":"14","sdkInt":34,"appVersion":"1"})",
            "error: reasons[1]: expected string"),
        same<DiagnosticsResponse>(R"({"received":true})"),
        reads<DiagnosticsResponse>(R"({"received":"yes"})", "error: received: expected bool"),
    });
}

TEST(PushDiagnosticsWire, BodiesWriteWhatIsThere) {
    // Designated initialisers have to follow the order in which the struct declares its fields, so
    // moving a field there means moving it here too.
    PushTokenBody body{.platform = PushTokenBody::Platform::macos,
                       .token = "a1b2",
                       .appVersion = {},
                       .kind = {},
                       .bundleId = {},
                       .environment = {},
                       .activityType = {},
                       .locale = {},
                       .previews = {}};
    // Seven of the nine fields are empty optionals, and what remains is platform and token.
    EXPECT_EQ(json::encode(body), R"({"platform":"macos","token":"a1b2"})");
    // The constant's name and its wire text differ: liveActivity is written as live_activity.
    // Renaming the constant is harmless to the wire, but changing its text is not.
    body.kind = PushTokenBody::Kind::liveActivity;
    EXPECT_EQ(json::encode(body), R"({"platform":"macos","token":"a1b2","kind":"live_activity"})");
    // The table shows that "windows" reads and writes back intact; this adds that it isn't a
    // listed platform.
    EXPECT_FALSE(read<PushTokenBody>(R"({"platform":"windows","token":"t"})").platform.isKnown());
    EXPECT_EQ(PushTokenBody::Previews::whenUnlocked.rawValue, "when_unlocked");

    const DiagnosticsBody report{.ready = true,
                                 .reasons = {},
                                 .sdkReason = {},
                                 .androidRelease = "14",
                                 .sdkInt = 34,
                                 .securityPatch = {},
                                 .appVersion = "1.4.0"};
    // An empty list is still a value, so reasons is written as [], while the unset sdkReason and
    // securityPatch disappear.
    EXPECT_EQ(json::encode(report),
              R"({"ready":true,"reasons":[],"androidRelease":"14","sdkInt":34,"appVersion":"1.4.0"})");
    EXPECT_EQ(json::encode(PushTestBody{}), "{}");
    // With no data to compare, this mainly holds the type to having an equality operator, without
    // which the line wouldn't compile.
    EXPECT_EQ(PushTestBody{}, PushTestBody{});
}

} // namespace
} // namespace tandro
