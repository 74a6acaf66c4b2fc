/*
 * Places the JSON codec of PushAlert in a source file, apart from its header.
 */
#include "api/client/push_alert.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::PushAlert)
