/*
 * JSON codecs for two answers that share one settings record, read or just saved.
 */
#include "api/wire/org/notify_settings.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::NotifySettingsResponse)
TANDRO_JSON_CODEC(tandro::NotifySettingsSaveResponse)
