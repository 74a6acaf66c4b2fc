/*
 * Applies the JSON codec macro to the account's answers.
 */
#include "api/wire/account/me.hpp"

#include "base/json/codec.hpp"

// Nested records such as Org have no line.
TANDRO_JSON_CODEC(tandro::MeResponse)
TANDRO_JSON_CODEC(tandro::SignedInDevicesResponse)
TANDRO_JSON_CODEC(tandro::SignedInDeviceSignOutResponse)
