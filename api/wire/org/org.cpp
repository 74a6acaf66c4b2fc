/*
 * JSON codec for the business record, with the till settings nested inside it.
 */
#include "api/wire/org/org.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::OrgResponse)
