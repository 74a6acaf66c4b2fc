/*
 * Sends the palette's four reads through the API client for the one business given at
 * construction, and hands back just the parts of each answer the palette uses. Every method is a
 * coroutine that takes over its arguments and lets an error from the client pass through to the
 * caller.
 */
#include "TandroDesktopApp/palette/palette_source.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/bookings_products_endpoints.hpp"
#include "api/contract/endpoints/inbox_phone_endpoints.hpp"
#include "api/contract/endpoints/orders_invoices_endpoints.hpp"

namespace tandro {

// No cursor is sent and the limit is searchLimit, so a search asks for five customers at most.
rt::Task<std::vector<CustomersResponse::Item>> LivePaletteSource::customers(std::string query) {
    auto sending = client_->send<API::Customers>(
        {.query = CustomersQuery{.q = std::move(query), .limit = searchLimit, .cursor = std::nullopt},
         .org = org_});
    auto answer = co_await std::move(sending);
    co_return std::move(answer.items);
}

rt::Task<std::vector<InboxListResponse::Item>> LivePaletteSource::conversations(std::string query) {
    InboxListQuery q;
    q.q = std::move(query);
    q.limit = searchLimit;
    auto sending = client_->send<API::InboxList>({.query = std::move(q), .org = org_});
    auto answer = co_await std::move(sending);
    co_return std::move(answer.items);
}

// Takes no query: it asks for up to 100 upcoming bookings, and the model picks the matching ones.
rt::Task<UpcomingBookings> LivePaletteSource::upcomingBookings() {
    BookingsQuery q;
    q.view = BookingsQuery::View(BookingsQuery::View::upcoming);
    q.limit = bookingsLimit;
    auto sending = client_->send<API::Bookings>({.query = std::move(q), .org = org_});
    auto answer = co_await std::move(sending);
    co_return UpcomingBookings{std::move(answer.items), std::move(answer.timeZone)};
}

// Kind and tab are both set to all, leaving the query to narrow the list.
rt::Task<std::vector<InvoicesResponse::Invoice>> LivePaletteSource::invoices(std::string query) {
    InvoicesQuery q;
    q.kind = InvoicesQuery::Kind(InvoicesQuery::Kind::all);
    q.tab = InvoicesQuery::Tab(InvoicesQuery::Tab::all);
    q.q = std::move(query);
    q.limit = searchLimit;
    auto sending = client_->send<API::Invoices>({.query = std::move(q), .org = org_});
    auto answer = co_await std::move(sending);
    co_return std::move(answer.invoices);
}

} // namespace tandro
