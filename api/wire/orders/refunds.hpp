#pragma once

#include "api/wire/orders/orders.hpp"
#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Refunding an order: the refund request, and the two calls around a card refund made on the register's
// reader.

namespace tandro {

namespace refund_request {

struct Line {
    /// The `id` of a line of the order.
    std::string lineId;
    /// Whole units.
    std::int64_t qty;

    bool operator==(const Line&) const = default;
};

/// What to give back; every field is left out when absent. The same fields in the plain and the in-person
/// refund.
template <class Self> struct Body {
    using Line = refund_request::Line;

    std::optional<std::vector<Line>> lines;
    std::optional<std::int64_t> amount;
    std::optional<std::string> reason;
    /// A manager's approval obtained at a paired register.
    std::optional<std::string> approvalToken;

    bool operator==(const Body&) const = default;

    BOOST_DESCRIBE_CLASS(Body, (), (lines, amount, reason, approvalToken), (), ())
};

BOOST_DESCRIBE_STRUCT(Line, (), (lineId, qty))

} // namespace refund_request

struct RefundBody : refund_request::Body<RefundBody> {
    bool operator==(const RefundBody&) const = default;
};

struct RefundResponse {
    using Refund = order_record::Refund;

    Refund refund;

    bool operator==(const RefundResponse&) const = default;
};

struct RefundInPersonBody : refund_request::Body<RefundInPersonBody> {
    bool operator==(const RefundInPersonBody&) const = default;
};

struct RefundInPersonResponse {
    using Refund = order_record::Refund;

    /// The card charge to refund on the reader.
    struct Reader {
        /// Ids attached to the card refund.
        struct Metadata {
            std::string refund_id;
            std::string order_id;

            bool operator==(const Metadata&) const = default;
        };

        std::string chargeId;
        std::string paymentIntentId;
        std::int64_t amount;
        std::string currency;
        Metadata metadata;
        bool refundApplicationFee;

        bool operator==(const Reader&) const = default;
    };

    Refund refund;
    /// Absent when no card refund is needed; always written, as null then.
    json::Nullable<Reader> reader;

    bool operator==(const RefundInPersonResponse&) const = default;
};

/// How the card refund ended: the processor's refund id, or that it was not made.
struct RefundInPersonFinishBody {
    std::optional<std::string> stripeRefundId;
    std::optional<bool> cancelled;

    bool operator==(const RefundInPersonFinishBody&) const = default;
};

struct RefundInPersonFinishResponse {
    using Refund = order_record::Refund;

    /// The refund in its final state.
    Refund refund;

    bool operator==(const RefundInPersonFinishResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(RefundBody, (refund_request::Body<RefundBody>), ())
BOOST_DESCRIBE_STRUCT(RefundResponse, (), (refund))
BOOST_DESCRIBE_STRUCT(RefundInPersonBody, (refund_request::Body<RefundInPersonBody>), ())
BOOST_DESCRIBE_STRUCT(RefundInPersonResponse::Reader::Metadata, (), (refund_id, order_id))
BOOST_DESCRIBE_STRUCT(RefundInPersonResponse::Reader, (),
                      (chargeId, paymentIntentId, amount, currency, metadata, refundApplicationFee))
BOOST_DESCRIBE_STRUCT(RefundInPersonResponse, (), (refund, reader))
BOOST_DESCRIBE_STRUCT(RefundInPersonFinishBody, (), (stripeRefundId, cancelled))
BOOST_DESCRIBE_STRUCT(RefundInPersonFinishResponse, (), (refund))

} // namespace tandro
