/*
 * JSON codecs for the device's alert settings; codec.hpp is included here, not in the header.
 */
#include "api/wire/org/notification_settings.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::NotificationSettingsResponse)
TANDRO_JSON_CODEC(tandro::NotificationSettingsSaveBody)
TANDRO_JSON_CODEC(tandro::NotificationSettingsSaveResponse)
