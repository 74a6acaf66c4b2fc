#pragma once

#include "api/wire/customers/customer_create.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Creating many customers in one request, with an outcome per row. No screen sends it.

namespace tandro {

struct CustomerImportBody {
    /// A row is the customer input of a single creation.
    using Customer = CustomerCreateBody;

    /// Each row's position is the `index` its outcome reports.
    std::vector<Customer> customers;

    bool operator==(const CustomerImportBody&) const = default;
};

struct CustomerImportResponse {
    /// The outcome of one row; absent optionals are written as null.
    struct ResultValue {
        struct Status : json::OpenString<Status> {
            using OpenString::OpenString;
            static constexpr Constant created{"created"};
            static constexpr Constant existing{"existing"};
            static constexpr Constant failed{"failed"};
            static constexpr std::array known{created, existing, failed};
        };
        /// Why the row failed.
        struct ErrorValue {
            std::string code;
            std::string message;

            bool operator==(const ErrorValue&) const = default;
        };

        std::int64_t index;
        Status status;
        /// The customer made or matched.
        json::Nullable<std::string> customerId;
        json::Nullable<ErrorValue> error;

        bool operator==(const ResultValue&) const = default;
    };

    std::vector<ResultValue> results;
    std::int64_t created;
    std::int64_t existing;
    std::int64_t failed;

    bool operator==(const CustomerImportResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(CustomerImportBody, (), (customers))
BOOST_DESCRIBE_STRUCT(CustomerImportResponse::ResultValue::ErrorValue, (), (code, message))
BOOST_DESCRIBE_STRUCT(CustomerImportResponse::ResultValue, (), (index, status, customerId, error))
BOOST_DESCRIBE_STRUCT(CustomerImportResponse, (), (results, created, existing, failed))

} // namespace tandro
