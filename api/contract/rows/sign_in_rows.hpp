#pragma once

#include "api/contract/contract_row.hpp"

#include <array>

namespace tandro::rows {

// Sign-in, devices, the signed-in person and businesses, and the personal space: contract rows 1 to 42, in
// contract order.
// clang-format off
inline constexpr std::array signIn = {
    row("sendCode", post, "auth/code", {}, public_, noFlags, 200, "SendCodeBody", noQuery, "SendCodeResponse"),
    row("verifyCode", post, "auth/code/verify", {}, public_, noFlags, 200, "VerifyCodeBody", noQuery, "VerifyCodeResponse"),
    row("passkeyOptions", post, "auth/passkey/options", {}, public_, noFlags, 200, "PasskeyOptionsBody", noQuery, "PasskeyOptionsResponse"),
    row("passkeyVerify", post, "auth/passkey/verify", {}, public_, noFlags, 200, "PasskeyVerifyBody", noQuery, "PasskeyVerifyResponse"),
    row("socialProviders", get, "auth/providers", {}, public_, noFlags, 200, noBody, "SocialProvidersQuery", "SocialProvidersResponse"),
    row("socialNonce", post, "auth/social/nonce", {}, public_, noFlags, 200, "SocialNonceBody", noQuery, "SocialNonceResponse"),
    row("googleSignIn", post, "auth/google", {}, public_, noFlags, 200, "GoogleSignInBody", noQuery, "GoogleSignInResponse"),
    row("appleSignIn", post, "auth/apple", {}, public_, noFlags, 200, "AppleSignInBody", noQuery, "AppleSignInResponse"),
    row("deviceLinkStart", post, "auth/device-link", {}, public_, noFlags, 201, "DeviceLinkStartBody", noQuery, "DeviceLinkStartResponse"),
    row("deviceLinkPoll", post, "auth/device-link/poll", {}, public_, noFlags, 200, "DeviceLinkPollBody", noQuery, "DeviceLinkPollResponse"),
    row("deviceLink", get, "auth/device-link/:code", {"code"}, session, noFlags, 200, noBody, noQuery, "DeviceLinkResponse"),
    row("deviceLinkAnswer", post, "auth/device-link/:code", {"code"}, session, noFlags, 200, "DeviceLinkAnswerBody", noQuery, "DeviceLinkAnswerResponse"),
    row("signOut", delete_, "auth/session", {}, session, noFlags, 200, noBody, "SignOutQuery", "SignOutResponse"),
    row("handoff", post, "auth/handoff", {}, session, noFlags, 200, "HandoffBody", noQuery, "HandoffResponse"),
    row("me", get, "me", {}, session, noFlags, 200, noBody, noQuery, "MeResponse"),
    row("orgs", get, "orgs", {}, session, noFlags, 200, noBody, noQuery, "OrgsResponse"),
    row("org", get, "orgs/:orgId", {"orgId"}, session, noFlags, 200, noBody, noQuery, "OrgResponse"),
    row("pushToken", post, "devices/push", {}, session, idempotent, 200, "PushTokenBody", noQuery, "PushTokenResponse"),
    row("pushTokenDelete", delete_, "devices/push/:id", {"id"}, session, noFlags, 200, noBody, noQuery, "PushTokenDeleteResponse"),
    row("pushTest", post, "devices/push/test", {}, session, noFlags, 200, "PushTestBody", noQuery, "PushTestResponse"),
    row("signedInDevices", get, "me/devices", {}, session, noFlags, 200, noBody, noQuery, "SignedInDevicesResponse"),
    row("signedInDeviceSignOut", delete_, "me/devices/:sessionId", {"sessionId"}, session, noFlags, 200, noBody, noQuery, "SignedInDeviceSignOutResponse"),
    row("notificationSettings", get, "orgs/:orgId/notifications", {"orgId"}, session, noFlags, 200, noBody, noQuery, "NotificationSettingsResponse"),
    row("notificationSettingsSave", put, "orgs/:orgId/notifications", {"orgId"}, session, noFlags, 200, "NotificationSettingsSaveBody", noQuery, "NotificationSettingsSaveResponse"),
    row("diagnostics", post, "diagnostics", {}, sessionOrDevice, noFlags, 202, "DiagnosticsBody", noQuery, "DiagnosticsResponse"),
    row("meSpace", get, "me/space", {}, session, noFlags, 200, noBody, noQuery, "MeSpaceResponse"),
    row("meSpaceCode", post, "me/space/code", {}, session, noFlags, 200, "MeSpaceCodeBody", noQuery, "MeSpaceCodeResponse"),
    row("meSpaceConfirm", post, "me/space/code/confirm", {}, session, noFlags, 200, "MeSpaceConfirmBody", noQuery, "MeSpaceConfirmResponse"),
    row("meToday", get, "me/today", {}, session, noFlags, 200, noBody, "MeTodayQuery", "MeTodayResponse"),
    row("meReminderList", get, "me/reminders", {}, session, noFlags, 200, noBody, noQuery, "MeReminderListResponse"),
    row("meReminderRead", post, "me/reminders/read", {}, session, noFlags, 200, "MeReminderReadBody", noQuery, "MeReminderReadResponse"),
    row("meReminderAdd", post, "me/reminders", {}, session, idempotent, 201, "MeReminderAddBody", noQuery, "MeReminderAddResponse"),
    row("meReminderChange", post, "me/reminders/:reminderId", {"reminderId"}, session, noFlags, 200, "MeReminderChangeBody", noQuery, "MeReminderChangeResponse"),
    row("meReminderEdit", put, "me/reminders/:reminderId", {"reminderId"}, session, noFlags, 200, "MeReminderEditBody", noQuery, "MeReminderEditResponse"),
    row("meReminderDelete", delete_, "me/reminders/:reminderId", {"reminderId"}, session, noFlags, 200, noBody, noQuery, "MeReminderDeleteResponse"),
    row("meNoteList", get, "me/notes", {}, session, noFlags, 200, noBody, "MeNoteListQuery", "MeNoteListResponse"),
    row("meNoteAdd", post, "me/notes", {}, session, idempotent, 201, "MeNoteAddBody", noQuery, "MeNoteAddResponse"),
    row("meNoteEdit", put, "me/notes/:noteId", {"noteId"}, session, noFlags, 200, "MeNoteEditBody", noQuery, "MeNoteEditResponse"),
    row("meNoteDelete", delete_, "me/notes/:noteId", {"noteId"}, session, noFlags, 200, noBody, noQuery, "MeNoteDeleteResponse"),
    row("meEventList", get, "me/events", {}, session, noFlags, 200, noBody, "MeEventListQuery", "MeEventListResponse"),
    row("meEventAdd", post, "me/events", {}, session, idempotent, 201, "MeEventAddBody", noQuery, "MeEventAddResponse"),
    row("meEventOpen", post, "me/events/:eventId/open", {"eventId"}, session, noFlags, 200, "MeEventOpenBody", noQuery, "MeEventOpenResponse"),
};
// clang-format on

} // namespace tandro::rows
