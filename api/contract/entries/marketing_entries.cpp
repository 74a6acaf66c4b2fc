/*
 * Extends the caller's EntryList in place with the endpoints listed in MarketingEndpoints.
 */
#include "api/contract/contract_entries.hpp"
#include "api/contract/endpoints/marketing_endpoints.hpp"

namespace tandro::contract {

void addMarketingEntries(EntryList& list) {
    appendEntries(MarketingEndpoints{}, list);
}

} // namespace tandro::contract
