/*
 * Applies the codec macro to each of the six team answers by name, though they share
 * `team::Record`.
 */
#include "api/wire/org/team.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::TeamResponse)
TANDRO_JSON_CODEC(tandro::TeamInviteResponse)
TANDRO_JSON_CODEC(tandro::TeamInviteResendResponse)
TANDRO_JSON_CODEC(tandro::TeamInviteCancelResponse)
TANDRO_JSON_CODEC(tandro::TeamRoleChangeResponse)
TANDRO_JSON_CODEC(tandro::TeamMemberRemoveResponse)
