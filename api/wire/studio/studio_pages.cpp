/*
 * Gives the pages, figures, search and sections types their JSON codecs; only the outer types are
 * named, not their nested structs.
 */
#include "api/wire/studio/studio_pages.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::StudioPagesResponse)
TANDRO_JSON_CODEC(tandro::StudioStatsResponse)
TANDRO_JSON_CODEC(tandro::StudioSearchResponse)
TANDRO_JSON_CODEC(tandro::StudioSearchSaveBody)
TANDRO_JSON_CODEC(tandro::StudioSearchSaveResponse)
TANDRO_JSON_CODEC(tandro::StudioSectionsQuery)
TANDRO_JSON_CODEC(tandro::StudioSectionsResponse)
