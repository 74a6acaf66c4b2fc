/*
 * Turns the OrdersAndInvoicesEndpoints type list into entries at the caller's EntryList through
 * appendEntries.
 */
#include "api/contract/contract_entries.hpp"
#include "api/contract/endpoints/orders_invoices_endpoints.hpp"

namespace tandro::contract {

void addOrdersAndInvoicesEntries(EntryList& list) {
    appendEntries(OrdersAndInvoicesEndpoints{}, list);
}

} // namespace tandro::contract
