#pragma once

#include "api/contract/contract_row.hpp"

#include <array>

namespace tandro::rows {

// Settings, team and the assistant's memory: contract rows 242 to 259, in contract order.
// clang-format off
inline constexpr std::array settingsAndTeam = {
    row("notifySettings", get, "settings/notifications", {}, session, org, 200, noBody, noQuery, "NotifySettingsResponse"),
    row("notifySettingsSave", put, "settings/notifications", {}, session, org, 200, "NotifySettingsSaveBody", noQuery, "NotifySettingsSaveResponse"),
    row("businessDetails", get, "settings/business", {}, session, org, 200, noBody, noQuery, "BusinessDetailsResponse"),
    row("businessDetailsSave", put, "settings/business", {}, session, org, 200, "BusinessDetailsSaveBody", noQuery, "BusinessDetailsSaveResponse"),
    row("team", get, "team", {}, session, org, 200, noBody, noQuery, "TeamResponse"),
    row("teamInvite", post, "team/invites", {}, session, org | idempotent, 201, "TeamInviteBody", noQuery, "TeamInviteResponse"),
    row("teamInviteResend", post, "team/invites/:inviteId/resend", {"inviteId"}, session, org | idempotent, 200, "TeamInviteResendBody", noQuery, "TeamInviteResendResponse"),
    row("teamInviteCancel", delete_, "team/invites/:inviteId", {"inviteId"}, session, org, 200, noBody, noQuery, "TeamInviteCancelResponse"),
    row("teamRoleChange", put, "team/members/:memberId", {"memberId"}, session, org, 200, "TeamRoleChangeBody", noQuery, "TeamRoleChangeResponse"),
    row("teamMemberRemove", delete_, "team/members/:memberId", {"memberId"}, session, org, 200, noBody, noQuery, "TeamMemberRemoveResponse"),
    row("privacySettings", get, "settings/privacy", {}, session, org, 200, noBody, noQuery, "PrivacySettingsResponse"),
    row("privacySiteSave", put, "settings/privacy/sites/:siteId", {"siteId"}, session, org, 200, "PrivacySiteSaveBody", noQuery, "PrivacySiteSaveResponse"),
    row("assistantMemory", get, "assistant/memory", {}, session, org, 200, noBody, noQuery, "AssistantMemoryResponse"),
    row("assistantMemoryForget", delete_, "assistant/memory/:itemId", {"itemId"}, session, org, 200, noBody, noQuery, "AssistantMemoryForgetResponse"),
    row("assistantRoles", get, "settings/tandro/roles", {}, session, org, 200, noBody, noQuery, "AssistantRolesResponse"),
    row("assistantRolesSave", put, "settings/tandro/roles", {}, session, org, 200, "AssistantRolesSaveBody", noQuery, "AssistantRolesSaveResponse"),
    row("meMemory", get, "me/memory", {}, session, noFlags, 200, noBody, noQuery, "MeMemoryResponse"),
    row("meMemoryForget", delete_, "me/memory/:itemId", {"itemId"}, session, noFlags, 200, noBody, noQuery, "MeMemoryForgetResponse"),
};
// clang-format on

} // namespace tandro::rows
