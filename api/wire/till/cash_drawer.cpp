/*
 * Requests JSON codecs for the drawer's day query, count body and answers.
 */
#include "api/wire/till/cash_drawer.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::DrawerDayQuery)
TANDRO_JSON_CODEC(tandro::DrawerDayResponse)
TANDRO_JSON_CODEC(tandro::DrawerCountBody)
TANDRO_JSON_CODEC(tandro::DrawerCountResponse)
