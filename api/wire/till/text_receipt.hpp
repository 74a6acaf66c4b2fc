/*
 * Defines the request that texts a receipt and the answer that reports the text's status together
 * with the plan's allowance. The describe lines at the end list the members for reflection.
 */
#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Sending a sale's receipt by text message, and the business's allowance of text messages.

namespace tandro {

struct TextReceiptBody {
    struct Lang : json::OpenString<Lang> {
        using OpenString::OpenString;
        static constexpr Constant en{"en"};
        static constexpr Constant de{"de"};
        static constexpr Constant fr{"fr"};
        // The array's size is deduced from this list, so a constant added above but forgotten here
        // still compiles and is missing from `known`.
        static constexpr std::array known{en, de, fr};
    };

    // Left out when absent; `lang` has no such option.
    std::optional<std::string> phone;
    Lang lang;

    bool operator==(const TextReceiptBody&) const = default;
};

struct TextReceiptResponse {
    // Failure is one of the values, so an answer that decodes well can still report a text that
    // did not go through.
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant pending{"pending"};
        static constexpr Constant logged{"logged"};
        static constexpr Constant sent{"sent"};
        static constexpr Constant delivered{"delivered"};
        static constexpr Constant failed{"failed"};
        static constexpr std::array known{pending, logged, sent, delivered, failed};
    };
    struct Allowance {
        /// The service's plan identifiers.
        struct Plan : json::OpenString<Plan> {
            using OpenString::OpenString;
            static constexpr Constant free{"free"};
            static constexpr Constant plus{"plus"};
            static constexpr std::array known{free, plus};
        };

        Plan plan;
        std::int64_t used;
        // Nothing in this type keeps `used` within `limit`, so a remainder can be negative: a
        // limit of 50 with 52 used leaves -2.
        std::int64_t limit;

        bool operator==(const Allowance&) const = default;
    };

    std::string receiptId;
    std::string textId;
    Status status;
    std::string url;
    /// Where the text went, as the service words it.
    std::string sentTo;
    bool duplicate;
    Allowance allowance;
    std::string createdAt;

    bool operator==(const TextReceiptResponse&) const = default;
};

// A member missing from these lists is invisible to Boost.Describe, although the defaulted
// operator== still compares it.
BOOST_DESCRIBE_STRUCT(TextReceiptBody, (), (phone, lang))
BOOST_DESCRIBE_STRUCT(TextReceiptResponse::Allowance, (), (plan, used, limit))
BOOST_DESCRIBE_STRUCT(TextReceiptResponse, (),
                      (receiptId, textId, status, url, sentTo, duplicate, allowance, createdAt))

} // namespace tandro
