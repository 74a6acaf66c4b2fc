/*
 * Applies the JSON codec macro to the inbox action's request and answer.
 */
#include "api/wire/inbox/inbox_actions.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InboxActionBody)
TANDRO_JSON_CODEC(tandro::InboxActionResponse)
