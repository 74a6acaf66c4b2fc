/*
 * Applies the JSON codec macro to the list query and answer.
 */
#include "api/wire/invoices/invoices.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InvoicesQuery)
TANDRO_JSON_CODEC(tandro::InvoicesResponse)
