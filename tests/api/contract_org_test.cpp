// The organisation, settings, team, plan and phone rows as the registry holds them.
#include "api/contract/contract.hpp"
#include "api/contract/endpoints/inbox_phone_endpoints.hpp"
#include "api/contract/endpoints/settings_team_endpoints.hpp"
#include "api/contract/endpoints/shop_register_endpoints.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <string_view>
#include <type_traits>

namespace tandro {
namespace {

// Hands out a reference into the registry, so the entry isn't copied; a name that isn't registered
// makes at() throw.
const Contract::Entry& entry(std::string_view name) {
    return Contract::endpoints().at(name);
}

TEST(ContractOrg, EveryRowIsEnteredWithItsCoders) {
    // The columns follow the order body, query, response, and "" means that the row has no such
    // coder. Swapping two columns would still compile, as all of them are string views.
    struct Row {
        std::string_view name, body, query, response;
    };
    for (const Row& row : {
             Row{"orgs", "", "", "OrgsResponse"},
             Row{"org", "", "", "OrgResponse"},
             Row{"notificationSettings", "", "", "NotificationSettingsResponse"},
             Row{"notificationSettingsSave", "NotificationSettingsSaveBody", "",
                 "NotificationSettingsSaveResponse"},
             Row{"plan", "", "", "PlanResponse"},
             Row{"notifySettings", "", "", "NotifySettingsResponse"},
             Row{"notifySettingsSave", "NotifySettingsSaveBody", "", "NotifySettingsSaveResponse"},
             Row{"businessDetails", "", "", "BusinessDetailsResponse"},
             Row{"businessDetailsSave", "BusinessDetailsSaveBody", "", "BusinessDetailsSaveResponse"},
             Row{"team", "", "", "TeamResponse"},
             Row{"teamInvite", "TeamInviteBody", "", "TeamInviteResponse"},
             Row{"teamInviteResend", "TeamInviteResendBody", "", "TeamInviteResendResponse"},
             Row{"teamInviteCancel", "", "", "TeamInviteCancelResponse"},
             Row{"teamRoleChange", "TeamRoleChangeBody", "", "TeamRoleChangeResponse"},
             Row{"teamMemberRemove", "", "", "TeamMemberRemoveResponse"},
             Row{"privacySettings", "", "", "PrivacySettingsResponse"},
             Row{"privacySiteSave", "PrivacySiteSaveBody", "", "PrivacySiteSaveResponse"},
             Row{"assistantRoles", "", "", "AssistantRolesResponse"},
             Row{"assistantRolesSave", "AssistantRolesSaveBody", "", "AssistantRolesSaveResponse"},
             Row{"phoneToken", "PhoneTokenBody", "", "PhoneTokenResponse"},
             Row{"phoneDeviceForget", "", "", "PhoneDeviceForgetResponse"},
             Row{"phoneCalls", "", "PhoneCallsQuery", "PhoneCallsResponse"},
             Row{"phoneCall", "", "", "PhoneCallResponse"},
         }) {
        // Stops at the first unregistered name, whereas the EXPECT lines below go on through the
        // remaining rows. The row name is streamed into each message, because the line number is
        // the same for the whole loop.
        ASSERT_TRUE(Contract::endpoints().contains(row.name)) << row.name;
        const Contract::Entry& e = entry(row.name);
        EXPECT_EQ(e.info, Contract::row(row.name)->info) << row.name;
        EXPECT_EQ(e.body ? e.body->typeName : "", row.body) << row.name;
        EXPECT_EQ(e.query ? e.query->typeName : "", row.query) << row.name;
        EXPECT_EQ(e.response ? e.response->typeName : "", row.response) << row.name;
    }
}

TEST(ContractOrg, BusinessesAreNamedByThePathOthersByTheHeader) {
    // The info objects are put into a temporary list that lives as long as the loop, so the
    // reference stays valid in its body. For these four endpoints the org flag must be off.
    for (const EndpointInfo& info : {API::Orgs::info, API::Org::info, API::NotificationSettings::info,
                                     API::NotificationSettingsSave::info}) {
        EXPECT_FALSE(info.org) << info.name;
    }
    // The business id goes into the path and is encoded there: "o/1" becomes o%2F1, so its slash
    // doesn't start a new segment.
    EXPECT_EQ(API::Org::info.fillPath({{"orgId", "o/1"}}), "orgs/o%2F1");
    EXPECT_EQ(API::NotificationSettingsSave::info.method, EndpointInfo::Method::put);
    // These five must have the org flag on, which sets them apart from the endpoints above that
    // leave it off.
    for (const EndpointInfo& info : {API::Plan::info, API::Team::info, API::TeamMemberRemove::info,
                                     API::PhoneCalls::info, API::AssistantRolesSave::info}) {
        EXPECT_TRUE(info.org) << info.name;
    }
    // Inviting and resending are marked idempotent, while changing a role and fetching a phone
    // token are not, so the flag doesn't follow from the team group as a whole.
    EXPECT_TRUE(API::TeamInvite::info.idempotent);
    EXPECT_EQ(API::TeamInvite::info.status, 201);
    EXPECT_TRUE(API::TeamInviteResend::info.idempotent);
    EXPECT_FALSE(API::TeamRoleChange::info.idempotent);
    EXPECT_FALSE(API::PhoneToken::info.idempotent);
    static_assert(std::is_same_v<API::TeamInviteCancel::Body, NoBody>);
    static_assert(std::is_same_v<API::PhoneCalls::Query, PhoneCallsQuery>);
}

TEST(ContractOrg, TeamAnswersRoundTripAlike) {
    // The input is untidy on purpose: spaces, a line break between two values, unsorted keys and
    // an extra key x. The break is harmless only because it falls between JSON tokens, not inside
    // a string.
    const std::string padded =
        R"( { "freshSignIn": true, "can": {"remove":false,"changeRole":false,"roles":[],
        "invite":true}, "plan": {"used":1,"name":"free"}, "invites": [], "members": [], "x": 1 } )";
    // Three things change against the input: x is gone, the keys are sorted at both levels, and
    // the absent left, people and transfer are written as null.
    const std::string canonical =
        R"({"can":{"changeRole":false,"invite":true,"remove":false,"roles":[]},"freshSignIn":true,"invites":[],)"
        R"("members":[],"plan":{"left":null,"name":"free","people":null,"used":1},"transfer":null})";
    // The six team rows must give identical bytes for the same answer, so a field added to one
    // response type has to be added to the others.
    for (std::string_view name : {"team", "teamInvite", "teamInviteResend", "teamInviteCancel",
                                  "teamRoleChange", "teamMemberRemove"}) {
        EXPECT_EQ(entry(name).response->roundTrip(padded), canonical) << name;
    }
    const std::any invited = entry("teamInvite").response->decode(padded);
    // The six answers look alike on the wire but are separate C++ types. any_cast matches the
    // exact type, so an invite answer isn't readable as a TeamResponse, and making one an alias of
    // the other would break the next check.
    EXPECT_NE(std::any_cast<TeamInviteResponse>(&invited), nullptr);
    EXPECT_EQ(std::any_cast<TeamResponse>(&invited), nullptr);
}

TEST(ContractOrg, BodiesLeaveAbsentKeysOut) {
    // A null body is read as an empty object and written as one.
    EXPECT_EQ(entry("teamInviteResend").body->roundTrip("null"), "{}");
    // A null shopName disappears while taxNumber stays, so in this body null means the same as
    // leaving the key out and doesn't reach the output.
    EXPECT_EQ(entry("businessDetailsSave").body->roundTrip(R"({"taxNumber":"1","shopName":null})"),
              R"({"taxNumber":"1"})");
    // Queries follow the same rule: the null q is dropped, and limit stays a JSON number.
    EXPECT_EQ(entry("phoneCalls").query->roundTrip(R"({"q":null,"limit":10})"), R"({"limit":10})");
    // Only the nested key that was given is written; the coder fills in no defaults beside it.
    EXPECT_EQ(entry("notifySettingsSave").body->roundTrip(R"({"orderCopy":{"on":true}})"),
              R"({"orderCopy":{"on":true}})");
}

} // namespace
} // namespace tandro
