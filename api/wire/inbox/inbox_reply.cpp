/*
 * Sets up JSON coding for the reply body and its answer.
 */
#include "api/wire/inbox/inbox_reply.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InboxReplyBody)
TANDRO_JSON_CODEC(tandro::InboxReplyResponse)
