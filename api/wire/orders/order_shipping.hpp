#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The shipping state of one order: how it leaves the business, its labels with their tracking, the customer's
// returns and the shipping actions open now. Every step answer carries it again; one definition serves all.

namespace tandro {

/// Every key of every record is written; an absent optional as null.
struct OrderShippingResponse {
    /// How the order is delivered.
    struct Shipping {
        struct Kind : json::OpenString<Kind> {
            using OpenString::OpenString;
            static constexpr Constant ship{"ship"};
            static constexpr Constant local{"local"};
            static constexpr Constant pickup{"pickup"};
            static constexpr std::array known{ship, local, pickup};
        };

        struct Gift {
            json::Nullable<std::string> recipient;
            json::Nullable<std::string> message;
            /// The papers packed with the gift show no prices.
            bool hidePrices;
            bool texted;

            bool operator==(const Gift&) const = default;
        };

        Kind kind;
        std::string title;
        /// What the customer paid for delivery, in minor units.
        json::Nullable<std::int64_t> buyerPaid;
        json::Nullable<std::int64_t> labelCost;
        /// Until when `labelCost` holds, shown as it comes.
        json::Nullable<std::string> priceUntil;
        json::Nullable<Gift> gift;
        /// "out_for_delivery", "delivered" or "failed"; plain text.
        json::Nullable<std::string> localStatus;
        bool pickupReady;
        bool pickedUp;

        bool operator==(const Shipping&) const = default;
    };

    struct Label {
        struct Event {
            std::string at;
            std::string words;
            json::Nullable<std::string> where;

            bool operator==(const Event&) const = default;
        };

        /// The `labelId` of the label file and of cancelling it.
        std::string id;
        json::Nullable<std::string> carrier;
        json::Nullable<std::string> service;
        /// Plain text; "label_failed" and "exception" mark a label in trouble.
        std::string status;
        std::string words;
        bool testMode;
        json::Nullable<std::string> trackingNumber;
        json::Nullable<std::string> trackingUrl;
        bool printable;
        json::Nullable<std::string> format;
        json::Nullable<std::int64_t> cost;
        bool canCancel;
        std::vector<Event> events;

        bool operator==(const Label&) const = default;
    };

    struct Return {
        /// The `returnId` of a return decision.
        std::string id;
        std::string reason;
        /// Plain text: "requested", "approved" or another word.
        std::string status;
        bool autoApproved;
        /// The business pays the return label.
        bool shopPays;
        json::Nullable<std::string> note;
        bool canDecide;

        bool operator==(const Return&) const = default;
    };

    struct Can {
        bool buyLabel;
        bool localSteps;
        bool pickupSteps;

        bool operator==(const Can&) const = default;
    };

    /// The name the copies of this record in the step answers give `Shipping`, where it would repeat theirs.
    using ShippingType = Shipping;

    /// Shipping labels are open for the business.
    bool on;
    std::string currency;
    json::Nullable<Shipping> shipping;
    std::vector<Label> labels;
    std::vector<Return> returns;
    Can can;

    bool operator==(const OrderShippingResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(OrderShippingResponse::Shipping::Gift, (), (recipient, message, hidePrices, texted))
BOOST_DESCRIBE_STRUCT(OrderShippingResponse::Shipping, (),
                      (kind, title, buyerPaid, labelCost, priceUntil, gift, localStatus, pickupReady,
                       pickedUp))
BOOST_DESCRIBE_STRUCT(OrderShippingResponse::Label::Event, (), (at, words, where))
BOOST_DESCRIBE_STRUCT(OrderShippingResponse::Label, (),
                      (id, carrier, service, status, words, testMode, trackingNumber, trackingUrl, printable,
                       format, cost, canCancel, events))
BOOST_DESCRIBE_STRUCT(OrderShippingResponse::Return, (),
                      (id, reason, status, autoApproved, shopPays, note, canDecide))
BOOST_DESCRIBE_STRUCT(OrderShippingResponse::Can, (), (buyLabel, localSteps, pickupSteps))
BOOST_DESCRIBE_STRUCT(OrderShippingResponse, (), (on, currency, shipping, labels, returns, can))

} // namespace tandro
