/*
 * Requests JSON codecs for the catalog query and its two-shaped answer.
 */
#include "api/wire/till/catalog.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::CatalogQuery)
TANDRO_JSON_CODEC(tandro::CatalogResponse)
