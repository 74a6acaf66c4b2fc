/*
 * Applies the codec macro to the five map rank types, the streamed event included.
 */
#include "api/wire/marketing/map_rank.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::MapRankResponse)
TANDRO_JSON_CODEC(tandro::MapRankCheckBody)
TANDRO_JSON_CODEC(tandro::MapRankCheckEvent)
TANDRO_JSON_CODEC(tandro::MapRankPlacesBody)
TANDRO_JSON_CODEC(tandro::MapRankPlacesResponse)
