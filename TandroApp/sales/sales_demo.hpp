#pragma once

#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/demo_facts.hpp"
#include "TandroApp/app/demo_time.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "api/wire/invoices/invoice_record.hpp"
#include "api/wire/invoices/invoices.hpp"
#include "api/wire/orders/orders.hpp"
#include "api/wire/reports/today_overview_response.hpp"
#include "api/wire/reports/today_report.hpp"
#include "api/wire/till/payment_links.hpp"
#include "api/wire/till/payouts.hpp"
#include "base/json/json.hpp"
#include "base/time/wall_time.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

/// The built-in sales day of each demo business: JSON assembled here and read with the service's own wire
/// types, so every screen and format runs on it unchanged. Times follow the current day; every call builds
/// afresh.
namespace SalesDemo {

using demo::at;

/// A wire value read from JSON text, or none when it does not read.
template <class T> std::optional<T> decode(std::string_view text) {
    try {
        return json::decode<T>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

/// The day's money and needs, the report of the day and the payouts, as of `now` (the demo's moment), of a
/// demo made at `made` (`paid.made`), with what `paid` records. Without a time, both are the clock's now.
std::optional<TodayOverviewResponse> today(demo::Story story = demo::Story::bikeShop,
                                           const demo::Payments& paid = {});
std::optional<TodayOverviewResponse> today(demo::Story story, const demo::Payments& paid, WallTime now);
std::optional<TodayReportResponse> report(demo::Story story = demo::Story::bikeShop);
std::optional<TodayReportResponse> report(demo::Story story, WallTime made, WallTime now);
/// The orders, and one order, of a demo made at `made` (their own times, the same for the whole run), or now.
std::vector<OrdersResponse::Order> orders(demo::Story story = demo::Story::bikeShop);
std::vector<OrdersResponse::Order> orders(demo::Story story, WallTime made);
/// The payment links, dated from the day of `made` (when the demo made them), or of now.
std::vector<PaymentLinksResponse::Item> links(demo::Story story = demo::Story::bikeShop);
std::vector<PaymentLinksResponse::Item> links(demo::Story story, WallTime made);
/// What the person recorded as paid on a demo invoice, and those payments by invoice id.
using Payment = demo::Payment;
using Payments = demo::Payments;

/// The invoices at `now` (the demo's moment, or the clock's now), dated from when the demo made them
/// (`paid.made`), with what `paid` records taken off their balances (paid in full, an invoice is paid).
std::optional<InvoicesResponse> invoices(demo::Story story = demo::Story::bikeShop,
                                         const Payments& paid = {});
std::optional<InvoicesResponse> invoices(demo::Story story, const Payments& paid, WallTime now);
std::optional<InvoiceResponse> invoice(std::string_view id, demo::Story story = demo::Story::bikeShop,
                                       const Payments& paid = {});
std::optional<InvoiceResponse> invoice(std::string_view id, demo::Story story, const Payments& paid,
                                       WallTime now);
std::optional<OrderResponse> order(std::string_view id, demo::Story story = demo::Story::bikeShop);
std::optional<OrderResponse> order(std::string_view id, demo::Story story, WallTime made);
std::optional<PayoutsResponse> payouts(demo::Story story = demo::Story::bikeShop);
std::optional<PayoutsResponse> payouts(demo::Story story, WallTime made, WallTime now);

} // namespace SalesDemo

} // namespace tandro
