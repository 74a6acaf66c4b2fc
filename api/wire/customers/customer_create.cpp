/*
 * Applies the JSON codec macro to customer creation's request and answer.
 */
#include "api/wire/customers/customer_create.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::CustomerCreateBody)
TANDRO_JSON_CODEC(tandro::CustomerCreateResponse)
