/*
 * Names the calls for notification, business, privacy, team, role and memory settings, with their
 * input and output types. None of them uses a query: an endpoint either takes a body or declares
 * no typed input at all. The empty structs pass these choices to ContractEndpoint, and
 * SettingsAndTeamEndpoints lists them for the compile-time comparison with rows::settingsAndTeam.
 * The memory and role endpoints are declared in a different order from the one in which they are
 * listed.
 */
#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/settings_team_rows.hpp"
#include "api/wire/account/me_memory.hpp"
#include "api/wire/assistant/pending_memory_status.hpp"
#include "api/wire/org/assistant_roles.hpp"
#include "api/wire/org/business_details.hpp"
#include "api/wire/org/notify_settings.hpp"
#include "api/wire/org/notify_settings_save.hpp"
#include "api/wire/org/privacy_settings.hpp"
#include "api/wire/org/team.hpp"
#include "api/wire/org/team_writes.hpp"

namespace tandro {

namespace API {
// The typed settings, team and memory endpoints, one per row of rows::settingsAndTeam whose wire types exist.
// clang-format off
struct NotifySettings : ContractEndpoint<"notifySettings", NoBody, NoQuery, NotifySettingsResponse> {};
// Reading and saving are two rows with two response types, a pattern that business details and
// assistant roles repeat.
struct NotifySettingsSave : ContractEndpoint<"notifySettingsSave", NotifySettingsSaveBody, NoQuery, NotifySettingsSaveResponse> {};
struct BusinessDetails : ContractEndpoint<"businessDetails", NoBody, NoQuery, BusinessDetailsResponse> {};
struct BusinessDetailsSave : ContractEndpoint<"businessDetailsSave", BusinessDetailsSaveBody, NoQuery, BusinessDetailsSaveResponse> {};
struct Team : ContractEndpoint<"team", NoBody, NoQuery, TeamResponse> {};
struct TeamInvite : ContractEndpoint<"teamInvite", TeamInviteBody, NoQuery, TeamInviteResponse> {};
// Resending names a body type, while cancelling an invite just below does not, so the two calls on
// an invite differ in shape.
struct TeamInviteResend : ContractEndpoint<"teamInviteResend", TeamInviteResendBody, NoQuery, TeamInviteResendResponse> {};
struct TeamInviteCancel : ContractEndpoint<"teamInviteCancel", NoBody, NoQuery, TeamInviteCancelResponse> {};
struct TeamRoleChange : ContractEndpoint<"teamRoleChange", TeamRoleChangeBody, NoQuery, TeamRoleChangeResponse> {};
struct TeamMemberRemove : ContractEndpoint<"teamMemberRemove", NoBody, NoQuery, TeamMemberRemoveResponse> {};
struct PrivacySettings : ContractEndpoint<"privacySettings", NoBody, NoQuery, PrivacySettingsResponse> {};
// The save row is named for the site and not for the settings as a whole, so it breaks the pattern
// of adding Save to the name of the read.
struct PrivacySiteSave : ContractEndpoint<"privacySiteSave", PrivacySiteSaveBody, NoQuery, PrivacySiteSaveResponse> {};
struct AssistantRoles : ContractEndpoint<"assistantRoles", NoBody, NoQuery, AssistantRolesResponse> {};
struct AssistantRolesSave : ContractEndpoint<"assistantRolesSave", AssistantRolesSaveBody, NoQuery, AssistantRolesSaveResponse> {};
// clang-format on
struct MeMemory : ContractEndpoint<"meMemory", NoBody, NoQuery, MeMemoryResponse> {};
struct MeMemoryForget : ContractEndpoint<"meMemoryForget", NoBody, NoQuery, MeMemoryForgetResponse> {};
// clang-format off
struct AssistantMemory : ContractEndpoint<"assistantMemory", NoBody, NoQuery, AssistantMemoryResponse> {};
// Listed fourteenth, before the role endpoints, although declared last. Its row name and response
// type are distinct from those of meMemoryForget.
struct AssistantMemoryForget : ContractEndpoint<"assistantMemoryForget", NoBody, NoQuery, AssistantMemoryForgetResponse> {};
// clang-format on
} // namespace API

/// The bound settings, team and memory endpoints, in contract order: the registry enters exactly these.
/// Binding a row is declaring its API type above and listing it here. Every row is bound.
using SettingsAndTeamEndpoints =
    EndpointList<API::NotifySettings, API::NotifySettingsSave, API::BusinessDetails, API::BusinessDetailsSave,
                 API::Team, API::TeamInvite, API::TeamInviteResend, API::TeamInviteCancel,
                 API::TeamRoleChange, API::TeamMemberRemove, API::PrivacySettings, API::PrivacySiteSave,
                 API::AssistantMemory, API::AssistantMemoryForget, API::AssistantRoles,
                 API::AssistantRolesSave, API::MeMemory, API::MeMemoryForget>;

// The list, and not the declarations, must follow the rows: it ends with API::MeMemoryForget,
// while the declarations end with API::AssistantMemoryForget.
static_assert(inContractOrder(SettingsAndTeamEndpoints{}, rows::settingsAndTeam),
              "bound endpoints out of contract order");

} // namespace tandro
