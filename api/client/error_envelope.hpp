/*
 * Models the JSON body of a refused request as nested value types: an envelope holds one error,
 * and the error holds a code, a message and optional extras, among them details with a narrower
 * reason. A reply body goes through decode, and the caller then branches on error.code and, where
 * details are present, on error.details->reason. Code and Reason are open strings with lists of
 * known constants, so a value outside the lists can still turn up and a branch on them needs a
 * fallback. The types share no state and can be copied and compared freely.
 */
#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {

/// The body of every refused request.
struct ErrorEnvelope {
    // Code and message exist in each value of this type; the other members are optional and must
    // be tested before they are read, because dereferencing an empty optional is undefined
    // behaviour.
    struct ErrorValue {
        /// What went wrong: the known codes below, or any other string.
        struct Code : json::OpenString<Code> {
            using OpenString::OpenString;
            // The string is the value in the JSON and the identifier only its C++ name: renaming a
            // constant is harmless, while changing its text stops it matching the service. Each
            // capital letter stands for an underscore and a small letter, so notAMember is
            // not_a_member. The constants have the type Constant because Code is still incomplete
            // at this point and cannot have constexpr members of its own type.
            static constexpr Constant badRequest{"bad_request"};
            // The type does not force the field member to be set along with this code, so test it
            // even here.
            static constexpr Constant invalid{"invalid"};
            static constexpr Constant unauthorized{"unauthorized"};
            static constexpr Constant sessionExpired{"session_expired"};
            static constexpr Constant forbidden{"forbidden"};
            static constexpr Constant notFound{"not_found"};
            static constexpr Constant methodNotAllowed{"method_not_allowed"};
            static constexpr Constant conflict{"conflict"};
            static constexpr Constant tooLarge{"too_large"};
            // Nothing in the type guarantees retryAfterSeconds under this code; a caller that
            // retries needs a waiting time of its own for when it is empty.
            static constexpr Constant rateLimited{"rate_limited"};
            static constexpr Constant codeInvalid{"code_invalid"};
            static constexpr Constant codeExpired{"code_expired"};
            static constexpr Constant codeAttempts{"code_attempts"};
            static constexpr Constant passkeyFailed{"passkey_failed"};
            static constexpr Constant orgRequired{"org_required"};
            static constexpr Constant notAMember{"not_a_member"};
            static constexpr Constant idempotencyKeyRequired{"idempotency_key_required"};
            static constexpr Constant registerUnavailable{"register_unavailable"};
            static constexpr Constant registerRemoved{"register_removed"};
            static constexpr Constant operatorRequired{"operator_required"};
            // A value of its own beside code_invalid, so a branch on codeInvalid does not cover
            // it.
            static constexpr Constant pairingCodeInvalid{"pairing_code_invalid"};
            static constexpr Constant pinWrong{"pin_wrong"};
            static constexpr Constant personLocked{"person_locked"};
            static constexpr Constant deviceLocked{"device_locked"};
            static constexpr Constant pinNotSet{"pin_not_set"};
            static constexpr Constant pinTooEasy{"pin_too_easy"};
            // The approval codes are not all together: three start here and approvalRequired
            // stands further down, so a branch meant for all of them has to name each one.
            static constexpr Constant approvalInvalid{"approval_invalid"};
            static constexpr Constant approvalExpired{"approval_expired"};
            static constexpr Constant approvalUsed{"approval_used"};
            static constexpr Constant approverNotAllowed{"approver_not_allowed"};
            static constexpr Constant selfApproval{"self_approval"};
            static constexpr Constant freshSignInRequired{"fresh_sign_in_required"};
            static constexpr Constant notAvailable{"not_available"};
            static constexpr Constant channelNotConfigured{"channel_not_configured"};
            // Three separate text limits start here, and none of them is rate_limited. Code that
            // handles only rateLimited lets these fall through to its fallback.
            static constexpr Constant textLimitReached{"text_limit_reached"};
            static constexpr Constant textHourlyLimit{"text_hourly_limit"};
            static constexpr Constant textResendLimit{"text_resend_limit"};
            static constexpr Constant textCountryNotAllowed{"text_country_not_allowed"};
            static constexpr Constant textNumberExpired{"text_number_expired"};
            static constexpr Constant textFailed{"text_failed"};
            static constexpr Constant paymentsNotReady{"payments_not_ready"};
            static constexpr Constant paymentTypeNotEnabled{"payment_type_not_enabled"};
            static constexpr Constant demoAccount{"demo_account"};
            static constexpr Constant approvalRequired{"approval_required"};
            static constexpr Constant updateRequired{"update_required"};
            // This one is a code; the similar words changed and amount_changed are reasons and are
            // found in the details.
            static constexpr Constant stateChanged{"state_changed"};
            static constexpr Constant refundProcessing{"refund_processing"};
            static constexpr Constant refundLimit{"refund_limit"};
            // The bare word is a code in its own right. text_failed and passkey_failed are
            // separate values, not special cases of it.
            static constexpr Constant failed{"failed"};
            static constexpr Constant reauthRequired{"reauth_required"};
            static constexpr Constant deletionBlocked{"deletion_blocked"};
            static constexpr Constant termsRequired{"terms_required"};
            static constexpr Constant budgetUsedUp{"budget_used_up"};
            // The similar word paused is a reason inside Details, so a check for one does not
            // catch the other.
            static constexpr Constant studioPaused{"studio_paused"};
            static constexpr Constant unsupportedType{"unsupported_type"};
            static constexpr Constant consentRequired{"consent_required"};
            static constexpr Constant noAccount{"no_account"};
            static constexpr Constant linkFirst{"link_first"};
            static constexpr Constant tokenInvalid{"token_invalid"};
            // Holds all 59 constants above, in the order of their declaration. std::array takes
            // its element type and length from the list, so a new entry needs no count. Nothing
            // ties the list to the declarations, though: a constant added above and forgotten here
            // still compiles and is just absent from known.
            static constexpr std::array known{badRequest,
                                              invalid,
                                              unauthorized,
                                              sessionExpired,
                                              forbidden,
                                              notFound,
                                              methodNotAllowed,
                                              conflict,
                                              tooLarge,
                                              rateLimited,
                                              codeInvalid,
                                              codeExpired,
                                              codeAttempts,
                                              passkeyFailed,
                                              orgRequired,
                                              notAMember,
                                              idempotencyKeyRequired,
                                              registerUnavailable,
                                              registerRemoved,
                                              operatorRequired,
                                              pairingCodeInvalid,
                                              pinWrong,
                                              personLocked,
                                              deviceLocked,
                                              pinNotSet,
                                              pinTooEasy,
                                              approvalInvalid,
                                              approvalExpired,
                                              approvalUsed,
                                              approverNotAllowed,
                                              selfApproval,
                                              freshSignInRequired,
                                              notAvailable,
                                              channelNotConfigured,
                                              textLimitReached,
                                              textHourlyLimit,
                                              textResendLimit,
                                              textCountryNotAllowed,
                                              textNumberExpired,
                                              textFailed,
                                              paymentsNotReady,
                                              paymentTypeNotEnabled,
                                              demoAccount,
                                              approvalRequired,
                                              updateRequired,
                                              stateChanged,
                                              refundProcessing,
                                              refundLimit,
                                              failed,
                                              reauthRequired,
                                              deletionBlocked,
                                              termsRequired,
                                              budgetUsedUp,
                                              studioPaused,
                                              unsupportedType,
                                              consentRequired,
                                              noAccount,
                                              linkFirst,
                                              tokenInvalid};
        };

