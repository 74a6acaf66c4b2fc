/*
 * Sets up JSON coding for the shipping steps; cancelling a label has a response type but no body.
 */
#include "api/wire/orders/shipping_steps.hpp"

#include "base/json/codec.hpp"

// The answers share one template but are distinct types, so each is listed separately.
TANDRO_JSON_CODEC(tandro::OrderLabelBuyBody)
TANDRO_JSON_CODEC(tandro::OrderLabelBuyResponse)
TANDRO_JSON_CODEC(tandro::OrderLabelCancelResponse)
TANDRO_JSON_CODEC(tandro::OrderLocalStepBody)
TANDRO_JSON_CODEC(tandro::OrderLocalStepResponse)
TANDRO_JSON_CODEC(tandro::OrderPickupStepBody)
TANDRO_JSON_CODEC(tandro::OrderPickupStepResponse)
TANDRO_JSON_CODEC(tandro::OrderReturnDecideBody)
TANDRO_JSON_CODEC(tandro::OrderReturnDecideResponse)
