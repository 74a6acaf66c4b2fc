#include "api/wire/studio/studio_messages.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::StudioMessagesQuery)
TANDRO_JSON_CODEC(tandro::StudioMessagesResponse)
TANDRO_JSON_CODEC(tandro::StudioSendBody)
TANDRO_JSON_CODEC(tandro::StudioSendResponse)
// The shared shape on its own: the website model moves values between its copies through JSON.
TANDRO_JSON_CODEC(tandro::studio::Message)
