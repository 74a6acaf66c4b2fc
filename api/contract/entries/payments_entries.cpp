/*
 * Passes a PaymentsEndpoints value to appendEntries, where its type selects the endpoints.
 */
#include "api/contract/contract_entries.hpp"
#include "api/contract/endpoints/payments_endpoints.hpp"

namespace tandro::contract {

void addPaymentsEntries(EntryList& list) {
    appendEntries(PaymentsEndpoints{}, list);
}

} // namespace tandro::contract
