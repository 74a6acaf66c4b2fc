/*
 * Sets up JSON coding for the business details: partial save body, full record in both answers.
 */
#include "api/wire/org/business_details.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::BusinessDetailsResponse)
TANDRO_JSON_CODEC(tandro::BusinessDetailsSaveBody)
TANDRO_JSON_CODEC(tandro::BusinessDetailsSaveResponse)
