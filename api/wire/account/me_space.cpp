/*
 * Compiles the JSON codecs for the space gate, its code exchange and the day, whose shapes the
 * header describes.
 */
#include "api/wire/account/me_space.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::MeSpaceResponse)
TANDRO_JSON_CODEC(tandro::MeSpaceConfirmResponse)
TANDRO_JSON_CODEC(tandro::MeSpaceCodeBody)
TANDRO_JSON_CODEC(tandro::MeSpaceCodeResponse)
TANDRO_JSON_CODEC(tandro::MeSpaceConfirmBody)
TANDRO_JSON_CODEC(tandro::MeTodayQuery)
TANDRO_JSON_CODEC(tandro::MeTodayResponse)
