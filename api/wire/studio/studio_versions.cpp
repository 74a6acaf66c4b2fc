/*
 * Requests JSON codecs for listing, restoring and undoing versions and for cancelling work.
 */
#include "api/wire/studio/studio_versions.hpp"

#include "base/json/codec.hpp"

// The last entry names the nested version record itself, besides the response holding it.
TANDRO_JSON_CODEC(tandro::StudioVersionsQuery)
TANDRO_JSON_CODEC(tandro::StudioVersionsResponse)
TANDRO_JSON_CODEC(tandro::StudioRestoreBody)
TANDRO_JSON_CODEC(tandro::StudioRestoreResponse)
TANDRO_JSON_CODEC(tandro::StudioUndoBody)
TANDRO_JSON_CODEC(tandro::StudioUndoResponse)
TANDRO_JSON_CODEC(tandro::StudioCancelBody)
TANDRO_JSON_CODEC(tandro::StudioCancelResponse)
TANDRO_JSON_CODEC(tandro::StudioVersionsResponse::Version)
