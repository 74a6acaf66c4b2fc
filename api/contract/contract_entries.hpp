#pragma once

#include "api/contract/contract.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/contract_rows.hpp"

#include <string_view>
#include <utility>
#include <vector>

namespace tandro::contract {

using EntryList = std::vector<std::pair<std::string_view, Contract::Entry>>;

/// The registry entry of a typed endpoint: a coder for each wire type its row names. Body-less and query-less
/// rows get none for those, a download none for its raw-bytes answer.
template <class Endpoint> Contract::Entry entryOf() {
    constexpr const ContractRow& row = contractRow(Endpoint::info.name);
    Contract::Entry entry{Endpoint::info, {}, {}, {}};
    if constexpr (!row.body.empty()) {
        entry.body = Contract::coder<typename Endpoint::Body>();
    }
    if constexpr (!row.query.empty()) {
        entry.query = Contract::coder<typename Endpoint::Query>();
    }
    if constexpr (!row.response.empty()) {
        entry.response = Contract::coder<typename Endpoint::Response>();
    }
    return entry;
}

template <class... Endpoint> void appendEntries(EndpointList<Endpoint...>, EntryList& list) {
    (list.emplace_back(Endpoint::info.name, entryOf<Endpoint>()), ...);
}

// One per group of rows, in contract order; each adds its bound endpoints (api/contract/endpoints/).
void addSignInEntries(EntryList& list);
void addShopRegisterEntries(EntryList& list);
void addOrdersAndInvoicesEntries(EntryList& list);
void addPaymentsEntries(EntryList& list);
void addAssistantEntries(EntryList& list);
void addMarketingEntries(EntryList& list);
void addBookingsAndProductsEntries(EntryList& list);
void addInboxAndPhoneEntries(EntryList& list);
void addSettingsAndTeamEntries(EntryList& list);
void addStudioEntries(EntryList& list);

} // namespace tandro::contract
