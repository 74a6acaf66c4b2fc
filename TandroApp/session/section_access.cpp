/*
 * Finds the sections a person may open by sending eight small requests at once and turning each
 * success into a right to its section. The probes are pushed in one order and read back by index
 * in another, so both lists must change together. A failed request answers false instead of
 * throwing, so one refusal leaves the other answers intact.
 */
#include "TandroApp/session/section_access.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/bookings_products_endpoints.hpp"
#include "api/contract/endpoints/inbox_phone_endpoints.hpp"
#include "api/contract/endpoints/marketing_endpoints.hpp"
#include "api/contract/endpoints/orders_invoices_endpoints.hpp"
#include "api/contract/endpoints/studio_endpoints.hpp"
#include "base/async/when_all.hpp"
#include "base/json/codec.hpp"

namespace tandro {

namespace section_probe {

// The one-row query of the lists whose wire models have not landed yet; it reads exactly as their own query
// with only `limit` set.
struct OneRowQuery {
    std::optional<std::int64_t> limit;
};
BOOST_DESCRIBE_STRUCT(OneRowQuery, (), (limit))

} // namespace section_probe

namespace {

using section_probe::OneRowQuery;

// The probe's answer is never decoded, so it is read as bytes.
struct OrdersProbe : ContractEndpoint<"orders", NoBody, OneRowQuery, std::string> {};
struct InvoicesProbe : ContractEndpoint<"invoices", NoBody, OneRowQuery, std::string> {};
struct ProductsProbe : ContractEndpoint<"products", NoBody, OneRowQuery, std::string> {};

// True when the service answered with success; any failure, cancellation included, counts as refused.
template <Endpoint E>
rt::Task<bool> allowed(std::shared_ptr<APIClient> client, std::optional<typename E::Query> query,
                       std::string org) {
    try {
        rt::Task<std::string> call =
            client->raw<E>(NoBody{}, {.query = std::move(query), .org = std::move(org)});
        (void)co_await std::move(call);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

} // namespace

rt::Task<std::vector<AppSection>> SectionAccess::load(std::shared_ptr<APIClient> client, std::string org) {
    InboxListQuery inbox{};
    inbox.limit = 1;
    CustomersQuery customers{};
    customers.limit = 1;
    const OneRowQuery oneRow{1};

    std::vector<rt::Task<bool>> probes;
    probes.push_back(allowed<API::InboxList>(client, inbox, org));
    probes.push_back(allowed<API::StudioSites>(client, std::nullopt, org));
    probes.push_back(allowed<OrdersProbe>(client, oneRow, org));
    probes.push_back(allowed<InvoicesProbe>(client, oneRow, org));
    probes.push_back(allowed<API::Customers>(client, customers, org));
    probes.push_back(allowed<ProductsProbe>(client, oneRow, org));
    probes.push_back(allowed<API::MarketingList>(client, std::nullopt, org));
    probes.push_back(allowed<API::BookingTypes>(client, std::nullopt, org));
    // The answers keep the order of the pushes: 0 inbox, 1 website, 2 orders, 3 invoices, 4
    // customers, 5 products, 6 marketing, 7 booking types.
    const std::vector<bool> ok = co_await rt::whenAll(std::move(probes));

    std::vector<AppSection> sections{AppSection::home};
    const auto add = [&](bool allowedHere, AppSection section) {
        if (allowedHere)
            sections.push_back(section);
    };
    add(ok[0], AppSection::inbox);
    add(ok[1], AppSection::website);
    // Orders and invoices share one section, and either is enough: with ok[2] false and ok[3] true
    // the person still gets Sales.
    add(ok[2] || ok[3], AppSection::sales);
    add(ok[4], AppSection::customers);
    // Index 7 comes before 5 and 6 on purpose: the result follows the order of the sections, not
    // that of the probes.
    add(ok[7], AppSection::bookings);
    add(ok[5], AppSection::products);
    add(ok[6], AppSection::marketing);
    co_return sections;
}

} // namespace tandro

TANDRO_JSON_CODEC(tandro::section_probe::OneRowQuery)
