#pragma once

#include "api/wire/inbox/inbox_reply.hpp"
#include "api/wire/inbox/inbox_shapes.hpp"
#include "base/json/json.hpp"

#include <optional>
#include <string>

// Reply drafts waiting for approval: asking the assistant for one, saving, approving (which sends it) and
// discarding. The conversation and the ask and save answers carry the same draft.

namespace tandro {

namespace inbox {

/// A reply prepared by the assistant or a team member; absent optionals are written as null.
struct Draft {
    /// The team member the draft is by.
    using Editor = inbox::Member;

    std::string id;
    std::string threadId;
    std::string body;
    /// The assistant wrote it.
    bool tandro;
    json::Nullable<Editor> editor;
    /// The service holds the draft back.
    bool held;
    /// The message the draft answers.
    json::Nullable<std::string> answersMessageId;

    bool operator==(const Draft&) const = default;
};

BOOST_DESCRIBE_STRUCT(Draft, (), (id, threadId, body, tandro, editor, held, answersMessageId))

} // namespace inbox

/// Absent `replaceDraftId` asks for a first draft and is left out.
struct InboxDraftAskBody {
    std::optional<std::string> replaceDraftId;

    bool operator==(const InboxDraftAskBody&) const = default;
};

struct InboxDraftAskResponse {
    using Draft = inbox::Draft;

    Draft draft;

    bool operator==(const InboxDraftAskResponse&) const = default;
};

/// Absent `takeOver` is left out.
struct InboxDraftSaveBody {
    std::string body;
    std::optional<bool> takeOver;

    bool operator==(const InboxDraftSaveBody&) const = default;
};

struct InboxDraftSaveResponse {
    using Draft = inbox::Draft;

    /// Written as null when the service returns none.
    json::Nullable<Draft> draft;

    bool operator==(const InboxDraftSaveResponse&) const = default;
};

/// Absent fields are left out, so approving as drafted sends {}.
struct InboxDraftApproveBody {
    /// Edited text to send in place of the draft's own.
    std::optional<std::string> body;
    std::optional<std::string> later;
    std::optional<bool> done;

    bool operator==(const InboxDraftApproveBody&) const = default;
};

/// The same shape as a reply's answer; absent optionals are written as null.
struct InboxDraftApproveResponse {
    using Outcome = inbox::Outcome;
    using Guard = inbox::Guard;

    Outcome outcome;
    json::Nullable<std::string> messageId;
    json::Nullable<std::string> sendAfter;
    std::string message;
    json::Nullable<Guard> guard;

    bool operator==(const InboxDraftApproveResponse&) const = default;
};

struct InboxDraftDiscardResponse {
    bool discarded;

    bool operator==(const InboxDraftDiscardResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InboxDraftAskBody, (), (replaceDraftId))
BOOST_DESCRIBE_STRUCT(InboxDraftAskResponse, (), (draft))
BOOST_DESCRIBE_STRUCT(InboxDraftSaveBody, (), (body, takeOver))
BOOST_DESCRIBE_STRUCT(InboxDraftSaveResponse, (), (draft))
BOOST_DESCRIBE_STRUCT(InboxDraftApproveBody, (), (body, later, done))
BOOST_DESCRIBE_STRUCT(InboxDraftApproveResponse, (), (outcome, messageId, sendAfter, message, guard))
BOOST_DESCRIBE_STRUCT(InboxDraftDiscardResponse, (), (discarded))

} // namespace tandro