        // Its reason is not optional, so absence is expressed one level up, by the optional around
        // Details: test details first, then read details->reason.
        struct Details {
            // Built like Code but unrelated to it: each passes itself as the template argument,
            // which gives two different bases, OpenString<Code> and OpenString<Reason>. Constants
            // of one are therefore not constants of the other.
            struct Reason : json::OpenString<Reason> {
                using OpenString::OpenString;
                // A second vocabulary beside the codes; none of these strings is also a known
                // code, though some come close.
                static constexpr Constant amountChanged{"amount_changed"};
                static constexpr Constant earlierRefundSent{"earlier_refund_sent"};
                static constexpr Constant interacInPerson{"interac_in_person"};
                static constexpr Constant declined{"declined"};
                static constexpr Constant notConfirmed{"not_confirmed"};
                static constexpr Constant inFlight{"in_flight"};
                static constexpr Constant keyReused{"key_reused"};
                static constexpr Constant stale{"stale"};
                static constexpr Constant saveRefused{"save_refused"};
                // Not the same as the code budget_used_up, which stands in error.code.
                static constexpr Constant usedUp{"used_up"};
                static constexpr Constant quebecRestaurant{"quebec_restaurant"};
                static constexpr Constant assistantOff{"assistant_off"};
                static constexpr Constant busy{"busy"};
                static constexpr Constant decided{"decided"};
                static constexpr Constant changed{"changed"};
                static constexpr Constant paused{"paused"};
                static constexpr Constant hosted{"hosted"};
                static constexpr Constant undoClosed{"undo_closed"};
                static constexpr Constant eventsOff{"events_off"};
                static constexpr Constant checkUsed{"check_used"};
                static constexpr Constant checkRunning{"check_running"};
                static constexpr Constant spend{"spend"};
                static constexpr Constant noListing{"no_listing"};
                static constexpr Constant noSetup{"no_setup"};
                static constexpr Constant notASearch{"not_a_search"};
                static constexpr Constant slotTaken{"slot_taken"};
                static constexpr Constant started{"started"};
                // A word in a reply of the service. A load aborted on this side ends with a
                // URLError instead and has no envelope to decode.
                static constexpr Constant cancelled{"cancelled"};
                static constexpr Constant confirmChange{"confirm_change"};
                static constexpr Constant draftGone{"draft_gone"};
                static constexpr Constant held{"held"};
                static constexpr Constant blocked{"blocked"};
                // Easily confused with noSetup above: not_set_up and no_setup are two reasons, and
                // using the wrong one compiles.
                static constexpr Constant notSetUp{"not_set_up"};
                static constexpr Constant plusRequired{"plus_required"};
                static constexpr Constant full{"full"};
                static constexpr Constant reconnect{"reconnect"};
                static constexpr Constant workAddress{"work_address"};
                static constexpr Constant noKey{"no_key"};
                static constexpr Constant socialOff{"social_off"};
                static constexpr Constant campaignsOff{"campaigns_off"};
                static constexpr Constant needsTime{"needs_time"};
                static constexpr Constant past{"past"};
                static constexpr Constant facts{"facts"};
                // Plural, and a reason; the code no_account differs by one letter and belongs to
                // Code.
                static constexpr Constant noAccounts{"no_accounts"};
                static constexpr Constant problems{"problems"};
                static constexpr Constant posted{"posted"};
                static constexpr Constant notRemoved{"not_removed"};
                static constexpr Constant checks{"checks"};
                static constexpr Constant notSent{"not_sent"};
                // The same upkeep as for the codes: 49 entries, one for each constant above and in
                // the same order, with no compile error for a forgotten one. A reason that is not
                // found here is no sign of a broken reply, since the type is open.
                static constexpr std::array known{amountChanged,
                                                  earlierRefundSent,
                                                  interacInPerson,
                                                  declined,
                                                  notConfirmed,
                                                  inFlight,
                                                  keyReused,
                                                  stale,
                                                  saveRefused,
                                                  usedUp,
                                                  quebecRestaurant,
                                                  assistantOff,
                                                  busy,
                                                  decided,
                                                  changed,
                                                  paused,
                                                  hosted,
                                                  undoClosed,
                                                  eventsOff,
                                                  checkUsed,
                                                  checkRunning,
                                                  spend,
                                                  noListing,
                                                  noSetup,
                                                  notASearch,
                                                  slotTaken,
                                                  started,
                                                  cancelled,
                                                  confirmChange,
                                                  draftGone,
                                                  held,
                                                  blocked,
                                                  notSetUp,
                                                  plusRequired,
                                                  full,
                                                  reconnect,
                                                  workAddress,
                                                  noKey,
                                                  socialOff,
                                                  campaignsOff,
                                                  needsTime,
                                                  past,
                                                  facts,
                                                  noAccounts,
                                                  problems,
                                                  posted,
                                                  notRemoved,
                                                  checks,
                                                  notSent};
            };

