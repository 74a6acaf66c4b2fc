/*
 * Extends the caller's EntryList with the inbox and phone endpoints through appendEntries.
 */
#include "api/contract/contract_entries.hpp"
#include "api/contract/endpoints/inbox_phone_endpoints.hpp"

namespace tandro::contract {

void addInboxAndPhoneEntries(EntryList& list) {
    appendEntries(InboxAndPhoneEndpoints{}, list);
}

} // namespace tandro::contract
