#pragma once

#include "api/contract/contract_row.hpp"

#include <array>

namespace tandro::rows {

// Card payments, sales, reports and fulfilment: contract rows 90 to 121, in contract order.
// clang-format off
inline constexpr std::array payments = {
    row("connectionToken", post, "terminal/connection-token", {}, sessionOrRegister, org, 200, "ConnectionTokenBody", noQuery, "ConnectionTokenResponse"),
    row("terminalLocation", post, "terminal/location", {}, sessionOrRegister, org | idempotent, 200, "TerminalLocationBody", noQuery, "TerminalLocationResponse"),
    row("cardPayment", post, "sales/:orderId/card", {"orderId"}, sessionOrRegister, org | idempotent, 200, "CardPaymentBody", noQuery, "CardPaymentResponse"),
    row("twintQr", post, "sales/:orderId/twint", {"orderId"}, sessionOrRegister, org | idempotent, 200, "TwintQrBody", noQuery, "TwintQrResponse"),
    row("createSale", post, "sales", {}, sessionOrRegister, org | idempotent, 201, "CreateSaleBody", noQuery, "CreateSaleResponse"),
    row("sale", get, "sales/:orderId", {"orderId"}, sessionOrRegister, org, 200, noBody, noQuery, "SaleResponse"),
    row("saleTip", post, "sales/:orderId/tip", {"orderId"}, sessionOrRegister, org | idempotent, 200, "SaleTipBody", noQuery, "SaleTipResponse"),
    row("saleDiscount", post, "sales/:orderId/discount", {"orderId"}, sessionOrRegister, org | idempotent, 200, "SaleDiscountBody", noQuery, "SaleDiscountResponse"),
    row("discountApproval", get, "sales/:orderId/discount-approval", {"orderId"}, sessionOrRegister, org, 200, noBody, "DiscountApprovalQuery", "DiscountApprovalResponse"),
    row("saleCash", post, "sales/:orderId/cash", {"orderId"}, sessionOrRegister, org | idempotent, 200, "SaleCashBody", noQuery, "SaleCashResponse"),
    row("saleSticker", post, "sales/:orderId/sticker", {"orderId"}, sessionOrRegister, org | idempotent, 200, "SaleStickerBody", noQuery, "SaleStickerResponse"),
    row("saleCheque", post, "sales/:orderId/cheque", {"orderId"}, sessionOrRegister, org | idempotent, 200, "SaleChequeBody", noQuery, "SaleChequeResponse"),
    row("saleEtransfer", post, "sales/:orderId/etransfer", {"orderId"}, sessionOrRegister, org | idempotent, 200, "SaleEtransferBody", noQuery, "SaleEtransferResponse"),
    row("saleCancel", post, "sales/:orderId/cancel", {"orderId"}, sessionOrRegister, org | idempotent, 200, "SaleCancelBody", noQuery, "SaleCancelResponse"),
    row("demoPaid", post, "sales/:orderId/demo-paid", {"orderId"}, sessionOrRegister, org | idempotent, 200, "DemoPaidBody", noQuery, "DemoPaidResponse"),
    row("todayReport", get, "reports/today", {}, sessionOrRegister, org, 200, noBody, "TodayReportQuery", "TodayReportResponse"),
    row("drawerDay", get, "drawer/day", {}, sessionOrRegister, org, 200, noBody, "DrawerDayQuery", "DrawerDayResponse"),
    row("drawerCount", post, "drawer/counts", {}, sessionOrRegister, org | idempotent, 201, "DrawerCountBody", noQuery, "DrawerCountResponse"),
    row("todayOverview", get, "today", {}, session, org, 200, noBody, noQuery, "TodayOverviewResponse"),
    row("salesOverview", get, "reports/sales", {}, session, org, 200, noBody, "SalesOverviewQuery", "SalesOverviewResponse"),
    row("salesReports", get, "reports/period", {}, session, org, 200, noBody, "SalesReportsQuery", "SalesReportsResponse"),
    row("endOfDay", get, "reports/end-of-day", {}, session, org, 200, noBody, "EndOfDayQuery", "EndOfDayResponse"),
    row("payouts", get, "payouts", {}, session, org, 200, noBody, noQuery, "PayoutsResponse"),
    row("paymentLinks", get, "payment-links", {}, session, org, 200, noBody, "PaymentLinksQuery", "PaymentLinksResponse"),
    row("orderFulfil", post, "orders/:orderId/fulfil", {"orderId"}, session, org | idempotent, 200, "OrderFulfilBody", noQuery, "OrderFulfilResponse"),
    row("orderShipping", get, "orders/:orderId/shipping", {"orderId"}, session, org, 200, noBody, noQuery, "OrderShippingResponse"),
    row("orderLabelBuy", post, "orders/:orderId/shipping/label", {"orderId"}, session, org | idempotent, 200, "OrderLabelBuyBody", noQuery, "OrderLabelBuyResponse"),
    row("orderLabelFile", get, "orders/:orderId/shipping/labels/:labelId", {"orderId", "labelId"}, session, org | download, 200, noBody, noQuery, rawBytes),
    row("orderLabelCancel", delete_, "orders/:orderId/shipping/labels/:labelId", {"orderId", "labelId"}, session, org | idempotent, 200, noBody, noQuery, "OrderLabelCancelResponse"),
    row("orderLocalStep", post, "orders/:orderId/shipping/local", {"orderId"}, session, org | idempotent, 200, "OrderLocalStepBody", noQuery, "OrderLocalStepResponse"),
    row("orderPickupStep", post, "orders/:orderId/shipping/pickup", {"orderId"}, session, org | idempotent, 200, "OrderPickupStepBody", noQuery, "OrderPickupStepResponse"),
    row("orderReturnDecide", post, "orders/:orderId/shipping/returns/:returnId", {"orderId", "returnId"}, session, org | idempotent, 200, "OrderReturnDecideBody", noQuery, "OrderReturnDecideResponse"),
};
// clang-format on

} // namespace tandro::rows
