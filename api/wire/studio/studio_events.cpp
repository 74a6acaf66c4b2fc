/*
 * Gives the live stream's event union its JSON codec.
 */
#include "api/wire/studio/studio_events.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::StudioEventsEvent)
