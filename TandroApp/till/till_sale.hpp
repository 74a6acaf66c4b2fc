#pragma once

// The sale as the service last reported it, read alike out of every sale answer, and how a finished sale
// was paid.

#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tandro {

struct TillSale {
    std::string orderId;
    /// The sale number shown to people.
    std::string number;
    /// "open", "paying", "paid", "failed" or "cancelled", kept as sent.
    std::string status;
    std::string currency;
    std::int64_t subtotal;
    std::int64_t discountTotal;
    std::int64_t taxTotal;
    std::int64_t tipAmount;
    /// What the buyer pays.
    std::int64_t total;
    std::optional<std::string> paymentMethod;
    /// The cheque number or transfer reference of a payment by hand.
    std::optional<std::string> handReference;

    bool operator==(const TillSale&) const = default;

    bool isPaid() const { return status == "paid"; }

    /// Reads the answer's JSON as a sale; none when it does not fit. Never throws.
    template <class Answer> static std::optional<TillSale> from(const Answer& answer) noexcept {
        try {
            return fromJSON(json::encode(answer));
        } catch (...) {
            return std::nullopt;
        }
    }
    static std::optional<TillSale> fromJSON(std::string_view json) noexcept;
};

BOOST_DESCRIBE_STRUCT(TillSale, (),
                      (orderId, number, status, currency, subtotal, discountTotal, taxTotal, tipAmount, total,
                       paymentMethod, handReference))

namespace paid_with {
struct Card {
    std::optional<std::string> brand;
    std::optional<std::string> last4;
    bool operator==(const Card&) const = default;
};
/// Minor units.
struct Cash {
    std::int64_t received;
    std::int64_t change;
    bool operator==(const Cash&) const = default;
};
struct Cheque {
    std::optional<std::string> number;
    bool operator==(const Cheque&) const = default;
};
struct Etransfer {
    std::optional<std::string> reference;
    bool operator==(const Etransfer&) const = default;
};
struct TwintQr {
    bool operator==(const TwintQr&) const = default;
};
struct TwintSticker {
    bool operator==(const TwintSticker&) const = default;
};
} // namespace paid_with

/// How a finished sale was paid.
struct PaidWith {
    using Card = paid_with::Card;
    using Cash = paid_with::Cash;
    using Cheque = paid_with::Cheque;
    using Etransfer = paid_with::Etransfer;
    using TwintQr = paid_with::TwintQr;
    using TwintSticker = paid_with::TwintSticker;

    std::variant<Card, Cash, Cheque, Etransfer, TwintQr, TwintSticker> value;

    bool operator==(const PaidWith&) const = default;

    /// The line that tells how the sale was paid ("Visa ending 4242", "Cheque no. 000123").
    std::string title() const;
};

} // namespace tandro
