/*
 * Sets up JSON coding for the change feed's query and answer.
 */
#include "api/wire/inbox/inbox_changes.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InboxChangesQuery)
TANDRO_JSON_CODEC(tandro::InboxChangesResponse)
