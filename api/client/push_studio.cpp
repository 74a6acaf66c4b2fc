/*
 * Places the JSON codec of PushStudio in a source file, apart from its header.
 */
#include "api/client/push_studio.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::PushStudio)
