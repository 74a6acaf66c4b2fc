/*
 * Passes the assistant endpoint list to appendEntries, which extends the caller's EntryList.
 */
#include "api/contract/contract_entries.hpp"
#include "api/contract/endpoints/assistant_endpoints.hpp"

namespace tandro::contract {

void addAssistantEntries(EntryList& list) {
    appendEntries(AssistantEndpoints{}, list);
}

} // namespace tandro::contract
