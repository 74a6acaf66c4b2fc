/*
 * Extends the caller's EntryList with the settings and team endpoints through appendEntries.
 */
#include "api/contract/contract_entries.hpp"
#include "api/contract/endpoints/settings_team_endpoints.hpp"

namespace tandro::contract {

void addSettingsAndTeamEntries(EntryList& list) {
    appendEntries(SettingsAndTeamEndpoints{}, list);
}

} // namespace tandro::contract
