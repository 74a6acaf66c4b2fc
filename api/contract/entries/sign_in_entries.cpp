/*
 * Extends the caller's EntryList in place with the endpoints of SignInEndpoints.
 */
#include "api/contract/contract_entries.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"

namespace tandro::contract {

void addSignInEntries(EntryList& list) {
    appendEntries(SignInEndpoints{}, list);
}

} // namespace tandro::contract
