#pragma once

#include "TandroApp/ask/proposal.hpp"
#include "core/json_value.hpp"

#include <optional>
#include <string>
#include <variant>

namespace tandro {

/// One card of an Ask answer as the client keeps it. Streamed cards, stored conversations and live voice
/// frames all come through `decode`, which keeps the kinds shown, drops "attachment", "help" and "person",
/// and keeps any other type as `other`.
struct AskCard {
    struct Draft {
        std::string kind;
        std::string title;
        std::optional<std::string> to;
        std::optional<std::string> subject;
        std::string body;

        bool operator==(const Draft&) const = default;
    };
    struct Handoff {
        std::string to;
        std::string url;
        std::string request;
        std::optional<std::string> status;
        std::optional<std::string> resultTitle;

        bool operator==(const Handoff&) const = default;
    };

    /// An action that waits for the owner's decision.
    struct proposal {
        Proposal value;
        bool operator==(const proposal&) const = default;
    };
    /// The outcome of an action that ran.
    struct result {
        Proposal value;
        bool operator==(const result&) const = default;
    };
    /// A planned action.
    struct plan {
        Proposal value;
        bool operator==(const plan&) const = default;
    };
    struct draft {
        Draft value;
        bool operator==(const draft&) const = default;
    };
    struct handoff {
        Handoff value;
        bool operator==(const handoff&) const = default;
    };
    /// The month's allowance is used up until `resetsAt`.
    struct allowance {
        std::string resetsAt;
        bool operator==(const allowance&) const = default;
    };
    /// A card type the client does not model; holds the type.
    struct other {
        std::string type;
        bool operator==(const other&) const = default;
    };

    std::variant<proposal, result, plan, draft, handoff, allowance, other> value;

    bool operator==(const AskCard&) const = default;

    template <class C> [[nodiscard]] bool is() const { return std::holds_alternative<C>(value); }
    template <class C> [[nodiscard]] const C& as() const { return std::get<C>(value); }

    /// The card's identity within a list.
    [[nodiscard]] std::string id() const;
    /// The proposal of a proposal, result or plan card.
    [[nodiscard]] std::optional<Proposal> heldProposal() const;

    static std::optional<AskCard> decode(const JSONValue& value);
    /// Any card value with a JSON form (the stream's card union, a stored card).
    template <class T> static std::optional<AskCard> decodeValue(const T& card) {
        try {
            return decode(JSONValue::parse(json::encode(card)));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
};

BOOST_DESCRIBE_STRUCT(AskCard::Draft, (), (kind, title, to, subject, body))
BOOST_DESCRIBE_STRUCT(AskCard::Handoff, (), (to, url, request, status, resultTitle))

} // namespace tandro
