#pragma once

#include "api/wire/orders/orders.hpp"
#include "base/json/json.hpp"

#include <array>
#include <optional>
#include <string>

// Issuing an order's receipt as a QR code, by e-mail or by text message.

namespace tandro {

namespace receipt_body {

/// The receipt's language; the same in every case.
struct Lang : json::OpenString<Lang> {
    using OpenString::OpenString;
    static constexpr Constant en{"en"};
    static constexpr Constant de{"de"};
    static constexpr Constant fr{"fr"};
    static constexpr std::array known{en, de, fr};
};

struct Qr {
    using Lang = receipt_body::Lang;

    /// "qr".
    std::string channel;
    Lang lang;

    bool operator==(const Qr&) const = default;
};

struct Email {
    using Lang = receipt_body::Lang;

    /// Marketing consent given with the address; every field left out when absent.
    struct Marketing {
        std::optional<std::string> box;
        std::optional<bool> ticked;
        std::optional<std::string> notice;
        std::optional<bool> noThanks;
        std::optional<std::string> birthday;

        bool operator==(const Marketing&) const = default;
    };

    /// "email".
    std::string channel;
    Lang lang;
    std::string email;
    /// Left out when absent.
    std::optional<Marketing> marketing;

    bool operator==(const Email&) const = default;
};

struct Sms {
    using Lang = receipt_body::Lang;

    /// "sms".
    std::string channel;
    Lang lang;
    std::string phone;

    bool operator==(const Sms&) const = default;
};

BOOST_DESCRIBE_STRUCT(Qr, (), (channel, lang))
BOOST_DESCRIBE_STRUCT(Email::Marketing, (), (box, ticked, notice, noThanks, birthday))
BOOST_DESCRIBE_STRUCT(Email, (), (channel, lang, email, marketing))
BOOST_DESCRIBE_STRUCT(Sms, (), (channel, lang, phone))

} // namespace receipt_body

/// Told apart by "channel"; any other body is held whole.
struct ReceiptBody
    : json::TaggedUnion<"channel", json::Case<"qr", receipt_body::Qr>,
                        json::Case<"email", receipt_body::Email>, json::Case<"sms", receipt_body::Sms>> {
    using TaggedUnion::TaggedUnion;
    using Qr = receipt_body::Qr;
    using Email = receipt_body::Email;
    using Sms = receipt_body::Sms;
};

struct ReceiptResponse {
    /// The channels of the order record's receipts.
    using Channel = OrderResponse::Receipt::Channel;
    /// Three values here; the receipts listed in the order record know two more.
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant created{"created"};
        static constexpr Constant sent{"sent"};
        static constexpr Constant logged{"logged"};
        static constexpr std::array known{created, sent, logged};
    };

    std::string receiptId;
    Channel channel;
    Status status;
    std::string url;
    /// Always written, as null when absent.
    json::Nullable<std::string> sentTo;
    std::string createdAt;

    bool operator==(const ReceiptResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(ReceiptResponse, (), (receiptId, channel, status, url, sentTo, createdAt))

} // namespace tandro
