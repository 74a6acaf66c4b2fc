/*
 * Requests JSON codecs for the publish and put-back bodies and for the three publishing answers.
 */
#include "api/wire/studio/studio_publishing.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::StudioPublishBody)
TANDRO_JSON_CODEC(tandro::StudioPutBackBody)
TANDRO_JSON_CODEC(tandro::StudioPublishResponse)
TANDRO_JSON_CODEC(tandro::StudioPutBackResponse)
TANDRO_JSON_CODEC(tandro::StudioPublishingResponse)
