/*
 * Pins how the account replies MeResponse, SignedInDevicesResponse and
 * SignedInDeviceSignOutResponse go from JSON to structs and back. The table in the first test
 * pairs an input text with the JSON expected back, or with an error line that gives the path to
 * the bad field. The later tests decode with read and inspect the structs, for things a table row
 * can't show: open string values, null against absent, and list order. The tests share constant
 * texts and one text builder but no changing state, so they can run in any order.
 */
#include "api/wire/account/me.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tandro {
namespace {

using namespace wire_test;

// Holds two businesses with different ids because the order test swaps them and needs the result
// to differ.
constexpr std::string_view kMe =
    R"({"user":{"id":"u1","name":"Ann","email":"ann@example.com","staff":false,"needsTerms":false},)"
    R"("session":{"id":"s1","expiresAt":"2026-03-01T10:00:00.000Z","createdAt":"2026-02-01T10:00:00Z"},)"
    R"("orgs":[{"id":"o1","name":"Ann's Cakes","role":"owner","demo":false},)"
    R"({"id":"o2","name":"Demo Shop","role":"cashier","demo":true}],"demo":false})";

// Splices orgs in as raw JSON, so a row can pass a list, null or one bad element while the rest of
// the reply stays valid, and an error then points into orgs. meWith("null") ends in
// "orgs":null,"demo":false}. The times are words such as "soon", which still round-trip: they are
// carried as text and not parsed as dates.
std::string meWith(std::string_view orgs) {
    return std::string(R"({"user":{"id":"u1","name":"Ann","email":"e","staff":false,"needsTerms":false},)") +
           R"("session":{"id":"s1","expiresAt":"soon","createdAt":"x"},"orgs":)" + std::string(orgs) +
           R"(,"demo":false})";
}

// A complete device with its place filled in. Put ahead of a broken one, it shows that the error
// path counts from zero: the second device fails as devices[1].
constexpr std::string_view kDevice =
    R"({"id":"s1","label":"Ann's Mac","kind":"computer","place":"Leeds","lastActiveAt":"x","current":true})";

TEST(MeWire, Fixtures) {
    // A required field that is left out reports "missing", while one that is null reports the type
    // it should have had. The row with "staff":"true" also lacks session, orgs and demo, yet the
    // expected error is about user.staff: the first failure in field order is the one reported.
    check({
        same<MeResponse>(kMe),
        same<MeResponse>(meWith("[]")),
        reads<MeResponse>(R"({"user":{"id":"u1","name":"Ann","email":"e","staff":false,"needsTerms":false},)"
                          R"("session":{"id":"s1","expiresAt":"x","createdAt":"x"},"demo":false})",
                          "error: orgs: missing"),
        reads<MeResponse>(meWith("null"), "error: orgs: expected array"),
        same<MeResponse>(meWith(R"([{"id":"o1","name":"A","role":"franchisee","demo":false}])")),
        reads<MeResponse>(meWith(R"([{"id":"o1","name":"A","role":3,"demo":false}])"),
                          "error: orgs[0].role: expected string"),
        reads<MeResponse>(meWith(R"([{"id":"o1","name":"A","role":null,"demo":false}])"),
                          "error: orgs[0].role: expected string"),
        reads<MeResponse>(meWith(R"([{"id":"o1","name":"A","role":"owner","demo":1}])"),
                          "error: orgs[0].demo: expected bool"),
        reads<MeResponse>(
            R"({"user":{"id":"u1","name":"Ann","email":"e","staff":"true","needsTerms":false}})",
            "error: user.staff: expected bool"),
        // Undeclared keys anywhere are ignored and not written back.
        reads<MeResponse>(
            R"({"v":2,"user":{"id":"u1","name":"A","email":"e","staff":true,"needsTerms":true,"x":1},)"
            R"("session":{"id":"s","expiresAt":"x","createdAt":"y","ip":"1.2.3.4"},)"
            R"("orgs":[{"id":"o","name":"N","role":"admin","demo":false,"plan":"pro"}],"demo":true})",
            R"({"user":{"id":"u1","name":"A","email":"e","staff":true,"needsTerms":true},)"
            R"("session":{"id":"s","expiresAt":"x","createdAt":"y"},)"
            R"("orgs":[{"id":"o","name":"N","role":"admin","demo":false}],"demo":true})"),

        // The place is always written, as null when absent.
        same<SignedInDevicesResponse>(std::string(R"({"devices":[)") + std::string(kDevice) + "]}"),
        reads<SignedInDevicesResponse>(
            R"({"devices":[{"id":"s2","label":"Phone","kind":"phone","lastActiveAt":"x","current":false}]})",
            R"({"devices":[{"id":"s2","label":"Phone","kind":"phone","place":null,"lastActiveAt":"x","current":false}]})"),
        same<SignedInDevicesResponse>(
            R"({"devices":[{"id":"s2","label":"Phone","kind":"watch","place":null,"lastActiveAt":"x","current":false}]})"),
        reads<SignedInDevicesResponse>(
            R"({"devices":[{"id":"s2","label":"Phone","kind":"phone","place":7,"lastActiveAt":"x","current":false}]})",
            "error: devices[0].place: expected string"),
        reads<SignedInDevicesResponse>(std::string(R"({"devices":[)") + std::string(kDevice) +
                                           R"(,{"id":"s2","label":"Phone","kind":"phone","current":false}]})",
                                       "error: devices[1].lastActiveAt: missing"),
        reads<SignedInDevicesResponse>(
            R"({"devices":[{"id":"s2","label":"Phone","kind":"phone","lastActiveAt":"x"}]})",
            "error: devices[0].current: missing"),
        reads<SignedInDevicesResponse>(
            R"({"devices":[{"id":"s2","label":"Phone","kind":null,"lastActiveAt":"x","current":false}]})",
            "error: devices[0].kind: expected string"),

        // A boolean here; the person's own sign-out answers with a count.
        same<SignedInDeviceSignOutResponse>(R"({"signedOut":true})"),
        reads<SignedInDeviceSignOutResponse>(R"({"signedOut":1})", "error: signedOut: expected bool"),
        reads<SignedInDeviceSignOutResponse>(R"({"signedOut":null})", "error: signedOut: expected bool"),
        reads<SignedInDeviceSignOutResponse>("{}", "error: signedOut: missing"),
    });
}

TEST(MeWire, OpenStringsKeepAnyText) {
    using Role = MeResponse::Org::Role;
    // Both rows have the same shape and differ in whether the role is listed, so the checks below
    // isolate what isKnown depends on.
    const auto me = read<MeResponse>(meWith(R"([{"id":"o1","name":"A","role":"franchisee","demo":false},)"
                                            R"({"id":"o2","name":"B","role":"orders","demo":false}])"));
    // An unlisted role doesn't fail the read. Its text stays in rawValue, and isKnown is how code
    // tells it from a listed one.
    EXPECT_FALSE(me.orgs[0].role.isKnown());
    EXPECT_EQ(me.orgs[0].role.rawValue, "franchisee");
    EXPECT_EQ(me.orgs[1].role, Role::orders);
    EXPECT_TRUE(me.orgs[1].role.isKnown());
    // ASSERT stops the test here on a wrong size, before front and back, which need a non-empty
    // list. Adding or removing a role means changing this number.
    ASSERT_EQ(Role::known.size(), 8U);
    EXPECT_EQ(Role::known.front(), Role::owner);
    EXPECT_EQ(Role::known.back(), Role::orders);

    using Kind = SignedInDevicesResponse::Device::Kind;
    // The outer parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces. Comparing whole arrays also pins the order of the
    // kinds.
    EXPECT_EQ((std::array{Kind::known[0].rawValue, Kind::known[1].rawValue, Kind::known[2].rawValue}),
              (std::array<std::string_view, 3>{"phone", "tablet", "computer"}));
    EXPECT_FALSE(Kind("watch").isKnown());
}

TEST(MeWire, PlaceAbsentOrNullReadAlike) {
    const auto missing = read<SignedInDevicesResponse>(
        R"({"devices":[{"id":"s","label":"L","kind":"phone","lastActiveAt":"x","current":false}]})");
    const auto null = read<SignedInDevicesResponse>(
        R"({"devices":[{"id":"s","label":"L","kind":"phone","place":null,"lastActiveAt":"x","current":false}]})");
    // The struct keeps no trace of whether the key was sent, so code that reads it can't tell the
    // two apart.
    EXPECT_EQ(missing, null);
    EXPECT_FALSE(missing.devices[0].place.has_value());
}

TEST(MeWire, OrderOfBusinessesMatters) {
    const auto me = read<MeResponse>(kMe);
    MeResponse swapped = me;
    // Puts o2 before o1 and changes nothing else, so the inequality below can come from position
    // alone.
    std::swap(swapped.orgs[0], swapped.orgs[1]);
    EXPECT_NE(me, swapped);
    EXPECT_EQ(me, read<MeResponse>(json::encode(me)));
}

} // namespace
} // namespace tandro
