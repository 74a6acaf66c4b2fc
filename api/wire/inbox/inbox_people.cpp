/*
 * Sets up JSON coding for the team answer and people search.
 */
#include "api/wire/inbox/inbox_people.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InboxTeamResponse)
TANDRO_JSON_CODEC(tandro::InboxPeopleQuery)
TANDRO_JSON_CODEC(tandro::InboxPeopleResponse)
