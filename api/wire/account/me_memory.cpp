/*
 * Applies the JSON codec macro to the memory answers.
 */
#include "api/wire/account/me_memory.hpp"

#include "base/json/codec.hpp"

// Item is reached through MeMemoryResponse.
TANDRO_JSON_CODEC(tandro::MeMemoryResponse)
TANDRO_JSON_CODEC(tandro::MeMemoryForgetResponse)
