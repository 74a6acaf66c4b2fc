#include "api/wire/studio/studio_runner.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::StudioStateResponse)
TANDRO_JSON_CODEC(tandro::StudioBudgetResponse)
// The shared shapes on their own: the website model moves values between their copies through JSON.
TANDRO_JSON_CODEC(tandro::studio::Runner)
TANDRO_JSON_CODEC(tandro::studio::Run)
TANDRO_JSON_CODEC(tandro::studio::Turn)
TANDRO_JSON_CODEC(tandro::studio::Dev)
TANDRO_JSON_CODEC(tandro::studio::Budget)
