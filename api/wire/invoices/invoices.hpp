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
    struct Invoice {
        using Kind = invoice_record::Kind;
        using Status = invoice_record::Status;
        using StatusLabel = invoice_record::StatusLabel;
        using Badge = invoice_record::Badge;

        std::string id;
        Kind kind;
        json::Nullable<std::string> number;
        Status status;
        StatusLabel statusLabel;
        json::Nullable<std::string> customerName;
        std::string issueDate;
        json::Nullable<std::string> dueDate;
        std::string currency;
        std::int64_t total;
        std::int64_t balance;
        std::int64_t overdueDays;
        std::vector<Badge> badges;
        json::Nullable<std::string> paidAt;
        json::Nullable<std::string> nextInstalmentDue;
        json::Nullable<std::string> lastViewedAt;
        std::optional<std::string> validUntil;
        std::optional<std::string> invoiceNumber;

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
BOOST_DESCRIBE_STRUCT(InvoicesResponse::Invoice, (),
                      (id, kind, number, status, statusLabel, customerName, issueDate, dueDate, currency,
                       total, balance, overdueDays, badges, paidAt, nextInstalmentDue, lastViewedAt,
                       validUntil, invoiceNumber))
BOOST_DESCRIBE_STRUCT(InvoicesResponse, (), (invoices, counts, owed, overdue, currency))

} // namespace tandro
