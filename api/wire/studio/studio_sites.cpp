#include "api/wire/studio/studio_sites.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::StudioMeResponse)
TANDRO_JSON_CODEC(tandro::StudioSitesResponse)
TANDRO_JSON_CODEC(tandro::StudioSiteResponse)
TANDRO_JSON_CODEC(tandro::StudioStartBody)
TANDRO_JSON_CODEC(tandro::StudioStartResponse)
// The shared shapes on their own: the website model moves values between their copies through JSON.
TANDRO_JSON_CODEC(tandro::studio::Version)
TANDRO_JSON_CODEC(tandro::studio::Site)
