#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The business's details as the settings pages see them, and the partial change that saves some of them.

namespace tandro {

namespace business_details {

/// Which kind of tax number applies; readers title any value but "ca" and "ch" as a general tax number.
struct TaxNumberKind : json::OpenString<TaxNumberKind> {
    using OpenString::OpenString;
    static constexpr Constant ca{"ca"};
    static constexpr Constant ch{"ch"};
    static constexpr Constant other{"other"};
    static constexpr std::array known{ca, ch, other};
};

/// Where the colour comes from.
struct ColourFrom : json::OpenString<ColourFrom> {
    using OpenString::OpenString;
    static constexpr Constant set{"set"};
    static constexpr Constant site{"site"};
    static constexpr std::array known{set, site};
};

/// The details, read and saved alike; absent optionals are written as null.
struct Record {
    using TaxNumberKind = business_details::TaxNumberKind;
    using ColourFrom = business_details::ColourFrom;

    std::string name;
    /// The name customers see.
    json::Nullable<std::string> shopName;
    json::Nullable<std::string> contactEmail;
    json::Nullable<std::string> contactPhone;
    json::Nullable<std::string> taxNumber;
    TaxNumberKind taxNumberKind;
    std::string orderPrefix;
    std::int64_t nextNumber;
    std::int64_t lowStockAt;
    std::vector<std::string> notifyEmails;
    bool notifyPickedUp;
    /// One line per element; may be empty.
    std::vector<std::string> address;
    json::Nullable<std::string> country;
    std::string timeZone;
    json::Nullable<std::string> colour;
    json::Nullable<ColourFrom> colourFrom;

    bool operator==(const Record&) const = default;
};

BOOST_DESCRIBE_STRUCT(Record, (),
                      (name, shopName, contactEmail, contactPhone, taxNumber, taxNumberKind, orderPrefix,
                       nextNumber, lowStockAt, notifyEmails, notifyPickedUp, address, country, timeZone,
                       colour, colourFrom))

} // namespace business_details

struct BusinessDetailsResponse : business_details::Record {
    bool operator==(const BusinessDetailsResponse&) const = default;
};

/// Only what changes; the service keeps what is left out. An empty text is a value (a cleared field).
struct BusinessDetailsSaveBody {
    std::optional<std::string> shopName;
    std::optional<std::string> contactEmail;
    std::optional<std::string> contactPhone;
    std::optional<std::string> taxNumber;
    std::optional<std::string> orderPrefix;
    std::optional<std::int64_t> nextNumber;
    std::optional<std::int64_t> lowStockAt;
    /// The complete new list.
    std::optional<std::vector<std::string>> notifyEmails;
    std::optional<bool> notifyPickedUp;
    std::optional<std::string> colour;

    bool operator==(const BusinessDetailsSaveBody&) const = default;
};

/// The full details after the change.
struct BusinessDetailsSaveResponse : business_details::Record {
    bool operator==(const BusinessDetailsSaveResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(BusinessDetailsResponse, (business_details::Record), ())
BOOST_DESCRIBE_STRUCT(BusinessDetailsSaveBody, (),
                      (shopName, contactEmail, contactPhone, taxNumber, orderPrefix, nextNumber, lowStockAt,
                       notifyEmails, notifyPickedUp, colour))
BOOST_DESCRIBE_STRUCT(BusinessDetailsSaveResponse, (business_details::Record), ())

} // namespace tandro
