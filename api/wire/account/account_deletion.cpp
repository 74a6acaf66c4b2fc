/*
 * Applies the JSON codec macro to the top-level deletion messages; their nested types have no line
 * here.
 */
#include "api/wire/account/account_deletion.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::DeletionStatusResponse)
TANDRO_JSON_CODEC(tandro::RequestDeletionBody)
TANDRO_JSON_CODEC(tandro::RequestDeletionResponse)
TANDRO_JSON_CODEC(tandro::CancelDeletionResponse)
