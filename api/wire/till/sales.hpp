#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A sale at the till: starting it, the sale record every step answers with, the payment steps, card and TWINT
// payments and the discount question. Amounts are minor units; `bps` are basis points.

namespace tandro {

namespace sale {

/// The sale record. `paymentMethod` and `paidAt` are written as null when none; `handReference` is left out.
struct Record {
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant open{"open"};
        static constexpr Constant paying{"paying"};
        static constexpr Constant paid{"paid"};
        static constexpr Constant failed{"failed"};
        static constexpr Constant cancelled{"cancelled"};
        static constexpr std::array known{open, paying, paid, failed, cancelled};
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

    std::string orderId;
    /// The sale number shown to people.
    std::string number;
    Status status;
    std::string currency;
    std::int64_t subtotal;
    std::int64_t discountTotal;
    std::int64_t taxTotal;
    std::int64_t tipAmount;
    std::int64_t total;
    json::Nullable<PaymentMethod> paymentMethod;
    json::Nullable<std::string> paidAt;
    /// The cheque number or transfer reference of a payment by hand.
    std::optional<std::string> handReference;

    bool operator==(const Record&) const = default;
};

/// A payment by hand's reference, left out when none.
struct ReferenceBody {
    std::optional<std::string> reference;

    bool operator==(const ReferenceBody&) const = default;
};

BOOST_DESCRIBE_STRUCT(Record, (),
                      (orderId, number, status, currency, subtotal, discountTotal, taxTotal, tipAmount, total,
                       paymentMethod, paidAt, handReference))
BOOST_DESCRIBE_STRUCT(ReferenceBody, (), (reference))

} // namespace sale

/// A sale of catalog items (`lines`) or of an amount keyed in; absent fields are left out.
struct CreateSaleBody {
    struct Line {
        std::string variantId;
        std::int64_t qty;

        bool operator==(const Line&) const = default;
    };

    std::optional<std::vector<Line>> lines;
    std::optional<std::int64_t> amount;
    std::optional<std::string> note;
    std::optional<std::string> eventId;

    bool operator==(const CreateSaleBody&) const = default;
};

// The sale record and its copies: distinct types with one shape, so the JSON of one reads as any other.
struct CreateSaleResponse : sale::Record {
    bool operator==(const CreateSaleResponse&) const = default;
};
struct SaleResponse : sale::Record {
    bool operator==(const SaleResponse&) const = default;
};
struct SaleTipResponse : sale::Record {
    bool operator==(const SaleTipResponse&) const = default;
};
struct SaleDiscountResponse : sale::Record {
    bool operator==(const SaleDiscountResponse&) const = default;
};
struct SaleStickerResponse : sale::Record {
    bool operator==(const SaleStickerResponse&) const = default;
};
struct SaleChequeResponse : sale::Record {
    bool operator==(const SaleChequeResponse&) const = default;
};
struct SaleEtransferResponse : sale::Record {
    bool operator==(const SaleEtransferResponse&) const = default;
};
struct SaleCancelResponse : sale::Record {
    bool operator==(const SaleCancelResponse&) const = default;
};
struct DemoPaidResponse : sale::Record {
    bool operator==(const DemoPaidResponse&) const = default;
};

struct SaleTipBody {
    std::int64_t amount;

    bool operator==(const SaleTipBody&) const = default;
};

namespace sale_discount {

// Each payload keeps its tag in `kind`, written as stored.
struct Percent {
    std::string kind;
    std::int64_t bps;
    /// A manager's approval, when one was needed.
    std::optional<std::string> approvalToken;

    bool operator==(const Percent&) const = default;
};
struct Amount {
    std::string kind;
    std::int64_t amount;
    std::optional<std::string> approvalToken;

    bool operator==(const Amount&) const = default;
};

BOOST_DESCRIBE_STRUCT(Percent, (), (kind, bps, approvalToken))
BOOST_DESCRIBE_STRUCT(Amount, (), (kind, amount, approvalToken))

} // namespace sale_discount

struct SaleDiscountBody : json::TaggedUnion<"kind", json::Case<"percent", sale_discount::Percent>,
                                            json::Case<"amount", sale_discount::Amount>> {
    using TaggedUnion::TaggedUnion;
    using Percent = sale_discount::Percent;
    using Amount = sale_discount::Amount;
};

struct SaleCashBody {
    /// The cash the buyer handed over.
    std::int64_t received;

    bool operator==(const SaleCashBody&) const = default;
};

/// Writes {} and reads from any JSON.
struct SaleStickerBody {
    bool operator==(const SaleStickerBody&) const = default;
};

struct SaleChequeBody : sale::ReferenceBody {
    bool operator==(const SaleChequeBody&) const = default;
};
struct SaleEtransferBody : sale::ReferenceBody {
    bool operator==(const SaleEtransferBody&) const = default;
};

struct SaleCancelBody {
    std::optional<std::string> approvalToken;

    bool operator==(const SaleCancelBody&) const = default;
};

/// Writes {} and reads from any JSON.
struct DemoPaidBody {
    bool operator==(const DemoPaidBody&) const = default;
};

struct SaleCashResponse {
    using Sale = sale::Record;

    Sale sale;
    std::int64_t due;
    std::int64_t change;

