#pragma once

#include "api/wire/invoices/invoice_record.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The list of invoices and estimates, with the number under each tab and what is owed and overdue. The list
// pages by offset and limit.

namespace tandro {

struct InvoicesQuery {
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant invoice{"invoice"};
        static constexpr Constant estimate{"estimate"};
        /// A value of its own, not the same as leaving `kind` out.
        static constexpr Constant all{"all"};
        static constexpr std::array known{invoice, estimate, all};
    };
    /// A group of statuses.
    struct Tab : json::OpenString<Tab> {
        using OpenString::OpenString;
        static constexpr Constant all{"all"};
        static constexpr Constant draft{"draft"};
        static constexpr Constant unpaid{"unpaid"};
        static constexpr Constant overdue{"overdue"};
        static constexpr Constant paid{"paid"};
        static constexpr Constant cancelled{"cancelled"};
        static constexpr std::array known{all, draft, unpaid, overdue, paid, cancelled};
    };

    // Every field is left out of the query when absent.
    std::optional<Kind> kind;
    std::optional<Tab> tab;
    std::optional<std::string> q;
    std::optional<std::string> customerId;
    std::optional<std::int64_t> offset;
    std::optional<std::int64_t> limit;

    bool operator==(const InvoicesQuery&) const = default;
};

struct InvoicesResponse {
    /// The number of documents under each tab.
    struct Counts {
        std::int64_t all;
        std::int64_t draft;
        std::int64_t unpaid;
        std::int64_t overdue;
        std::int64_t paid;
        std::int64_t cancelled;

        bool operator==(const Counts&) const = default;
    };

    /// A document in the list: the first eighteen fields of the invoice record, except that an absent
    /// `validUntil` is left out here (the record writes it as null).
    struct Invoice : invoice_record::ListedHead<Invoice> {
        bool operator==(const Invoice&) const = default;
    };

    std::vector<Invoice> invoices;
    Counts counts;
    /// On invoices, in minor units of `currency`.
    std::int64_t owed;
    std::int64_t overdue;
    std::string currency;

    bool operator==(const InvoicesResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InvoicesQuery, (), (kind, tab, q, customerId, offset, limit))
BOOST_DESCRIBE_STRUCT(InvoicesResponse::Counts, (), (all, draft, unpaid, overdue, paid, cancelled))
BOOST_DESCRIBE_STRUCT(InvoicesResponse::Invoice, (invoice_record::ListedHead<InvoicesResponse::Invoice>), ())
BOOST_DESCRIBE_STRUCT(InvoicesResponse, (), (invoices, counts, owed, overdue, currency))

} // namespace tandro
