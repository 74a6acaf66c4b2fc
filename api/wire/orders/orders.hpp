#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Orders: a page of the orders list and the full order record. Money is in minor units of the order's
// currency; quantities are whole units.

namespace tandro {

namespace order_record {

/// Where the order was made.
struct Channel : json::OpenString<Channel> {
    using OpenString::OpenString;
    static constexpr Constant online{"online"};
    static constexpr Constant inPerson{"in_person"};
    static constexpr std::array known{online, inPerson};
};

struct PaymentStatus : json::OpenString<PaymentStatus> {
    using OpenString::OpenString;
    static constexpr Constant unpaid{"unpaid"};
    static constexpr Constant paid{"paid"};
    static constexpr Constant partiallyRefunded{"partially_refunded"};
    static constexpr Constant refunded{"refunded"};
    static constexpr Constant expired{"expired"};
    static constexpr Constant failed{"failed"};
    static constexpr std::array known{unpaid, paid, partiallyRefunded, refunded, expired, failed};
};

struct FulfilmentStatus : json::OpenString<FulfilmentStatus> {
    using OpenString::OpenString;
    static constexpr Constant unfulfilled{"unfulfilled"};
    static constexpr Constant ready{"ready"};
    static constexpr Constant partiallySent{"partially_sent"};
    static constexpr Constant sent{"sent"};
    static constexpr Constant pickedUp{"picked_up"};
    static constexpr std::array known{unfulfilled, ready, partiallySent, sent, pickedUp};
};

struct DeliveryMethod : json::OpenString<DeliveryMethod> {
    using OpenString::OpenString;
    static constexpr Constant pickup{"pickup"};
    static constexpr Constant shipping{"shipping"};
    static constexpr Constant none{"none"};
    static constexpr std::array known{pickup, shipping, none};
};

struct PaymentMethod : json::OpenString<PaymentMethod> {
    using OpenString::OpenString;
    static constexpr Constant cardPresent{"card_present"};
    static constexpr Constant interacPresent{"interac_present"};
    static constexpr Constant twint{"twint"};
    static constexpr Constant twintSticker{"twint_sticker"};
    static constexpr Constant cash{"cash"};
    static constexpr Constant cheque{"cheque"};
    static constexpr Constant etransfer{"etransfer"};
    static constexpr Constant card{"card"};
    static constexpr Constant other{"other"};
    static constexpr std::array known{cardPresent, interacPresent, twint, twintSticker, cash,
                                      cheque,      etransfer,      card,  other};
};

/// One refund of an order, as the order record and the refund answers carry it.
struct Refund {
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant pending{"pending"};
        static constexpr Constant succeeded{"succeeded"};
        static constexpr Constant failed{"failed"};
        static constexpr std::array known{pending, succeeded, failed};
    };

    std::string id;
    std::int64_t amount;
    Status status;
    std::string createdAt;
    /// Left out when absent.
    std::optional<std::string> creditNoteNumber;

    bool operator==(const Refund&) const = default;
};

BOOST_DESCRIBE_STRUCT(Refund, (), (id, amount, status, createdAt, creditNoteNumber))

/// The fields an order in a list shares with the order record, which begins with them. Absent optionals are
/// written as null.
template <class Self> struct Head {
    using Channel = order_record::Channel;
    using PaymentStatus = order_record::PaymentStatus;
    using FulfilmentStatus = order_record::FulfilmentStatus;
    using DeliveryMethod = order_record::DeliveryMethod;
    using PaymentMethod = order_record::PaymentMethod;

    std::string id;
    std::string number;
    Channel channel;
    PaymentStatus paymentStatus;
    FulfilmentStatus fulfilmentStatus;
    bool cancelled;
    DeliveryMethod deliveryMethod;
    std::string currency;
    std::int64_t total;
    /// `total` minus this is what can still be refunded.
    std::int64_t refundedTotal;
    std::int64_t tipAmount;
    json::Nullable<std::string> customerName;
    json::Nullable<PaymentMethod> paymentMethod;
    std::int64_t itemCount;
    std::string summary;
    json::Nullable<std::string> operatorName;
    std::string createdAt;
    json::Nullable<std::string> paidAt;

    bool operator==(const Head&) const = default;

    BOOST_DESCRIBE_CLASS(Head, (),
                         (id, number, channel, paymentStatus, fulfilmentStatus, cancelled, deliveryMethod,
                          currency, total, refundedTotal, tipAmount, customerName, paymentMethod, itemCount,
                          summary, operatorName, createdAt, paidAt),
                         (), ())
};

} // namespace order_record

struct OrdersQuery {
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant todo{"todo"};
        static constexpr Constant ready{"ready"};
        static constexpr Constant done{"done"};
        static constexpr Constant unpaid{"unpaid"};
        static constexpr Constant cancelled{"cancelled"};
        static constexpr Constant all{"all"};
        static constexpr std::array known{todo, ready, done, unpaid, cancelled, all};
    };
    using Channel = order_record::Channel;

    // Every field is left out of the query when absent.
    std::optional<Status> status;
    std::optional<Channel> channel;
    /// The previous page's `nextCursor`, unchanged.
    std::optional<std::string> cursor;
    std::optional<std::int64_t> limit;

    bool operator==(const OrdersQuery&) const = default;
};

/// One page of orders; every absent optional is written as null.
struct OrdersResponse {
    /// An order in a list: the first eighteen fields of the order record.
    struct Order : order_record::Head<Order> {
        bool operator==(const Order&) const = default;
    };

    std::vector<Order> orders;
    /// Absent on the last page.
    json::Nullable<std::string> nextCursor;

