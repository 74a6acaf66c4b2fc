/*
 * Applies the JSON codec macro to the customer detail answer.
 */
#include "api/wire/customers/customer_detail.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::CustomerResponse)
