/*
 * JSON codec for the business list, whose entries reuse MeResponse::Org.
 */
#include "api/wire/org/orgs.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::OrgsResponse)
