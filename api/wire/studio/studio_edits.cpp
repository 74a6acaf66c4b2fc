/*
 * Gives the studio edits body and its answer their JSON codecs.
 */
#include "api/wire/studio/studio_edits.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::StudioEditsBody)
TANDRO_JSON_CODEC(tandro::StudioEditsResponse)
