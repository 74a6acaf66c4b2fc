/*
 * Passes the order-checked StudioEndpoints list to appendEntries with the caller's EntryList.
 */
#include "api/contract/contract_entries.hpp"
#include "api/contract/endpoints/studio_endpoints.hpp"

namespace tandro::contract {

void addStudioEntries(EntryList& list) {
    appendEntries(StudioEndpoints{}, list);
}

} // namespace tandro::contract
