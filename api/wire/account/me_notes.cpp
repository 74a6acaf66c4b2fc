/*
 * Applies the JSON codec macro to the note types.
 */
#include "api/wire/account/me_notes.hpp"

#include "base/json/codec.hpp"

// The list, add and edit answers share me_note::Record, so changing a field there changes all
// three.
TANDRO_JSON_CODEC(tandro::MeNoteListQuery)
TANDRO_JSON_CODEC(tandro::MeNoteListResponse)
TANDRO_JSON_CODEC(tandro::MeNoteAddBody)
TANDRO_JSON_CODEC(tandro::MeNoteAddResponse)
TANDRO_JSON_CODEC(tandro::MeNoteEditBody)
TANDRO_JSON_CODEC(tandro::MeNoteEditResponse)
TANDRO_JSON_CODEC(tandro::MeNoteDeleteResponse)
