#pragma once

#include "api/wire/orders/order_shipping.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The shipping steps of one order: buying and cancelling a label, local delivery, pickup and return
// decisions. Each answers with the service's sentence and the order's shipping record after the step. (The
// label file itself is a download: raw bytes, no record.)

namespace tandro {

namespace shipping_step {

/// A step answer: {message, shipping}.
template <class Self> struct Answer {
    using Shipping = OrderShippingResponse;

    /// What was done, shown to the person.
    std::string message;
    Shipping shipping;

    bool operator==(const Answer&) const = default;

    BOOST_DESCRIBE_CLASS(Answer, (), (message, shipping), (), ())
};

} // namespace shipping_step

struct OrderLabelBuyBody {
    /// The box, in whole millimetres and grams.
    struct Parcel {
        std::int64_t lengthMm;
        std::int64_t widthMm;
        std::int64_t heightMm;
        std::int64_t grams;

        bool operator==(const Parcel&) const = default;
    };

    /// Left out when absent: the service then packs the items by their weights.
    std::optional<Parcel> parcel;

    bool operator==(const OrderLabelBuyBody&) const = default;
};

struct OrderLabelBuyResponse : shipping_step::Answer<OrderLabelBuyResponse> {
    bool operator==(const OrderLabelBuyResponse&) const = default;
};

struct OrderLabelCancelResponse : shipping_step::Answer<OrderLabelCancelResponse> {
    bool operator==(const OrderLabelCancelResponse&) const = default;
};

struct OrderLocalStepBody {
    struct Step : json::OpenString<Step> {
        using OpenString::OpenString;
        /// Left with the business's own delivery (the record then says "out_for_delivery").
        static constexpr Constant out{"out"};
        static constexpr Constant delivered{"delivered"};
        static constexpr Constant failed{"failed"};
        static constexpr std::array known{out, delivered, failed};
    };

    Step step;
    /// Why the delivery failed, for the customer; left out when absent.
    std::optional<std::string> reason;

    bool operator==(const OrderLocalStepBody&) const = default;
};

struct OrderLocalStepResponse : shipping_step::Answer<OrderLocalStepResponse> {
    bool operator==(const OrderLocalStepResponse&) const = default;
};

struct OrderPickupStepBody {
    struct Step : json::OpenString<Step> {
        using OpenString::OpenString;
        static constexpr Constant ready{"ready"};
        static constexpr Constant collected{"collected"};
        static constexpr std::array known{ready, collected};
    };

    Step step;
    /// The customer's pickup code; left out when absent.
    std::optional<std::string> code;

    bool operator==(const OrderPickupStepBody&) const = default;
};

struct OrderPickupStepResponse : shipping_step::Answer<OrderPickupStepResponse> {
    bool operator==(const OrderPickupStepResponse&) const = default;
};

struct OrderReturnDecideBody {
    /// True approves the return, false declines it; always written.
    bool approve;

    bool operator==(const OrderReturnDecideBody&) const = default;
};

struct OrderReturnDecideResponse : shipping_step::Answer<OrderReturnDecideResponse> {
    bool operator==(const OrderReturnDecideResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(OrderLabelBuyBody::Parcel, (), (lengthMm, widthMm, heightMm, grams))
BOOST_DESCRIBE_STRUCT(OrderLabelBuyBody, (), (parcel))
BOOST_DESCRIBE_STRUCT(OrderLabelBuyResponse, (shipping_step::Answer<OrderLabelBuyResponse>), ())
BOOST_DESCRIBE_STRUCT(OrderLabelCancelResponse, (shipping_step::Answer<OrderLabelCancelResponse>), ())
BOOST_DESCRIBE_STRUCT(OrderLocalStepBody, (), (step, reason))
BOOST_DESCRIBE_STRUCT(OrderLocalStepResponse, (shipping_step::Answer<OrderLocalStepResponse>), ())
BOOST_DESCRIBE_STRUCT(OrderPickupStepBody, (), (step, code))
BOOST_DESCRIBE_STRUCT(OrderPickupStepResponse, (shipping_step::Answer<OrderPickupStepResponse>), ())
BOOST_DESCRIBE_STRUCT(OrderReturnDecideBody, (), (approve))
BOOST_DESCRIBE_STRUCT(OrderReturnDecideResponse, (shipping_step::Answer<OrderReturnDecideResponse>), ())

} // namespace tandro
