/*
 * Ties the sign-in, device, business and personal-space rows to their wire types. Every struct is
 * empty and differs from the others by the name, body, query and response it gives
 * ContractEndpoint. SignInEndpoints collects them in the same sequence as they are declared, and
 * the final line checks that sequence against rows::signIn during compilation. The flows that take
 * several calls, such as codes, passkeys and device links, appear as separate rows, and nothing in
 * these types enforces the order in which a caller makes those calls.
 */
#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/sign_in_rows.hpp"
#include "api/wire/account/code_passkey_sign_in.hpp"
#include "api/wire/account/device_link.hpp"
#include "api/wire/account/me.hpp"
#include "api/wire/account/me_events.hpp"
#include "api/wire/account/me_notes.hpp"
#include "api/wire/account/me_reminders.hpp"
#include "api/wire/account/me_space.hpp"
#include "api/wire/account/push_diagnostics.hpp"
#include "api/wire/account/social_sign_in.hpp"
#include "api/wire/org/notification_settings.hpp"
#include "api/wire/org/org.hpp"
#include "api/wire/org/orgs.hpp"

namespace tandro {

namespace API {
// The typed sign-in, devices, businesses and personal-space endpoints, one per row of rows::signIn whose wire
// types exist.
// clang-format off
struct SendCode : ContractEndpoint<"sendCode", SendCodeBody, NoQuery, SendCodeResponse> {};
// Sending and verifying a code are separate rows with their own bodies, so whatever must carry
// over from the first call to the second is the caller's task.
struct VerifyCode : ContractEndpoint<"verifyCode", VerifyCodeBody, NoQuery, VerifyCodeResponse> {};
// Asking for passkey options takes a body, not a query, although the name reads like a plain
// fetch.
struct PasskeyOptions : ContractEndpoint<"passkeyOptions", PasskeyOptionsBody, NoQuery, PasskeyOptionsResponse> {};
struct PasskeyVerify : ContractEndpoint<"passkeyVerify", PasskeyVerifyBody, NoQuery, PasskeyVerifyResponse> {};
// The one social sign-in row that takes a query; the nonce, Google and Apple rows take bodies.
struct SocialProviders : ContractEndpoint<"socialProviders", NoBody, SocialProvidersQuery, SocialProvidersResponse> {};
struct SocialNonce : ContractEndpoint<"socialNonce", SocialNonceBody, NoQuery, SocialNonceResponse> {};
struct GoogleSignIn : ContractEndpoint<"googleSignIn", GoogleSignInBody, NoQuery, GoogleSignInResponse> {};
// Google and Apple have a row and a body type each, so another provider means a new struct and
// list entry as well as its wire types.
struct AppleSignIn : ContractEndpoint<"appleSignIn", AppleSignInBody, NoQuery, AppleSignInResponse> {};
struct DeviceLinkStart : ContractEndpoint<"deviceLinkStart", DeviceLinkStartBody, NoQuery, DeviceLinkStartResponse> {};
// Polling sends a body on each call, so a caller that repeats it has to keep the value it fills
// that body with.
struct DeviceLinkPoll : ContractEndpoint<"deviceLinkPoll", DeviceLinkPollBody, NoQuery, DeviceLinkPollResponse> {};
// Has neither a body nor a query, unlike the start, poll and answer rows around it. The name is
// also a prefix of theirs, so a text search for it finds all four.
struct DeviceLink : ContractEndpoint<"deviceLink", NoBody, NoQuery, DeviceLinkResponse> {};
struct DeviceLinkAnswer : ContractEndpoint<"deviceLinkAnswer", DeviceLinkAnswerBody, NoQuery, DeviceLinkAnswerResponse> {};
// An action whose input is a query and not a body. Passing it a body like its neighbours would not
// match the declared types.
struct SignOut : ContractEndpoint<"signOut", NoBody, SignOutQuery, SignOutResponse> {};
struct Handoff : ContractEndpoint<"handoff", HandoffBody, NoQuery, HandoffResponse> {};
struct Me : ContractEndpoint<"me", NoBody, NoQuery, MeResponse> {};
struct Orgs : ContractEndpoint<"orgs", NoBody, NoQuery, OrgsResponse> {};
struct Org : ContractEndpoint<"org", NoBody, NoQuery, OrgResponse> {};
struct PushToken : ContractEndpoint<"pushToken", PushTokenBody, NoQuery, PushTokenResponse> {};
// Registering a push token takes a body, while deleting one declares no input in either slot.
struct PushTokenDelete : ContractEndpoint<"pushTokenDelete", NoBody, NoQuery, PushTokenDeleteResponse> {};
struct PushTest : ContractEndpoint<"pushTest", PushTestBody, NoQuery, PushTestResponse> {};
struct SignedInDevices : ContractEndpoint<"signedInDevices", NoBody, NoQuery, SignedInDevicesResponse> {};
// A different row from signOut: it has no query, and its response type is its own.
struct SignedInDeviceSignOut : ContractEndpoint<"signedInDeviceSignOut", NoBody, NoQuery, SignedInDeviceSignOutResponse> {};
struct NotificationSettings : ContractEndpoint<"notificationSettings", NoBody, NoQuery, NotificationSettingsResponse> {};
// Not the same as notifySettingsSave in the settings and team endpoints. The row names and wire
// types differ, so one cannot stand in for the other.
struct NotificationSettingsSave : ContractEndpoint<"notificationSettingsSave", NotificationSettingsSaveBody, NoQuery, NotificationSettingsSaveResponse> {};
struct Diagnostics : ContractEndpoint<"diagnostics", DiagnosticsBody, NoQuery, DiagnosticsResponse> {};
struct MeSpace : ContractEndpoint<"meSpace", NoBody, NoQuery, MeSpaceResponse> {};
struct MeSpaceCode : ContractEndpoint<"meSpaceCode", MeSpaceCodeBody, NoQuery, MeSpaceCodeResponse> {};
// The second half of the code and confirm pair, with a body type separate from that of
// meSpaceCode.
struct MeSpaceConfirm : ContractEndpoint<"meSpaceConfirm", MeSpaceConfirmBody, NoQuery, MeSpaceConfirmResponse> {};
struct MeToday : ContractEndpoint<"meToday", NoBody, MeTodayQuery, MeTodayResponse> {};
struct MeReminderList : ContractEndpoint<"meReminderList", NoBody, NoQuery, MeReminderListResponse> {};
// Despite its name this row takes a body, so it is not shaped like the list calls, which have
// NoBody.
struct MeReminderRead : ContractEndpoint<"meReminderRead", MeReminderReadBody, NoQuery, MeReminderReadResponse> {};
struct MeReminderAdd : ContractEndpoint<"meReminderAdd", MeReminderAddBody, NoQuery, MeReminderAddResponse> {};
struct MeReminderChange : ContractEndpoint<"meReminderChange", MeReminderChangeBody, NoQuery, MeReminderChangeResponse> {};
// Change and edit are two rows with two body types; code that updates a reminder has to pick the
// right one.
struct MeReminderEdit : ContractEndpoint<"meReminderEdit", MeReminderEditBody, NoQuery, MeReminderEditResponse> {};
struct MeReminderDelete : ContractEndpoint<"meReminderDelete", NoBody, NoQuery, MeReminderDeleteResponse> {};
// Notes and events are listed with a query, but reminders are not, so one helper for all three
// lists has to allow for a missing query.
struct MeNoteList : ContractEndpoint<"meNoteList", NoBody, MeNoteListQuery, MeNoteListResponse> {};
struct MeNoteAdd : ContractEndpoint<"meNoteAdd", MeNoteAddBody, NoQuery, MeNoteAddResponse> {};
struct MeNoteEdit : ContractEndpoint<"meNoteEdit", MeNoteEditBody, NoQuery, MeNoteEditResponse> {};
// Deleting a note follows the reminder pattern: add and edit take bodies, delete takes none.
struct MeNoteDelete : ContractEndpoint<"meNoteDelete", NoBody, NoQuery, MeNoteDeleteResponse> {};
struct MeEventList : ContractEndpoint<"meEventList", NoBody, MeEventListQuery, MeEventListResponse> {};
struct MeEventAdd : ContractEndpoint<"meEventAdd", MeEventAddBody, NoQuery, MeEventAddResponse> {};
// Events have list, add and open rows here, with no edit or delete row to match those for notes
// and reminders.
struct MeEventOpen : ContractEndpoint<"meEventOpen", MeEventOpenBody, NoQuery, MeEventOpenResponse> {};
// clang-format on
} // namespace API

/// The bound sign-in, devices, businesses and personal-space endpoints, in contract order: the registry
/// enters exactly these. Binding a row is declaring its API type above and listing it here. Every row is
/// bound.
using SignInEndpoints = EndpointList<
    API::SendCode, API::VerifyCode, API::PasskeyOptions, API::PasskeyVerify, API::SocialProviders,
    API::SocialNonce, API::GoogleSignIn, API::AppleSignIn, API::DeviceLinkStart, API::DeviceLinkPoll,
    API::DeviceLink, API::DeviceLinkAnswer, API::SignOut, API::Handoff, API::Me, API::Orgs, API::Org,
    API::PushToken, API::PushTokenDelete, API::PushTest, API::SignedInDevices, API::SignedInDeviceSignOut,
    API::NotificationSettings, API::NotificationSettingsSave, API::Diagnostics, API::MeSpace,
    API::MeSpaceCode, API::MeSpaceConfirm, API::MeToday, API::MeReminderList, API::MeReminderRead,
    API::MeReminderAdd, API::MeReminderChange, API::MeReminderEdit, API::MeReminderDelete, API::MeNoteList,
    API::MeNoteAdd, API::MeNoteEdit, API::MeNoteDelete, API::MeEventList, API::MeEventAdd, API::MeEventOpen>;

// Because the declarations and the list run in parallel here, a new endpoint is easiest to keep
// track of when it is inserted at the same point in both, though the check itself sees just the
// list.
static_assert(inContractOrder(SignInEndpoints{}, rows::signIn), "bound endpoints out of contract order");

} // namespace tandro
