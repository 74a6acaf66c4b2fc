/*
 * Gives the media list, upload and delete types their JSON codecs, the two queries included.
 */
#include "api/wire/studio/studio_media.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::StudioMediaQuery)
TANDRO_JSON_CODEC(tandro::StudioMediaResponse)
TANDRO_JSON_CODEC(tandro::StudioUploadQuery)
TANDRO_JSON_CODEC(tandro::StudioUploadResponse)
TANDRO_JSON_CODEC(tandro::StudioMediaDeleteResponse)
