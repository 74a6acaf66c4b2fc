/*
 * Pins the JSON form of the business details, privacy and assistant role messages in both
 * directions. A fixture row pairs an input text with either the JSON written back after decoding
 * or the error text, which starts with the path of the field at fault. Where a text is its own
 * expected output, one constant does both jobs, so it has to spell out the nulls that encoding
 * writes. The second test for each message looks at C++ values, which the rows can't show: which
 * strings match a named value, which optionals are empty and whether list order counts.
 */
#include "api/wire/org/assistant_roles.hpp"
#include "api/wire/org/business_details.hpp"
#include "api/wire/org/privacy_settings.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace tandro {
namespace {

using namespace wire_test;

// All optionals hold a value here, so the text survives a round trip unchanged for both the read
// and the save answer. The second test expects the named values behind "ca" and "site", so
// changing either text means changing that test too.
constexpr std::string_view kDetails =
    R"({"name":"Ann's Cakes","shopName":"Ann's","contactEmail":"hi@example.com","contactPhone":"+1 555",)"
    R"("taxNumber":"123","taxNumberKind":"ca","orderPrefix":"AC-","nextNumber":1042,"lowStockAt":3,)"
    R"("notifyEmails":["a@example.com","b@example.com"],"notifyPickedUp":true,"address":["1 Main St","Leeds"],)"
    R"("country":"CA","timeZone":"America/Toronto","colour":"#aa3300","colourFrom":"site"})";

// Every optional absent, as it is written back.
constexpr std::string_view kDetailsBare =
    R"({"name":"N","shopName":null,"contactEmail":null,"contactPhone":null,"taxNumber":null,)"
    R"("taxNumberKind":"vat_de","orderPrefix":"","nextNumber":1,"lowStockAt":0,"notifyEmails":[],)"
    R"("notifyPickedUp":false,"address":[],"country":null,"timeZone":"UTC","colour":null,"colourFrom":null})";

// Answers and save bodies follow different rules. In an answer an absent optional comes back as
// null, while a required key must be there with the right type: nextNumber given as the text "1"
// is not converted, and null is no substitute for the taxNumberKind string. List positions in
// errors count from zero, so a bad second address line is address[1]. In the save body null means
// the same as absent and is dropped on writing. Keys the type lacks, such as extra, or name in the
// save body, vanish without an error.
TEST(BusinessDetailsWire, Fixtures) {
    check({
        same<BusinessDetailsResponse>(kDetails),
        same<BusinessDetailsSaveResponse>(kDetails),
        same<BusinessDetailsResponse>(kDetailsBare),
        reads<BusinessDetailsResponse>(
            R"({"name":"N","taxNumberKind":"vat_de","orderPrefix":"","nextNumber":1,"lowStockAt":0,)"
            R"("notifyEmails":[],"notifyPickedUp":false,"address":[],"timeZone":"UTC","extra":true})",
            kDetailsBare),
        reads<BusinessDetailsResponse>(
            R"({"name":"N","taxNumberKind":"ca","orderPrefix":"","nextNumber":"1","lowStockAt":0,)"
            R"("notifyEmails":[],"notifyPickedUp":false,"address":[],"timeZone":"UTC"})",
            "error: nextNumber: expected integer"),
        reads<BusinessDetailsSaveResponse>(
            R"({"name":"N","taxNumberKind":"ca","orderPrefix":"","nextNumber":1,"lowStockAt":0,)"
            R"("notifyEmails":[],"notifyPickedUp":false,"timeZone":"UTC"})",
            "error: address: missing"),
        reads<BusinessDetailsResponse>(
            R"({"name":"N","taxNumberKind":"ca","orderPrefix":"","nextNumber":1,"lowStockAt":0,)"
            R"("notifyEmails":[],"notifyPickedUp":false,"address":["1 Main St",2],"timeZone":"UTC"})",
            "error: address[1]: expected string"),
        reads<BusinessDetailsResponse>(
            R"({"name":"N","taxNumberKind":null,"orderPrefix":"","nextNumber":1,"lowStockAt":0,)"
            R"("notifyEmails":[],"notifyPickedUp":false,"address":[],"timeZone":"UTC"})",
            "error: taxNumberKind: expected string"),

        // A partial change: only what holds a value is written, an empty text included.
        same<BusinessDetailsSaveBody>(R"({"shopName":"Ann's"})"),
        same<BusinessDetailsSaveBody>(R"({"shopName":""})"),
        same<BusinessDetailsSaveBody>("{}"),
        reads<BusinessDetailsSaveBody>(R"({"colour":"#fff","shopName":null,"name":"ignored"})",
                                       R"({"colour":"#fff"})"),
        same<BusinessDetailsSaveBody>(
            R"({"shopName":"S","contactEmail":"e","contactPhone":"p","taxNumber":"t","orderPrefix":"o",)"
            R"("nextNumber":7,"lowStockAt":2,"notifyEmails":[],"notifyPickedUp":false,"colour":"c"})"),
        reads<BusinessDetailsSaveBody>(R"({"lowStockAt":"2"})", "error: lowStockAt: expected integer"),
    });
}

// Looks at decoded values for the two constants, one with all optionals filled and one with none.
TEST(BusinessDetailsWire, CopiesAndOpenStrings) {
    const auto details = read<BusinessDetailsResponse>(kDetails);
    EXPECT_EQ(details.taxNumberKind, BusinessDetailsResponse::TaxNumberKind::ca);
    // The dereference relies on kDetails giving a colourFrom. With null there the optional would
    // be empty, as it is for the bare details below.
    EXPECT_EQ(*details.colourFrom, BusinessDetailsResponse::ColourFrom::site);
    const auto bare = read<BusinessDetailsResponse>(kDetailsBare);
    // "vat_de" has no named value, yet the decode succeeded and the fixture row writes the text
    // back unchanged. An unfamiliar kind therefore doesn't fail the answer, and isKnown is how a
    // caller finds out.
    EXPECT_FALSE(bare.taxNumberKind.isKnown());
    EXPECT_FALSE(bare.colourFrom.has_value());
    // The save answer may be read as the read answer.
    EXPECT_EQ(read<BusinessDetailsResponse>(json::encode(read<BusinessDetailsSaveResponse>(kDetails))),
              details);
    // Without this, an equality operator that returned true for any pair would pass the comparison
    // above.
    EXPECT_NE(details, bare);
}

// The two sites are made to differ where SitesInOrder looks: the first has a host and an analytics
// state with a named value, the second has a null host and "paused", which has none. Swapping or
// editing them changes what that test sees.
constexpr std::string_view kPrivacy =
    R"({"keep":{"salesYears":10,"inboxYears":2,"textsDays":30,"accountDays":30},"canDownload":true,)"
    R"("canChange":false,"sites":[{"id":"s1","name":"Cakes","host":"cakes.example","analytics":"setting_up",)"
    R"("aiTraining":false},{"id":"s2","name":"Shop","host":null,"analytics":"paused","aiTraining":true}]})";

// The read and save answers share one shape, a save giving back the whole settings and not just
// the changed site. An empty sites list is valid but a missing one is an error, and an absent host
// is written as null. Errors name the full path into nested objects, such as keep.accountDays, or
// sites[1].analytics when the second site is at fault. The same key changes type between messages:
// analytics is a string in the answers and a bool in the save body.
TEST(PrivacySettingsWire, Fixtures) {
    check({
        same<PrivacySettingsResponse>(kPrivacy),
        same<PrivacySiteSaveResponse>(kPrivacy),
        reads<PrivacySettingsResponse>(
            R"({"keep":{"salesYears":10,"inboxYears":2,"textsDays":30,"accountDays":30},"canDownload":true,)"
            R"("canChange":true,"sites":[{"id":"s","name":"N","analytics":"on","aiTraining":true,"x":1}]})",
            R"({"keep":{"salesYears":10,"inboxYears":2,"textsDays":30,"accountDays":30},"canDownload":true,)"
            R"("canChange":true,"sites":[{"id":"s","name":"N","host":null,"analytics":"on","aiTraining":true}]})"),
        same<PrivacySettingsResponse>(
            R"({"keep":{"salesYears":1,"inboxYears":1,"textsDays":1,"accountDays":1},"canDownload":false,)"
            R"("canChange":false,"sites":[]})"),
        reads<PrivacySettingsResponse>(
            R"({"keep":{"salesYears":1,"inboxYears":1,"textsDays":1,"accountDays":1},"canDownload":false,)"
            R"("canChange":false})",
            "error: sites: missing"),
        // One bad site fails the whole answer.
        reads<PrivacySiteSaveResponse>(
            R"({"keep":{"salesYears":1,"inboxYears":1,"textsDays":1,"accountDays":1},"canDownload":false,)"
            R"("canChange":false,"sites":[{"id":"s","name":"N","analytics":"on","aiTraining":true},)"
            R"({"id":"t","name":"M","analytics":true,"aiTraining":true}]})",
            "error: sites[1].analytics: expected string"),
        reads<PrivacySettingsResponse>(
            R"({"keep":{"salesYears":1,"inboxYears":1,"textsDays":1},"canDownload":false,"canChange":false,)"
            R"("sites":[]})",
            "error: keep.accountDays: missing"),

        // Visitor counting is a boolean in the body; absent switches are left out.
        same<PrivacySiteSaveBody>(R"({"analytics":false})"),
        same<PrivacySiteSaveBody>(R"({"aiTraining":true})"),
        same<PrivacySiteSaveBody>("{}"),
        reads<PrivacySiteSaveBody>(R"({"analytics":null})", "{}"),
        reads<PrivacySiteSaveBody>(R"({"analytics":"on"})", "error: analytics: expected bool"),
    });
}

// Uses the decoded sites to show that unfamiliar states survive and that order is part of
// equality.
TEST(PrivacySettingsWire, SitesInOrder) {
    const auto privacy = read<PrivacySettingsResponse>(kPrivacy);
    // Fatal on a mismatch, since the lines below index both sites and would read past the end of a
    // shorter list.
    ASSERT_EQ(privacy.sites.size(), 2U);
    // The wire spelling "setting_up" maps to the C++ name settingUp, so the two must be kept in
    // step by hand.
    EXPECT_EQ(privacy.sites[0].analytics, PrivacySettingsResponse::Site::Analytics::settingUp);
    EXPECT_FALSE(privacy.sites[1].analytics.isKnown());
    EXPECT_FALSE(privacy.sites[1].host.has_value());
    PrivacySettingsResponse swapped = privacy;
    // The swap changes nothing but the order, so an inequality afterwards can only come from
    // position. It works on a copy to keep the original for comparison.
    std::swap(swapped.sites[0], swapped.sites[1]);
    EXPECT_NE(swapped, privacy);
}

// A null list is an error and does not count as empty, and a 7 among the role names is reported by
// its index. Unlike the partial bodies in the tests above, the save body has no optional list: {}
// is refused, so a sender who wants no roles has to write [].
TEST(AssistantRolesWire, Fixtures) {
    check({
        same<AssistantRolesResponse>(R"({"roles":["owner","admin","auditor"],"canChange":true})"),
        same<AssistantRolesSaveResponse>(R"({"roles":[],"canChange":false})"),
        reads<AssistantRolesResponse>(R"({"canChange":true})", "error: roles: missing"),
        reads<AssistantRolesResponse>(R"({"roles":null,"canChange":true})", "error: roles: expected array"),
        reads<AssistantRolesSaveResponse>(R"({"roles":["admin",7],"canChange":true})",
                                          "error: roles[1]: expected string"),
        reads<AssistantRolesResponse>(R"({"roles":["admin"],"canChange":null})",
                                      "error: canChange: expected bool"),
        // The list is always written, empty included; any role travels unchanged.
        same<AssistantRolesSaveBody>(R"({"roles":[]})"),
        same<AssistantRolesSaveBody>(R"({"roles":["owner","cashier"]})"),
        reads<AssistantRolesSaveBody>("{}", "error: roles: missing"),
    });
}

// The answer and the save body have separate Role types, each with its own list of known values:
// eight starting with owner, and six that include neither owner nor member. The checked positions
// are part of the expectation, so inserting an entry before them fails the test even when the
// names are right.
TEST(AssistantRolesWire, KnownOrdersDiffer) {
    using Role = AssistantRolesResponse::Role;
    using SaveRole = AssistantRolesSaveBody::Role;
    EXPECT_EQ(Role::known.size(), 8U);
    EXPECT_EQ(Role::known.front(), Role::owner);
    EXPECT_EQ(Role::known[5], Role::cashier);
    // Fatal on a mismatch, because the next lines index up to 5, the last slot of six.
    ASSERT_EQ(SaveRole::known.size(), 6U);
    EXPECT_EQ(SaveRole::known[4], SaveRole::orders);
    EXPECT_EQ(SaveRole::known[5], SaveRole::cashier);
    // Not known means only that this type has no named value for the text. A save body holding
    // "owner" still encodes unchanged, as the fixture rows show.
    EXPECT_FALSE(SaveRole("owner").isKnown());
    EXPECT_FALSE(SaveRole("member").isKnown());

    // Both lists hold the same two roles, so this fails if the comparison ever treats them as a
    // set.
    const auto a = read<AssistantRolesResponse>(R"({"roles":["admin","editor"],"canChange":true})");
    const auto b = read<AssistantRolesResponse>(R"({"roles":["editor","admin"],"canChange":true})");
    EXPECT_NE(a, b);
}

} // namespace
} // namespace tandro
