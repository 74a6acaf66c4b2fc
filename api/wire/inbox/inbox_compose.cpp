/*
 * Sets up JSON coding for the compose query and its answer.
 */
#include "api/wire/inbox/inbox_compose.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InboxComposeQuery)
TANDRO_JSON_CODEC(tandro::InboxComposeResponse)
