#pragma once

#include "api/wire/assistant/answer_card.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The non-streamed answer to a question, and the stored messages of a conversation, which have the same form.

namespace tandro {

namespace assistant_wire {

/// One stored message of a conversation: a question or a reply. Absent optionals are left out.
struct Message {
    /// Who wrote it.
    struct Role : json::OpenString<Role> {
        using OpenString::OpenString;
        static constexpr Constant user{"user"};
        static constexpr Constant assistant{"assistant"};
        static constexpr std::array known{user, assistant};
    };
    /// A follow-up suggestion offered with the message.
    struct Chip {
        std::string name;
        std::string label;

        bool operator==(const Chip&) const = default;
    };
    using Card = assistant_wire::Card;

    std::string id;
    Role role;
    std::string text;
    /// May be empty, never missing.
    std::vector<Card> cards;
    std::string createdAt;
    std::optional<std::string> source;
    std::optional<std::vector<Chip>> chips;

    bool operator==(const Message&) const = default;
};

/// The monthly assistant allowance, as the ask and status answers carry it. Absent optionals are left out.
struct Allowance {
    using Plan = AllowancePlan;

    /// This month's help is used up.
    bool reached;
    Plan plan;
    /// When the allowance starts again.
    std::string resetsAt;
    /// A whole number here; the allowance event of the streams carries a fraction.
    std::int64_t usedShare;
    std::optional<std::int64_t> left;
    std::optional<double> warn;

    bool operator==(const Allowance&) const = default;
};

BOOST_DESCRIBE_STRUCT(Message::Chip, (), (name, label))
BOOST_DESCRIBE_STRUCT(Message, (), (id, role, text, cards, createdAt, source, chips))
BOOST_DESCRIBE_STRUCT(Allowance, (), (reached, plan, resetsAt, usedShare, left, warn))

} // namespace assistant_wire

/// The answer of the non-streamed ask; the client asks through the stream instead.
struct AssistantAskResponse {
    using Question = assistant_wire::Message;
    using Reply = assistant_wire::Message;
    using Allowance = assistant_wire::Allowance;

    std::string conversationId;
    Question question;
    Reply reply;
    /// The allowance after this question.
    Allowance allowance;

    bool operator==(const AssistantAskResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(AssistantAskResponse, (), (conversationId, question, reply, allowance))

} // namespace tandro
