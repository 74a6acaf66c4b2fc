/*
 * Compiles the JSON codecs for push token registration and removal, the test notification and the
 * readiness report.
 */
#include "api/wire/account/push_diagnostics.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::PushTokenBody)
TANDRO_JSON_CODEC(tandro::PushTokenResponse)
TANDRO_JSON_CODEC(tandro::PushTokenDeleteResponse)
TANDRO_JSON_CODEC(tandro::PushTestBody)
TANDRO_JSON_CODEC(tandro::PushTestResponse)
TANDRO_JSON_CODEC(tandro::DiagnosticsBody)
TANDRO_JSON_CODEC(tandro::DiagnosticsResponse)
