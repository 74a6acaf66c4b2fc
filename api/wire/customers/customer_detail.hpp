#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One customer's detail record: contact, city, totals, tags, conversation, note and marketing consent. No
// screen asks for it.

namespace tandro {

/// Every absent optional is written as null.
struct CustomerResponse {
    struct Tag {
        std::string id;
        std::string name;

        bool operator==(const Tag&) const = default;
    };
    /// The customer's marketing consent.
    struct Marketing {
        struct Email {
            /// E-mail marketing to the customer is in order.
            bool ok;

            bool operator==(const Email&) const = default;
        };
        /// Where text-message marketing stands.
        struct Texts : json::OpenString<Texts> {
            using OpenString::OpenString;
            static constexpr Constant yes{"yes"};
            static constexpr Constant waiting{"waiting"};
            static constexpr Constant noReply{"no_reply"};
            static constexpr Constant stopped{"stopped"};
            static constexpr Constant notSent{"not_sent"};
            static constexpr std::array known{yes, waiting, noReply, stopped, notSent};
        };

        bool newsletter;
        json::Nullable<Email> email;
        json::Nullable<Texts> texts;

        bool operator==(const Marketing&) const = default;
    };

    std::string id;
    json::Nullable<std::string> name;
    json::Nullable<std::string> email;
    json::Nullable<std::string> phone;
    json::Nullable<std::string> company;
    json::Nullable<std::string> city;
    std::string createdAt;
    bool deleted;
    /// The currency of `spent`.
    std::string currency;
    std::int64_t spent;
    std::int64_t purchases;
    std::int64_t bookings;
    std::int64_t visits;
    std::vector<Tag> tags;
    /// The customer's inbox conversation.
    json::Nullable<std::string> threadId;
    json::Nullable<std::string> note;
    Marketing marketing;

    bool operator==(const CustomerResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(CustomerResponse::Tag, (), (id, name))
BOOST_DESCRIBE_STRUCT(CustomerResponse::Marketing::Email, (), (ok))
BOOST_DESCRIBE_STRUCT(CustomerResponse::Marketing, (), (newsletter, email, texts))
BOOST_DESCRIBE_STRUCT(CustomerResponse, (),
                      (id, name, email, phone, company, city, createdAt, deleted, currency, spent, purchases,
                       bookings, visits, tags, threadId, note, marketing))

} // namespace tandro
