/*
 * JSON codec for the partial save; only the outer body is named here.
 */
#include "api/wire/org/notify_settings_save.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::NotifySettingsSaveBody)
