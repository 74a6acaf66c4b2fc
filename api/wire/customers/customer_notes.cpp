/*
 * Applies the JSON codec macro to the note-reading and note-saving shapes.
 */
#include "api/wire/customers/customer_notes.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::CustomerNotesResponse)
TANDRO_JSON_CODEC(tandro::CustomerNoteSaveBody)
TANDRO_JSON_CODEC(tandro::CustomerNoteSaveResponse)
