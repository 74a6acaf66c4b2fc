#pragma once

#include "api/wire/assistant/action_record.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One card of an assistant answer, by "type". The non-streamed answer, stored conversations and both answer
// streams carry this one union; the Ask feature re-reads each card from the JSON written here, so a card
// writes back its "type" and every field it holds.

namespace tandro::assistant_wire {

/// A file attached to a conversation: inside the attachment card and as the answer of an upload.
struct AttachmentRecord {
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant image{"image"};
        static constexpr Constant pdf{"pdf"};
        static constexpr Constant sheet{"sheet"};
        static constexpr Constant text{"text"};
        static constexpr Constant document{"document"};
        static constexpr std::array known{image, pdf, sheet, text, document};
    };
    /// The attachment is pasted text of this many characters.
    struct Pasted {
        std::int64_t chars;

        bool operator==(const Pasted&) const = default;
    };

    /// What a later question lists in `attachmentIds`.
    std::string id;
    std::string name;
    Kind kind;
    /// The media type.
    std::string mime;
    std::int64_t bytes;
    /// Whether the service has a thumbnail.
    bool thumb;
    std::optional<Pasted> pasted;

    bool operator==(const AttachmentRecord&) const = default;
};

/// The business's plan with the service, as an allowance names it.
struct AllowancePlan : json::OpenString<AllowancePlan> {
    using OpenString::OpenString;
    static constexpr Constant free{"free"};
    static constexpr Constant plus{"plus"};
    static constexpr std::array known{free, plus};
};

// The card payloads. Each holds its tag in `type`; every absent optional is left out.
namespace card {

/// An action waiting for, or past, the owner's decision.
struct Proposal {
    using ProposalType = ActionRecord;

    std::string type;
    ProposalType proposal;

    bool operator==(const Proposal&) const = default;
};

/// The outcome of an action.
struct ResultValue {
    using Action = ActionRecord;

    std::string type;
    Action action;

    bool operator==(const ResultValue&) const = default;
};

/// An action presented as a plan.
struct Plan {
    using Action = ActionRecord;

    std::string type;
    Action action;

    bool operator==(const Plan&) const = default;
};

/// A message written for the owner to send or reuse.
struct Draft {
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant enquiryReply{"enquiry_reply"};
        static constexpr Constant reviewReply{"review_reply"};
        static constexpr Constant summary{"summary"};
        static constexpr std::array known{enquiryReply, reviewReply, summary};
    };

    std::string type;
    Kind kind;
    std::string title;
    std::optional<std::string> to;
    std::optional<std::string> subject;
    std::string body;
    std::optional<std::string> enquiryId;
    std::optional<std::string> reviewId;

    bool operator==(const Draft&) const = default;
};

/// Work handed over to the web app, followed by its status.
struct Handoff {
    struct To : json::OpenString<To> {
        using OpenString::OpenString;
        static constexpr Constant builder{"builder"};
        static constexpr Constant site{"site"};
        static constexpr Constant post{"post"};
        static constexpr Constant graphic{"graphic"};
        static constexpr Constant email{"email"};
        static constexpr Constant bundle{"bundle"};
        static constexpr std::array known{builder, site, post, graphic, email, bundle};
    };
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant open{"open"};
        static constexpr Constant ready{"ready"};
        static constexpr Constant done{"done"};
        static constexpr Constant cancelled{"cancelled"};
        static constexpr std::array known{open, ready, done, cancelled};
    };

    std::string type;
    To to;
    std::string url;
    std::string request;
    std::optional<std::string> handoffId;
    std::optional<Status> status;
    std::optional<std::string> resultTitle;

    bool operator==(const Handoff&) const = default;
};

/// This month's help from the assistant is used up.
struct Allowance {
    using Plan = AllowancePlan;

    std::string type;
    Plan plan;
    /// When the allowance starts again.
    std::string resetsAt;

    bool operator==(const Allowance&) const = default;
};

/// A file the person attached to the conversation.
struct Attachment {
    using AttachmentType = AttachmentRecord;

    std::string type;
    AttachmentType attachment;

    bool operator==(const Attachment&) const = default;
};

/// A help article.
struct Help {
    std::string type;
    std::string id;
    std::string title;
    std::string category;
    std::string url;
    std::optional<std::vector<std::string>> roles;

    bool operator==(const Help&) const = default;
};

/// A question with a link for a person to take it up.
struct Person {
    std::string type;
    std::string question;
    std::string url;

    bool operator==(const Person&) const = default;
};

} // namespace card

/// Tags are compared exactly, in this order; a known tag with a bad payload fails the card (and whatever
/// holds it), anything else is kept whole as `Unknown`.
struct Card
    : json::TaggedUnion<"type", json::Case<"proposal", card::Proposal>,
                        json::Case<"result", card::ResultValue>, json::Case<"plan", card::Plan>,
                        json::Case<"draft", card::Draft>, json::Case<"handoff", card::Handoff>,
                        json::Case<"allowance", card::Allowance>, json::Case<"attachment", card::Attachment>,
                        json::Case<"help", card::Help>, json::Case<"person", card::Person>> {
    using TaggedUnion::TaggedUnion;
    using Proposal = card::Proposal;
    using ResultValue = card::ResultValue;
    using Plan = card::Plan;
    using Draft = card::Draft;
    using Handoff = card::Handoff;
    using Allowance = card::Allowance;
    using Attachment = card::Attachment;
    using Help = card::Help;
    using Person = card::Person;
};

BOOST_DESCRIBE_STRUCT(AttachmentRecord::Pasted, (), (chars))
BOOST_DESCRIBE_STRUCT(AttachmentRecord, (), (id, name, kind, mime, bytes, thumb, pasted))

namespace card {
BOOST_DESCRIBE_STRUCT(Proposal, (), (type, proposal))
BOOST_DESCRIBE_STRUCT(ResultValue, (), (type, action))
BOOST_DESCRIBE_STRUCT(Plan, (), (type, action))
BOOST_DESCRIBE_STRUCT(Draft, (), (type, kind, title, to, subject, body, enquiryId, reviewId))
BOOST_DESCRIBE_STRUCT(Handoff, (), (type, to, url, request, handoffId, status, resultTitle))
BOOST_DESCRIBE_STRUCT(Allowance, (), (type, plan, resetsAt))
BOOST_DESCRIBE_STRUCT(Attachment, (), (type, attachment))
BOOST_DESCRIBE_STRUCT(Help, (), (type, id, title, category, url, roles))
BOOST_DESCRIBE_STRUCT(Person, (), (type, question, url))
} // namespace card

} // namespace tandro::assistant_wire

// Compiled once, in answer_card.cpp, for every answer that holds cards.
extern template struct tandro::json::Codec<tandro::assistant_wire::Card>;
