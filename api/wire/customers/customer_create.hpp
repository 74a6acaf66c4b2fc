#pragma once

#include "api/wire/customers/customer_list.hpp"
#include "base/json/json.hpp"

#include <array>
#include <optional>
#include <string>

// Creating one customer: the customer input (the import sends the same input row by row) and the record the
// service made or found.

namespace tandro {

namespace customer {

/// Whether the customer is a business or a private person.
struct Kind : json::OpenString<Kind> {
    using OpenString::OpenString;
    static constexpr Constant business{"business"};
    static constexpr Constant consumer{"consumer"};
    static constexpr std::array known{business, consumer};
};

/// The language the service uses with the customer.
struct Language : json::OpenString<Language> {
    using OpenString::OpenString;
    static constexpr Constant en{"en"};
    static constexpr Constant de{"de"};
    static constexpr Constant fr{"fr"};
    static constexpr std::array known{en, de, fr};
};

} // namespace customer

/// The customer input; absent optionals are left out. The import's rows are this same shape.
struct CustomerCreateBody {
    using Kind = customer::Kind;
    using Language = customer::Language;

    /// For a business: the contact person's name.
    std::string name;
    /// Required here, though the record may have none.
    std::string email;
    std::optional<std::string> phone;
    std::optional<std::string> company;
    std::optional<Kind> kind;
    std::optional<Language> language;

    bool operator==(const CustomerCreateBody&) const = default;
};

struct CustomerCreateResponse {
    using Customer = customer::Record;

    Customer customer;
    /// False when the service answered with a customer that already existed.
    bool created;

    bool operator==(const CustomerCreateResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(CustomerCreateBody, (), (name, email, phone, company, kind, language))
BOOST_DESCRIBE_STRUCT(CustomerCreateResponse, (), (customer, created))

} // namespace tandro
