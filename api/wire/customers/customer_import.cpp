/*
 * Applies the JSON codec macro to the import's request and answer.
 */
#include "api/wire/customers/customer_import.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::CustomerImportBody)
TANDRO_JSON_CODEC(tandro::CustomerImportResponse)
