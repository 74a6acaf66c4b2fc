/*
 * Applies the JSON codec macro to the reminder bodies and answers.
 */
#include "api/wire/account/me_reminders.hpp"

#include "base/json/codec.hpp"

// MeReminderChangeBody alone has no BOOST_DESCRIBE_STRUCT line: it is an untagged union, and its
// three variants are described instead.
TANDRO_JSON_CODEC(tandro::MeReminderListResponse)
TANDRO_JSON_CODEC(tandro::MeReminderReadBody)
TANDRO_JSON_CODEC(tandro::MeReminderReadResponse)
TANDRO_JSON_CODEC(tandro::MeReminderAddBody)
TANDRO_JSON_CODEC(tandro::MeReminderAddResponse)
TANDRO_JSON_CODEC(tandro::MeReminderChangeBody)
TANDRO_JSON_CODEC(tandro::MeReminderChangeResponse)
TANDRO_JSON_CODEC(tandro::MeReminderEditBody)
TANDRO_JSON_CODEC(tandro::MeReminderEditResponse)
TANDRO_JSON_CODEC(tandro::MeReminderDeleteResponse)