            Reason reason;

            // With one member this is equality of the reasons; a member added later joins the
            // comparison by itself.
            bool operator==(const Details&) const = default;
        };

        // The member to branch on, since it has a list of known values.
        Code code;
        // Free text without known values, so decisions belong on code and not on this wording.
        std::string message;
        /// The refused request field (with "invalid").
        std::optional<std::string> field;
        /// Seconds to wait before trying again (with "rate_limited").
        std::optional<std::int64_t> retryAfterSeconds;
        // Absent and empty are two states: an optional that holds an empty string still tests
        // true, so check the content as well before using it.
        std::optional<std::string> webUrl;
        // Kept as text and not parsed here. A caller that compares it with a clock has to parse it
        // first and handle text that does not parse.
        std::optional<std::string> lockedUntil;
        // The type allows it with any code, so its presence says nothing about which code was
        // sent.
        std::optional<Details> details;

        // Compares all seven members, message included: two errors with the same code and
        // different wording are unequal, so compare code alone to ask what kind of refusal it was.
        // An empty optional equals only another empty one; a retryAfterSeconds of 0 differs from
        // none.
        bool operator==(const ErrorValue&) const = default;
    };

    // One error and not a list, and not optional: the case of no error is expressed by having no
    // envelope, as in the empty result of decode.
    ErrorValue error;

    bool operator==(const ErrorEnvelope&) const = default;

    /// The envelope in a body, or nothing when the body is not one.
    static std::optional<ErrorEnvelope> decode(std::string_view body);
};

// Boost.Describe knows just the members named in these lists. A member added to a struct but not
// here still takes part in ==, yet is missing from the description, without a compile error. The
// first list is for base classes and is empty because these structs have none. The lines must stay
// in the namespace of the types, where argument-dependent lookup finds the descriptions.
BOOST_DESCRIBE_STRUCT(ErrorEnvelope::ErrorValue::Details, (), (reason))
BOOST_DESCRIBE_STRUCT(ErrorEnvelope::ErrorValue, (),
                      (code, message, field, retryAfterSeconds, webUrl, lockedUntil, details))
BOOST_DESCRIBE_STRUCT(ErrorEnvelope, (), (error))

} // namespace tandro
