/*
 * Applies the JSON codec macro to the register's request bodies and answers, and to the settings
 * they share, so that codec.hpp is included here and not in the header.
 */
#include "api/wire/till/register.hpp"

#include "base/json/codec.hpp"

// The list names outer types: nested ones such as PeopleItem or Action, and the shared Person and
// Ok, have no line of their own.
TANDRO_JSON_CODEC(tandro::RegisterContextResponse)
TANDRO_JSON_CODEC(tandro::RegisterPeopleResponse)
TANDRO_JSON_CODEC(tandro::RegisterUnlockBody)
TANDRO_JSON_CODEC(tandro::RegisterUnlockResponse)
TANDRO_JSON_CODEC(tandro::RegisterLockBody)
TANDRO_JSON_CODEC(tandro::RegisterLockResponse)
TANDRO_JSON_CODEC(tandro::RegisterApproveBody)
TANDRO_JSON_CODEC(tandro::RegisterApproveResponse)
TANDRO_JSON_CODEC(tandro::RegisterPinBody)
TANDRO_JSON_CODEC(tandro::RegisterPinResponse)
TANDRO_JSON_CODEC(tandro::RegisterSettingsResponse)
TANDRO_JSON_CODEC(tandro::RegisterSettingsSaveBody)
TANDRO_JSON_CODEC(tandro::RegisterSettingsSaveResponse)
TANDRO_JSON_CODEC(tandro::RegisterPairBody)
TANDRO_JSON_CODEC(tandro::RegisterPairResponse)
TANDRO_JSON_CODEC(tandro::RegisterRemoveResponse)
// The register settings on their own: the register moves them into the settings answers through JSON.
TANDRO_JSON_CODEC(tandro::till::Settings)
