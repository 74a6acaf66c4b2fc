#pragma once

#include "api/wire/inbox/conversation_channel.hpp"
#include "api/wire/inbox/inbox_about.hpp"
#include "api/wire/inbox/inbox_drafts.hpp"
#include "api/wire/inbox/inbox_messages.hpp"
#include "api/wire/inbox/inbox_shapes.hpp"
#include "base/json/json.hpp"

#include <array>
#include <string>
#include <vector>

// One customer conversation: its inbox state, the ways to reply, the messages, a waiting draft, what is known
// about the customer, the permissions and the change-feed cursor.

namespace tandro {

/// Every field is written; absent optionals as null.
struct InboxConversationResponse {
    using Channel = inbox::Channel;
    using State = inbox::State;
    /// A way the business can reply.
    struct Target {
        using Channel = inbox::Channel;
        /// Why the business cannot reply on this target.
        struct Blocked {
            struct Reason : json::OpenString<Reason> {
                using OpenString::OpenString;
                static constexpr Constant textsOff{"texts_off"};
                static constexpr Constant optedOut{"opted_out"};
                static constexpr Constant whatsapp{"whatsapp"};
                static constexpr Constant social{"social"};
                static constexpr Constant other{"other"};
                static constexpr std::array known{textsOff, optedOut, whatsapp, social, other};
            };

            Reason reason;
            /// Shown in place of the reply box.
            std::string message;

            bool operator==(const Blocked&) const = default;
        };
        struct QuietHours {
            std::string start;
            std::string end;

            bool operator==(const QuietHours&) const = default;
        };

        std::string threadId;
        Channel channel;
        /// The customer's address on this channel.
        json::Nullable<std::string> to;
        /// The business's own sending address on this channel.
        json::Nullable<std::string> from;
        bool public_;
        json::Nullable<Blocked> blocked;
        json::Nullable<QuietHours> quietHours;

        bool operator==(const Target&) const = default;
    };
    using Message = inbox::Message;
    using Draft = inbox::Draft;
    using About = inbox::About;
    struct Can {
        bool reply;
        /// Asking the assistant for a draft.
        bool draft;
        /// With `draft`: ask for one as soon as a conversation without one opens.
        bool autoDraft;

        bool operator==(const Can&) const = default;
    };
    using Live = inbox::Live;

    std::string key;
    std::string name;
    json::Nullable<std::string> customerId;
    std::vector<Channel> channels;
    /// A change on any of these threads concerns the conversation.
    std::vector<std::string> threadIds;
    /// Where a reply goes when there are no targets.
    std::string replyThreadId;
    State state;
    std::vector<Target> targets;
    std::vector<Message> messages;
    bool more;
    json::Nullable<Draft> draft;
    About about;
    Can can;
    Live live;

    bool operator==(const InboxConversationResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InboxConversationResponse::Target::Blocked, (), (reason, message))
BOOST_DESCRIBE_STRUCT(InboxConversationResponse::Target::QuietHours, (), (start, end))
BOOST_DESCRIBE_STRUCT(InboxConversationResponse::Target, (),
                      (threadId, channel, to, from, public_, blocked, quietHours))
BOOST_DESCRIBE_STRUCT(InboxConversationResponse::Can, (), (reply, draft, autoDraft))
BOOST_DESCRIBE_STRUCT(InboxConversationResponse, (),
                      (key, name, customerId, channels, threadIds, replyThreadId, state, targets, messages,
                       more, draft, about, can, live))

} // namespace tandro
