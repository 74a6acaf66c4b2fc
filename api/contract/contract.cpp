/*
 * Answers lookups into the service contract from tables held in function-local statics. The first
 * call to an accessor builds its table, concurrent first callers wait for that one construction,
 * and later calls share the result. The keyed tables go through makeTable, which aborts on a
 * repeated key.
 */
#include "api/contract/contract.hpp"

#include "api/client/error_envelope.hpp"
#include "api/client/push_alert.hpp"
#include "api/client/push_studio.hpp"

#include "api/contract/contract_entries.hpp"
#include "api/contract/contract_rows.hpp"
#include "api/contract/contract_table.hpp"

namespace tandro {

std::span<const ContractRow> Contract::rows() {
    return contractRows;
}

const ContractRow* Contract::row(std::string_view name) {
    // The loop must bind each row by reference: the table stores its address, which stays valid
    // because contractRows has static storage. A copy would leave a dangling pointer.
    static const auto table = [] {
        std::vector<std::pair<std::string_view, const ContractRow*>> list;
        list.reserve(contractRows.size());
        for (const ContractRow& row : contractRows) {
            list.emplace_back(row.info.name, &row);
        }
        return contract::makeTable("endpoint row", std::move(list));
    }();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

const Contract::Endpoints& Contract::endpoints() {
    static const Endpoints table = [] {
        contract::EntryList list;
        // Space for one entry per row, so the list need not move its entries while the groups
        // append.
        list.reserve(contractRows.size());
        contract::addSignInEntries(list);
        contract::addShopRegisterEntries(list);
        contract::addOrdersAndInvoicesEntries(list);
        contract::addPaymentsEntries(list);
        contract::addAssistantEntries(list);
        contract::addMarketingEntries(list);
        contract::addBookingsAndProductsEntries(list);
        contract::addInboxAndPhoneEntries(list);
        contract::addSettingsAndTeamEntries(list);
        contract::addStudioEntries(list);
        return contract::makeTable("endpoint", std::move(list));
    }();
    return table;
}

const Contract::Pushes& Contract::pushes() {
    // Coder is spelled out because the template argument cannot be deduced from a braced list.
    static const Pushes table =
        contract::makeTable<Coder>("push", {{"studio", coder<PushStudio>()}, {"alert", coder<PushAlert>()}});
    return table;
}

const Contract::Coder& Contract::error() {
    static const Coder envelope = coder<ErrorEnvelope>();
    return envelope;
}

} // namespace tandro
