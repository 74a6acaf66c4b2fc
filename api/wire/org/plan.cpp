/*
 * Applies the codec macro to the plan answer, keeping `codec.hpp` out of the header.
 */
#include "api/wire/org/plan.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::PlanResponse)
