/*
 * Compiles the JSON codecs of the web link call and the paged activity feed.
 */
#include "api/wire/assistant/web_link_feed.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::AssistantWebLinkBody)
TANDRO_JSON_CODEC(tandro::AssistantWebLinkResponse)
TANDRO_JSON_CODEC(tandro::AssistantFeedQuery)
TANDRO_JSON_CODEC(tandro::AssistantFeedResponse)
