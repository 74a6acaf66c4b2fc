#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/payments_rows.hpp"
#include "api/wire/reports/today_overview_response.hpp"

namespace tandro {

namespace API {
// The typed card-payment, sale, report and fulfilment endpoints, one per row of rows::payments whose wire
// types exist.
// clang-format off
struct TodayOverview : ContractEndpoint<"todayOverview", NoBody, NoQuery, TodayOverviewResponse> {};
// clang-format on
} // namespace API

/// The bound card-payment, sale, report and fulfilment endpoints, in contract order: the registry enters
/// exactly these. Binding a row is declaring its API type above and listing it here.
using PaymentsEndpoints = EndpointList<API::TodayOverview>;

static_assert(inContractOrder(PaymentsEndpoints{}, rows::payments), "bound endpoints out of contract order");

} // namespace tandro
