/*
 * Applies the codec macro to the privacy answers and the save body.
 */
#include "api/wire/org/privacy_settings.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::PrivacySettingsResponse)
TANDRO_JSON_CODEC(tandro::PrivacySiteSaveBody)
TANDRO_JSON_CODEC(tandro::PrivacySiteSaveResponse)
