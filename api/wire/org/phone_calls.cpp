/*
 * JSON codecs for the call-list query, its page and the single call.
 */
#include "api/wire/org/phone_calls.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::PhoneCallsQuery)
TANDRO_JSON_CODEC(tandro::PhoneCallsResponse)
TANDRO_JSON_CODEC(tandro::PhoneCallResponse)
