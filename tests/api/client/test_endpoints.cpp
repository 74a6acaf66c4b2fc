/*
 * Applies the JSON codec macro, outside any namespace, to each wire type of the test endpoints.
 */
#include "tests/api/client/test_endpoints.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::testing_api::Pong)
TANDRO_JSON_CODEC(tandro::testing_api::Note)
TANDRO_JSON_CODEC(tandro::testing_api::Filter)
TANDRO_JSON_CODEC(tandro::testing_api::Seen)
TANDRO_JSON_CODEC(tandro::testing_api::NoteEvent)
