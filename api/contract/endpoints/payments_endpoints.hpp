#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/payments_rows.hpp"
#include "api/wire/orders/fulfilment.hpp"
#include "api/wire/orders/order_shipping.hpp"
#include "api/wire/orders/shipping_steps.hpp"
#include "api/wire/reports/today_overview_response.hpp"

#include <string>

namespace tandro {

namespace API {
// The typed card-payment, sale, report and fulfilment endpoints, one per row of rows::payments whose wire
// types exist.
// clang-format off
struct TodayOverview : ContractEndpoint<"todayOverview", NoBody, NoQuery, TodayOverviewResponse> {};
struct OrderFulfil : ContractEndpoint<"orderFulfil", OrderFulfilBody, NoQuery, OrderFulfilResponse> {};
struct OrderShipping : ContractEndpoint<"orderShipping", NoBody, NoQuery, OrderShippingResponse> {};
struct OrderLabelBuy : ContractEndpoint<"orderLabelBuy", OrderLabelBuyBody, NoQuery, OrderLabelBuyResponse> {};
// A download: the label file's raw bytes (a PDF document or an image).
struct OrderLabelFile : ContractEndpoint<"orderLabelFile", NoBody, NoQuery, std::string> {};
struct OrderLabelCancel : ContractEndpoint<"orderLabelCancel", NoBody, NoQuery, OrderLabelCancelResponse> {};
struct OrderLocalStep : ContractEndpoint<"orderLocalStep", OrderLocalStepBody, NoQuery, OrderLocalStepResponse> {};
struct OrderPickupStep : ContractEndpoint<"orderPickupStep", OrderPickupStepBody, NoQuery, OrderPickupStepResponse> {};
struct OrderReturnDecide : ContractEndpoint<"orderReturnDecide", OrderReturnDecideBody, NoQuery, OrderReturnDecideResponse> {};
// clang-format on
} // namespace API

/// The bound card-payment, sale, report and fulfilment endpoints, in contract order: the registry enters
/// exactly these. Binding a row is declaring its API type above and listing it here. Still unbound: every row
/// before "orderFulfil" except "todayOverview" (the till, payments and reports wire models).
using PaymentsEndpoints = EndpointList<API::TodayOverview, API::OrderFulfil, API::OrderShipping,
                                       API::OrderLabelBuy, API::OrderLabelFile, API::OrderLabelCancel,
                                       API::OrderLocalStep, API::OrderPickupStep, API::OrderReturnDecide>;

static_assert(inContractOrder(PaymentsEndpoints{}, rows::payments), "bound endpoints out of contract order");

} // namespace tandro
