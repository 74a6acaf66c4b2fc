/*
 * Applies TANDRO_JSON_CODEC to the thirteen request and answer types the header declares directly
 * in `tandro`.
 */
#include "api/wire/marketing/presence_found.hpp"

#include "base/json/codec.hpp"

// Four bodies and nine answers are named; shapes from `presence` come in as their members or
// bases.
TANDRO_JSON_CODEC(tandro::FoundProfileResponse)
TANDRO_JSON_CODEC(tandro::FoundProfileCheckBody)
TANDRO_JSON_CODEC(tandro::FoundProfileCheckResponse)
TANDRO_JSON_CODEC(tandro::FoundProfileSwitchBody)
TANDRO_JSON_CODEC(tandro::FoundProfileSwitchResponse)
TANDRO_JSON_CODEC(tandro::FoundProfileGoogleEditBody)
TANDRO_JSON_CODEC(tandro::FoundProfileGoogleEditResponse)
TANDRO_JSON_CODEC(tandro::FoundSearchResponse)
TANDRO_JSON_CODEC(tandro::FoundListingsResponse)
TANDRO_JSON_CODEC(tandro::FoundListingTickBody)
TANDRO_JSON_CODEC(tandro::FoundListingTickResponse)
TANDRO_JSON_CODEC(tandro::FoundShopResponse)
TANDRO_JSON_CODEC(tandro::FoundCheckResponse)
