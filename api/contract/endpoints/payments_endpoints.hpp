#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/payments_rows.hpp"
#include "api/wire/reports/end_of_day.hpp"
#include "api/wire/reports/sales_overview.hpp"
#include "api/wire/reports/sales_reports.hpp"
#include "api/wire/reports/today_overview_response.hpp"
#include "api/wire/reports/today_report.hpp"

namespace tandro {

namespace API {
// The typed card-payment, sale, report and fulfilment endpoints, one per row of rows::payments whose wire
// types exist.
// clang-format off
struct TodayReport : ContractEndpoint<"todayReport", NoBody, TodayReportQuery, TodayReportResponse> {};
struct TodayOverview : ContractEndpoint<"todayOverview", NoBody, NoQuery, TodayOverviewResponse> {};
struct SalesOverview : ContractEndpoint<"salesOverview", NoBody, SalesOverviewQuery, SalesOverviewResponse> {};
struct SalesReports : ContractEndpoint<"salesReports", NoBody, SalesReportsQuery, SalesReportsResponse> {};
struct EndOfDay : ContractEndpoint<"endOfDay", NoBody, EndOfDayQuery, EndOfDayResponse> {};
// clang-format on
} // namespace API

/// The bound card-payment, sale, report and fulfilment endpoints, in contract order: the registry enters
/// exactly these. Binding a row is declaring its API type above and listing it here. Still unbound: the
/// card-payment, sale, drawer, payout and payment-link rows, and the fulfilment and shipping rows.
using PaymentsEndpoints =
    EndpointList<API::TodayReport, API::TodayOverview, API::SalesOverview, API::SalesReports, API::EndOfDay>;

static_assert(inContractOrder(PaymentsEndpoints{}, rows::payments), "bound endpoints out of contract order");

} // namespace tandro
