#pragma once

#include "api/wire/invoices/invoice_record.hpp"
#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the bodies that make, change or price a document share: a customer given by name, a line, and the
// fields of a change. Every absent optional is left out.

namespace tandro::invoice_body {

/// A customer given by name and contact details instead of an id.
struct Customer {
    std::string name;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<std::string> company;

    bool operator==(const Customer&) const = default;
};

struct Line {
    using TaxClass = invoice_record::TaxClass;

    /// An existing line of the document; absent for a new line.
    std::optional<std::string> id;
    std::optional<std::string> productId;
    std::string name;
    std::optional<std::string> description;
    /// Thousandths: 1000 is one unit.
    std::int64_t qtyMilli;
    std::int64_t unitPrice;
    std::optional<std::string> unit;
    std::optional<TaxClass> taxClass;

    bool operator==(const Line&) const = default;
};

/// The fields of a change to a document; an absent field is no change. A present `lines`, empty or not, is
/// always written.
template <class Self> struct Changes {
    using Customer = invoice_body::Customer;
    using Language = invoice_record::Lang;
    using Line = invoice_body::Line;

    std::optional<std::string> customerId;
    std::optional<Customer> customer;
    std::optional<std::string> terms;
    std::optional<std::string> issueDate;
    std::optional<Language> language;
    std::optional<std::vector<Line>> lines;
    std::optional<std::string> title;
    std::optional<std::string> note;
    std::optional<std::string> validUntil;
    std::optional<std::int64_t> validDays;

    bool operator==(const Changes&) const = default;

    BOOST_DESCRIBE_CLASS(Changes, (),
                         (customerId, customer, terms, issueDate, language, lines, title, note, validUntil,
                          validDays),
                         (), ())
};

/// The fields of a payment request (an amount to pay and what it is for).
template <class Self> struct Request {
    using Customer = invoice_body::Customer;
    using TaxClass = invoice_record::TaxClass;

    std::int64_t amount;
    std::string description;
    std::optional<std::string> customerId;
    std::optional<Customer> customer;
    std::optional<std::string> terms;
    std::optional<TaxClass> taxClass;

    bool operator==(const Request&) const = default;

    BOOST_DESCRIBE_CLASS(Request, (), (amount, description, customerId, customer, terms, taxClass), (), ())
};

BOOST_DESCRIBE_STRUCT(Customer, (), (name, email, phone, company))
BOOST_DESCRIBE_STRUCT(Line, (), (id, productId, name, description, qtyMilli, unitPrice, unit, taxClass))

} // namespace tandro::invoice_body
