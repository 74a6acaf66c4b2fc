/*
 * Applies the codec macro to the team write bodies, the empty resend body included.
 */
#include "api/wire/org/team_writes.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::TeamInviteBody)
TANDRO_JSON_CODEC(tandro::TeamInviteResendBody)
TANDRO_JSON_CODEC(tandro::TeamRoleChangeBody)
