/*
 * Passes the bookings and products endpoint list to appendEntries, extending the caller's
 * EntryList.
 */
#include "api/contract/contract_entries.hpp"
#include "api/contract/endpoints/bookings_products_endpoints.hpp"

namespace tandro::contract {

void addBookingsAndProductsEntries(EntryList& list) {
    appendEntries(BookingsAndProductsEndpoints{}, list);
}

} // namespace tandro::contract