    bool operator==(const OrdersResponse&) const = default;
};

/// The order record: the fields of a listed order, then the rest. Absent optionals are written as null,
/// except `refundInPerson`, a tax line's `ratePct` and a refund's `creditNoteNumber`, which are left out.
struct OrderResponse : order_record::Head<OrderResponse> {
    using Refund = order_record::Refund;

    struct TaxLine {
        std::string name;
        std::int64_t rateBps;
        /// The same rate in percent, as decimal text ("5").
        std::optional<std::string> ratePct;
        std::int64_t amount;
        /// Included in the prices rather than added on top.
        bool inclusive;

        bool operator==(const TaxLine&) const = default;
    };

    struct Fee {
        std::int64_t bps;
        std::int64_t amount;
        std::int64_t refunded;

        bool operator==(const Fee&) const = default;
    };

    /// The card that paid.
    struct Payment {
        json::Nullable<std::string> brand;
        json::Nullable<std::string> last4;
        json::Nullable<std::string> readMethod;
        json::Nullable<std::string> applicationName;
        json::Nullable<std::string> aid;
        json::Nullable<std::string> accountType;

        bool operator==(const Payment&) const = default;
    };

    struct Line {
        /// The `lineId` of refund requests.
        std::string id;
        std::string name;
        json::Nullable<std::string> variantName;
        json::Nullable<std::string> sku;
        std::int64_t unitPrice;
        std::int64_t qty;
        std::int64_t discount;
        std::int64_t tax;
        std::int64_t total;
        std::int64_t refundedQty;

        bool operator==(const Line&) const = default;
    };

    struct Receipt {
        struct Channel : json::OpenString<Channel> {
            using OpenString::OpenString;
            static constexpr Constant qr{"qr"};
            static constexpr Constant email{"email"};
            static constexpr Constant sms{"sms"};
            static constexpr std::array known{qr, email, sms};
        };
        struct Status : json::OpenString<Status> {
            using OpenString::OpenString;
            static constexpr Constant created{"created"};
            static constexpr Constant sent{"sent"};
            static constexpr Constant logged{"logged"};
            static constexpr Constant failed{"failed"};
            static constexpr Constant notConfigured{"not_configured"};
            static constexpr std::array known{created, sent, logged, failed, notConfigured};
        };

        Channel channel;
        json::Nullable<std::string> sentTo;
        Status status;
        std::string createdAt;

        bool operator==(const Receipt&) const = default;
    };

    struct TextReceipt {
        struct Status : json::OpenString<Status> {
            using OpenString::OpenString;
            static constexpr Constant pending{"pending"};
            static constexpr Constant logged{"logged"};
            static constexpr Constant sent{"sent"};
            static constexpr Constant delivered{"delivered"};
            static constexpr Constant failed{"failed"};
            static constexpr std::array known{pending, logged, sent, delivered, failed};
        };

        std::string id;
        Status status;
        std::string sentTo;
        bool numberKept;
        std::string updatedAt;

        bool operator==(const TextReceipt&) const = default;
    };

    json::Nullable<std::string> customerEmail;
    json::Nullable<std::string> customerPhone;
    json::Nullable<std::string> note;
    std::int64_t subtotal;
    std::int64_t discountTotal;
    std::int64_t deliveryPrice;
    std::int64_t taxTotal;
    std::vector<TaxLine> taxLines;
    Fee fee;
    json::Nullable<std::int64_t> cardFee;
    json::Nullable<std::int64_t> cashReceived;
    json::Nullable<std::int64_t> changeGiven;
    /// A payment recorded by hand (cheque, e-transfer).
    json::Nullable<std::string> paymentReference;
    json::Nullable<Payment> payment;
    std::vector<Line> lines;
    std::vector<Refund> refunds;
    std::vector<Receipt> receipts;
    json::Nullable<TextReceipt> textReceipt;
    /// True when only tapping the card on the register's reader can refund this payment; left out when
    /// absent.
    std::optional<bool> refundInPerson;

    bool operator==(const OrderResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(OrdersQuery, (), (status, channel, cursor, limit))
BOOST_DESCRIBE_STRUCT(OrdersResponse::Order, (order_record::Head<OrdersResponse::Order>), ())
BOOST_DESCRIBE_STRUCT(OrdersResponse, (), (orders, nextCursor))
BOOST_DESCRIBE_STRUCT(OrderResponse::TaxLine, (), (name, rateBps, ratePct, amount, inclusive))
BOOST_DESCRIBE_STRUCT(OrderResponse::Fee, (), (bps, amount, refunded))
BOOST_DESCRIBE_STRUCT(OrderResponse::Payment, (),
                      (brand, last4, readMethod, applicationName, aid, accountType))
BOOST_DESCRIBE_STRUCT(OrderResponse::Line, (),
                      (id, name, variantName, sku, unitPrice, qty, discount, tax, total, refundedQty))
BOOST_DESCRIBE_STRUCT(OrderResponse::Receipt, (), (channel, sentTo, status, createdAt))
BOOST_DESCRIBE_STRUCT(OrderResponse::TextReceipt, (), (id, status, sentTo, numberKept, updatedAt))
BOOST_DESCRIBE_STRUCT(OrderResponse, (order_record::Head<OrderResponse>),
                      (customerEmail, customerPhone, note, subtotal, discountTotal, deliveryPrice, taxTotal,
                       taxLines, fee, cardFee, cashReceived, changeGiven, paymentReference, payment, lines,
                       refunds, receipts, textReceipt, refundInPerson))

} // namespace tandro
