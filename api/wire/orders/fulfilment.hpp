#pragma once

#include "api/wire/orders/orders.hpp"
#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One fulfilment step of an order: ready, picked up or sent.

namespace tandro {

namespace order_fulfil {

struct Ready {
    /// "ready".
    std::string action;
    /// Whether the customer is told; left out when absent.
    std::optional<bool> notify;

    bool operator==(const Ready&) const = default;
};

struct PickedUp {
    /// "picked_up".
    std::string action;

    bool operator==(const PickedUp&) const = default;
};

/// Every absent optional is left out.
struct Sent {
    /// The order lines and quantities the shipment covers.
    struct Line {
        std::string lineId;
        std::int64_t qty;

        bool operator==(const Line&) const = default;
    };

    /// "sent".
    std::string action;
    std::optional<std::string> carrier;
    std::optional<std::string> trackingNumber;
    std::optional<std::string> trackingUrl;
    std::optional<std::vector<Line>> lines;
    std::optional<bool> notify;

    bool operator==(const Sent&) const = default;
};

BOOST_DESCRIBE_STRUCT(Ready, (), (action, notify))
BOOST_DESCRIBE_STRUCT(PickedUp, (), (action))
BOOST_DESCRIBE_STRUCT(Sent::Line, (), (lineId, qty))
BOOST_DESCRIBE_STRUCT(Sent, (), (action, carrier, trackingNumber, trackingUrl, lines, notify))

} // namespace order_fulfil

/// Told apart by "action"; any other body is held whole.
struct OrderFulfilBody : json::TaggedUnion<"action", json::Case<"ready", order_fulfil::Ready>,
                                           json::Case<"picked_up", order_fulfil::PickedUp>,
                                           json::Case<"sent", order_fulfil::Sent>> {
    using TaggedUnion::TaggedUnion;
    using Ready = order_fulfil::Ready;
    using PickedUp = order_fulfil::PickedUp;
    using Sent = order_fulfil::Sent;
};

struct OrderFulfilResponse {
    /// The order record after the step.
    using Order = OrderResponse;

    bool applied;
    /// Always written, as null when absent.
    json::Nullable<std::string> trackingUrl;
    Order order;

    bool operator==(const OrderFulfilResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(OrderFulfilResponse, (), (applied, trackingUrl, order))

} // namespace tandro
