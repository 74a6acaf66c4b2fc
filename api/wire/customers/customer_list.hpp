#pragma once

#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The customer list, page by page, and the customer record it lists (the create answer carries the same
// record).

namespace tandro {

namespace customer {

/// One customer as the list and the create answer describe it; absent contact fields are written as null.
struct Record {
    std::string id;
    std::string name;
    json::Nullable<std::string> email;
    json::Nullable<std::string> phone;
    json::Nullable<std::string> company;
    /// How many of the customer's invoices are past due.
    std::int64_t overdueInvoices;
    /// What the customer owes, in minor units of the business's currency.
    std::int64_t balanceDue;

    bool operator==(const Record&) const = default;
};

BOOST_DESCRIBE_STRUCT(Record, (), (id, name, email, phone, company, overdueInvoices, balanceDue))

} // namespace customer

/// Absent fields are left out; no cursor asks for the first page.
struct CustomersQuery {
    std::optional<std::string> q;
    std::optional<std::int64_t> limit;
    std::optional<std::string> cursor;

    bool operator==(const CustomersQuery&) const = default;
};

struct CustomersResponse {
    using Item = customer::Record;

    std::vector<Item> items;
    /// Absent on the last page; written as null.
    json::Nullable<std::string> nextCursor;
    /// Left out when the service sends no count.
    std::optional<std::int64_t> total;

    bool operator==(const CustomersResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(CustomersQuery, (), (q, limit, cursor))
BOOST_DESCRIBE_STRUCT(CustomersResponse, (), (items, nextCursor, total))

} // namespace tandro
