/*
 * Passes the shop register endpoint list to appendEntries along with the caller's EntryList.
 */
#include "api/contract/contract_entries.hpp"
#include "api/contract/endpoints/shop_register_endpoints.hpp"

namespace tandro::contract {

void addShopRegisterEntries(EntryList& list) {
    appendEntries(ShopRegisterEndpoints{}, list);
}

} // namespace tandro::contract
