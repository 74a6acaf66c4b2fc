/*
 * Gives the empty body and query types their JSON codecs.
 */
#include "api/client/endpoint.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::NoBody)
TANDRO_JSON_CODEC(tandro::NoQuery)
