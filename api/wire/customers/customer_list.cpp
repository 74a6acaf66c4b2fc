/*
 * Applies the JSON codec macro to the list's query and page.
 */
#include "api/wire/customers/customer_list.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::CustomersQuery)
TANDRO_JSON_CODEC(tandro::CustomersResponse)
