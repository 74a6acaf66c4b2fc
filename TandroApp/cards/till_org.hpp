#pragma once

#include "base/json/json.hpp"

#include <exception>
#include <optional>
#include <string>

namespace tandro {

/// The business as the till and the card reader need it, read from the JSON of a business record. The till
/// and the register read it from here.
struct TillOrg {
    struct Can {
        bool manageRegister;
        bool settingsEdit;
        bool operator==(const Can&) const = default;
    };
    struct Shop {
        std::string name;
        bool operator==(const Shop&) const = default;
    };
    struct Features {
        bool tapToPay;
        std::optional<bool> cardReader;
        bool operator==(const Features&) const = default;
    };

    std::string name;
    Can can;
    std::optional<Shop> shop;
    Features features;

    bool operator==(const TillOrg&) const = default;

    /// Any encodable record, written as JSON and read back as a TillOrg; none when either step fails.
    template <class T> static std::optional<TillOrg> from(const T& record) {
        try {
            return json::convert<TillOrg>(record);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
};

BOOST_DESCRIBE_STRUCT(TillOrg::Can, (), (manageRegister, settingsEdit))
BOOST_DESCRIBE_STRUCT(TillOrg::Shop, (), (name))
BOOST_DESCRIBE_STRUCT(TillOrg::Features, (), (tapToPay, cardReader))
BOOST_DESCRIBE_STRUCT(TillOrg, (), (name, can, shop, features))

} // namespace tandro
