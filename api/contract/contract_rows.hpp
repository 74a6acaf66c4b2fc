#pragma once

#include "api/contract/contract_row.hpp"
#include "api/contract/rows/assistant_rows.hpp"
#include "api/contract/rows/bookings_products_rows.hpp"
#include "api/contract/rows/inbox_phone_rows.hpp"
#include "api/contract/rows/marketing_rows.hpp"
#include "api/contract/rows/orders_invoices_rows.hpp"
#include "api/contract/rows/payments_rows.hpp"
#include "api/contract/rows/settings_team_rows.hpp"
#include "api/contract/rows/shop_register_rows.hpp"
#include "api/contract/rows/sign_in_rows.hpp"
#include "api/contract/rows/studio_rows.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace tandro {

namespace rows {

template <std::size_t... N> constexpr auto join(const std::array<ContractRow, N>&... parts) {
    std::array<ContractRow, (N + ...)> all{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + at), at += N), ...);
    return all;
}

} // namespace rows

/// Every endpoint of the service, numbered 1 to 286 in contract order (row n is contractRows[n - 1]).
inline constexpr std::array contractRows = rows::join(
    rows::signIn, rows::shopRegister, rows::ordersAndInvoices, rows::payments, rows::assistant,
    rows::marketing, rows::bookingsAndProducts, rows::inboxAndPhone, rows::settingsAndTeam, rows::studio);

/// The row of an endpoint by its name, at compile time; a name that is not in the contract does not compile.
consteval const ContractRow& contractRow(std::string_view name) {
    for (const ContractRow& row : contractRows) {
        if (row.info.name == name) {
            return row;
        }
    }
    throw std::invalid_argument("no endpoint of that name in the contract");
}

} // namespace tandro
