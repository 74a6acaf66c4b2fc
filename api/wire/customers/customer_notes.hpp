#pragma once

#include "base/json/json.hpp"

#include <string>
#include <vector>

// A customer's own note and the notes written in the customer's conversations: reading them and saving the
// note. No screen calls these.

namespace tandro {

namespace customer_notes {

/// A note written in one of the customer's conversations; an absent author is written as null.
struct ConversationNote {
    std::string id;
    std::string body;
    json::Nullable<std::string> by;
    std::string at;

    bool operator==(const ConversationNote&) const = default;
};

BOOST_DESCRIBE_STRUCT(ConversationNote, (), (id, body, by, at))

} // namespace customer_notes

struct CustomerNotesResponse {
    using ConversationNote = customer_notes::ConversationNote;

    /// Written as null when the customer has none.
    json::Nullable<std::string> note;
    std::vector<ConversationNote> conversationNotes;

    bool operator==(const CustomerNotesResponse&) const = default;
};

/// The complete new text of the note; an empty text is written as "".
struct CustomerNoteSaveBody {
    std::string note;

    bool operator==(const CustomerNoteSaveBody&) const = default;
};

/// The notes as they stand after the save; the same shape as the read answer.
struct CustomerNoteSaveResponse {
    using ConversationNote = customer_notes::ConversationNote;

    json::Nullable<std::string> note;
    std::vector<ConversationNote> conversationNotes;

    bool operator==(const CustomerNoteSaveResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(CustomerNotesResponse, (), (note, conversationNotes))
BOOST_DESCRIBE_STRUCT(CustomerNoteSaveBody, (), (note))
BOOST_DESCRIBE_STRUCT(CustomerNoteSaveResponse, (), (note, conversationNotes))

} // namespace tandro
