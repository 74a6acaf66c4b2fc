/*
 * Sets out the types for taking payments, running a sale, counting the drawer, reporting and
 * fulfilling orders. Each struct is an empty shell over ContractEndpoint, which receives the row
 * name, then the body, query and response types. The PaymentsEndpoints list arranges the structs
 * in an order of its own, different from the declarations, and the closing compile-time check
 * measures that list against rows::payments. Endpoints with a query have NoBody, and those with a
 * body have NoQuery.
 */
#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/payments_rows.hpp"
#include "api/wire/orders/fulfilment.hpp"
#include "api/wire/orders/order_shipping.hpp"
#include "api/wire/orders/shipping_steps.hpp"
#include "api/wire/reports/end_of_day.hpp"
#include "api/wire/reports/sales_overview.hpp"
#include "api/wire/reports/sales_reports.hpp"
#include "api/wire/reports/today_overview_response.hpp"
#include "api/wire/reports/today_report.hpp"
#include "api/wire/till/cash_drawer.hpp"
#include "api/wire/till/payment_links.hpp"
#include "api/wire/till/payouts.hpp"
#include "api/wire/till/sales.hpp"
#include "api/wire/till/terminal.hpp"

namespace tandro {

namespace API {
// The typed card-payment, sale, report and fulfilment endpoints, one per row of rows::payments whose wire
// types exist.
// clang-format off
struct TodayOverview : ContractEndpoint<"todayOverview", NoBody, NoQuery, TodayOverviewResponse> {};
// First in the list although declared second: API::TodayOverview is declared before it but listed
// nineteenth, among the reports.
struct ConnectionToken : ContractEndpoint<"connectionToken", ConnectionTokenBody, NoQuery, ConnectionTokenResponse> {};
struct TerminalLocation : ContractEndpoint<"terminalLocation", TerminalLocationBody, NoQuery, TerminalLocationResponse> {};
struct CardPayment : ContractEndpoint<"cardPayment", CardPaymentBody, NoQuery, CardPaymentResponse> {};
struct TwintQr : ContractEndpoint<"twintQr", TwintQrBody, NoQuery, TwintQrResponse> {};
struct CreateSale : ContractEndpoint<"createSale", CreateSaleBody, NoQuery, CreateSaleResponse> {};
// Reads a sale with no typed input, while createSale above and the tip, discount and tender rows
// below take bodies.
struct Sale : ContractEndpoint<"sale", NoBody, NoQuery, SaleResponse> {};
struct SaleTip : ContractEndpoint<"saleTip", SaleTipBody, NoQuery, SaleTipResponse> {};
struct SaleDiscount : ContractEndpoint<"saleDiscount", SaleDiscountBody, NoQuery, SaleDiscountResponse> {};
// Stands among the sale calls that take bodies but has a query instead, so it does not fit code
// written for the shape of its neighbours.
struct DiscountApproval : ContractEndpoint<"discountApproval", NoBody, DiscountApprovalQuery, DiscountApprovalResponse> {};
struct SaleCash : ContractEndpoint<"saleCash", SaleCashBody, NoQuery, SaleCashResponse> {};
struct SaleSticker : ContractEndpoint<"saleSticker", SaleStickerBody, NoQuery, SaleStickerResponse> {};
// Cash, sticker, cheque and e-transfer are separate rows with separate body types, so another way
// to pay means a new struct and a new list entry, not a new value in a shared body.
struct SaleCheque : ContractEndpoint<"saleCheque", SaleChequeBody, NoQuery, SaleChequeResponse> {};
struct SaleEtransfer : ContractEndpoint<"saleEtransfer", SaleEtransferBody, NoQuery, SaleEtransferResponse> {};
struct SaleCancel : ContractEndpoint<"saleCancel", SaleCancelBody, NoQuery, SaleCancelResponse> {};
struct DemoPaid : ContractEndpoint<"demoPaid", DemoPaidBody, NoQuery, DemoPaidResponse> {};
struct DrawerDay : ContractEndpoint<"drawerDay", NoBody, DrawerDayQuery, DrawerDayResponse> {};
// Counting takes a body while drawerDay takes a query; the pair shares neither input nor response
// type.
struct DrawerCount : ContractEndpoint<"drawerCount", DrawerCountBody, NoQuery, DrawerCountResponse> {};
// Has no query, unlike paymentLinks below, so the declaration offers no typed way to narrow the
// payouts returned.
struct Payouts : ContractEndpoint<"payouts", NoBody, NoQuery, PayoutsResponse> {};
struct PaymentLinks : ContractEndpoint<"paymentLinks", NoBody, PaymentLinksQuery, PaymentLinksResponse> {};
// Declared after the drawer, payout and payment-link rows but listed sixteenth, ahead of all of
// them.
struct TodayReport : ContractEndpoint<"todayReport", NoBody, TodayReportQuery, TodayReportResponse> {};
struct SalesOverview : ContractEndpoint<"salesOverview", NoBody, SalesOverviewQuery, SalesOverviewResponse> {};
struct SalesReports : ContractEndpoint<"salesReports", NoBody, SalesReportsQuery, SalesReportsResponse> {};
struct EndOfDay : ContractEndpoint<"endOfDay", NoBody, EndOfDayQuery, EndOfDayResponse> {};
struct OrderFulfil : ContractEndpoint<"orderFulfil", OrderFulfilBody, NoQuery, OrderFulfilResponse> {};
struct OrderShipping : ContractEndpoint<"orderShipping", NoBody, NoQuery, OrderShippingResponse> {};
struct OrderLabelBuy : ContractEndpoint<"orderLabelBuy", OrderLabelBuyBody, NoQuery, OrderLabelBuyResponse> {};
// Answers with a plain std::string where the neighbouring label calls have named response types,
// so a caller receives text or bytes and not a struct with fields.
struct OrderLabelFile : ContractEndpoint<"orderLabelFile", NoBody, NoQuery, std::string> {};
// Buying a label needs a body; cancelling one declares no input in either slot.
struct OrderLabelCancel : ContractEndpoint<"orderLabelCancel", NoBody, NoQuery, OrderLabelCancelResponse> {};
struct OrderLocalStep : ContractEndpoint<"orderLocalStep", OrderLocalStepBody, NoQuery, OrderLocalStepResponse> {};
struct OrderPickupStep : ContractEndpoint<"orderPickupStep", OrderPickupStepBody, NoQuery, OrderPickupStepResponse> {};
// Last both here and in the list. A row that follows it in the contract has to be listed after it.
struct OrderReturnDecide : ContractEndpoint<"orderReturnDecide", OrderReturnDecideBody, NoQuery, OrderReturnDecideResponse> {};
// clang-format on
} // namespace API

/// The bound card-payment, sale, report and fulfilment endpoints, in contract order: the registry enters
/// exactly these. Binding a row is declaring its API type above and listing it here. Every row is bound.
using PaymentsEndpoints =
    EndpointList<API::ConnectionToken, API::TerminalLocation, API::CardPayment, API::TwintQr, API::CreateSale,
                 API::Sale, API::SaleTip, API::SaleDiscount, API::DiscountApproval, API::SaleCash,
                 API::SaleSticker, API::SaleCheque, API::SaleEtransfer, API::SaleCancel, API::DemoPaid,
                 API::TodayReport, API::DrawerDay, API::DrawerCount, API::TodayOverview, API::SalesOverview,
                 API::SalesReports, API::EndOfDay, API::Payouts, API::PaymentLinks, API::OrderFulfil,
                 API::OrderShipping, API::OrderLabelBuy, API::OrderLabelFile, API::OrderLabelCancel,
                 API::OrderLocalStep, API::OrderPickupStep, API::OrderReturnDecide>;

// Compares positions in the list with the rows, so regrouping the structs above is free, but
// regrouping the list entries is not.
static_assert(inContractOrder(PaymentsEndpoints{}, rows::payments), "bound endpoints out of contract order");

} // namespace tandro
