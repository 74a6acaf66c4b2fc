/*
 * Gives the body and answer for starting a conversation their JSON codecs.
 */
#include "api/wire/inbox/inbox_start.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InboxStartBody)
TANDRO_JSON_CODEC(tandro::InboxStartResponse)
