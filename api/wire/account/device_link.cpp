/*
 * Applies the JSON codec macro to the device link, sign-out and handoff types.
 */
#include "api/wire/account/device_link.hpp"

#include "base/json/codec.hpp"

// Each type listed also has its BOOST_DESCRIBE_STRUCT line in the header, naming its fields.
TANDRO_JSON_CODEC(tandro::DeviceLinkStartBody)
TANDRO_JSON_CODEC(tandro::DeviceLinkStartResponse)
TANDRO_JSON_CODEC(tandro::DeviceLinkPollBody)
TANDRO_JSON_CODEC(tandro::DeviceLinkPollResponse)
TANDRO_JSON_CODEC(tandro::DeviceLinkResponse)
TANDRO_JSON_CODEC(tandro::DeviceLinkAnswerBody)
TANDRO_JSON_CODEC(tandro::DeviceLinkAnswerResponse)
TANDRO_JSON_CODEC(tandro::SignOutQuery)
TANDRO_JSON_CODEC(tandro::SignOutResponse)
TANDRO_JSON_CODEC(tandro::HandoffBody)
TANDRO_JSON_CODEC(tandro::HandoffResponse)