    bool operator==(const SaleCashResponse&) const = default;
};

/// Writes {} and reads from any JSON.
struct CardPaymentBody {
    bool operator==(const CardPaymentBody&) const = default;
};

namespace card_payment {

/// A card payment to collect on the reader.
struct Variant1 {
    std::string paymentIntentId;
    /// Handed to the card reader to collect the payment.
    std::string clientSecret;
    std::int64_t amount;
    std::string currency;
    std::int64_t applicationFee;

    bool operator==(const Variant1&) const = default;
};

/// The demo marker: nothing is collected on a reader.
struct Variant2 {
    bool demo;

    bool operator==(const Variant2&) const = default;
};

BOOST_DESCRIBE_STRUCT(Variant1, (), (paymentIntentId, clientSecret, amount, currency, applicationFee))
BOOST_DESCRIBE_STRUCT(Variant2, (), (demo))

} // namespace card_payment

/// A payment to collect is tried first, so an answer with both shapes is one.
struct CardPaymentResponse : json::UntaggedUnion<card_payment::Variant1, card_payment::Variant2> {
    using UntaggedUnion::UntaggedUnion;
    using Variant1 = card_payment::Variant1;
    using Variant2 = card_payment::Variant2;
};

/// Writes {} and reads from any JSON.
struct TwintQrBody {
    bool operator==(const TwintQrBody&) const = default;
};

struct TwintQrResponse {
    /// The payment address the till shows as a QR code.
    std::string url;
    std::string checkoutSessionId;
    std::string expiresAt;
    std::int64_t applicationFee;

    bool operator==(const TwintQrResponse&) const = default;
};

namespace discount_approval {

struct Percent {
    std::string kind;
    std::int64_t bps;

    bool operator==(const Percent&) const = default;
};
struct Amount {
    std::string kind;
    std::int64_t amount;

    bool operator==(const Amount&) const = default;
};

BOOST_DESCRIBE_STRUCT(Percent, (), (kind, bps))
BOOST_DESCRIBE_STRUCT(Amount, (), (kind, amount))

} // namespace discount_approval

/// Whether a discount may be given; sent as URL query items.
struct DiscountApprovalQuery : json::TaggedUnion<"kind", json::Case<"percent", discount_approval::Percent>,
                                                 json::Case<"amount", discount_approval::Amount>> {
    using TaggedUnion::TaggedUnion;
    using Percent = discount_approval::Percent;
    using Amount = discount_approval::Amount;
};

struct DiscountApprovalResponse {
    /// The action a manager would approve; every key is required here.
    struct Action {
        struct Kind : json::OpenString<Kind> {
            using OpenString::OpenString;
            static constexpr Constant refund{"refund"};
            static constexpr Constant void_{"void"};
            static constexpr Constant discount{"discount"};
            static constexpr std::array known{refund, void_, discount};
        };

        Kind kind;
        std::string targetId;
        std::int64_t amount;
        std::string currency;

        bool operator==(const Action&) const = default;
    };

    std::int64_t amount;
    std::string currency;
    std::int64_t shareBps;
    json::Nullable<std::int64_t> limitBps;
    bool approvalRequired;
    Action action;

    bool operator==(const DiscountApprovalResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(CreateSaleBody::Line, (), (variantId, qty))
BOOST_DESCRIBE_STRUCT(CreateSaleBody, (), (lines, amount, note, eventId))
BOOST_DESCRIBE_STRUCT(CreateSaleResponse, (sale::Record), ())
BOOST_DESCRIBE_STRUCT(SaleResponse, (sale::Record), ())
BOOST_DESCRIBE_STRUCT(SaleTipResponse, (sale::Record), ())
BOOST_DESCRIBE_STRUCT(SaleDiscountResponse, (sale::Record), ())
BOOST_DESCRIBE_STRUCT(SaleStickerResponse, (sale::Record), ())
BOOST_DESCRIBE_STRUCT(SaleChequeResponse, (sale::Record), ())
BOOST_DESCRIBE_STRUCT(SaleEtransferResponse, (sale::Record), ())
BOOST_DESCRIBE_STRUCT(SaleCancelResponse, (sale::Record), ())
BOOST_DESCRIBE_STRUCT(DemoPaidResponse, (sale::Record), ())
BOOST_DESCRIBE_STRUCT(SaleTipBody, (), (amount))
BOOST_DESCRIBE_STRUCT(SaleCashBody, (), (received))
BOOST_DESCRIBE_STRUCT(SaleStickerBody, (), ())
BOOST_DESCRIBE_STRUCT(SaleChequeBody, (sale::ReferenceBody), ())
BOOST_DESCRIBE_STRUCT(SaleEtransferBody, (sale::ReferenceBody), ())
BOOST_DESCRIBE_STRUCT(SaleCancelBody, (), (approvalToken))
BOOST_DESCRIBE_STRUCT(DemoPaidBody, (), ())
BOOST_DESCRIBE_STRUCT(SaleCashResponse, (), (sale, due, change))
BOOST_DESCRIBE_STRUCT(CardPaymentBody, (), ())
BOOST_DESCRIBE_STRUCT(TwintQrBody, (), ())
BOOST_DESCRIBE_STRUCT(TwintQrResponse, (), (url, checkoutSessionId, expiresAt, applicationFee))
BOOST_DESCRIBE_STRUCT(DiscountApprovalResponse::Action, (), (kind, targetId, amount, currency))
BOOST_DESCRIBE_STRUCT(DiscountApprovalResponse, (),
                      (amount, currency, shareBps, limitBps, approvalRequired, action))

} // namespace tandro
