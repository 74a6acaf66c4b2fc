/*
 * Sets up JSON coding for the list query and its page.
 */
#include "api/wire/inbox/inbox_list.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InboxListQuery)
TANDRO_JSON_CODEC(tandro::InboxListResponse)
