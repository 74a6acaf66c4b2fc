#pragma once

#include "api/wire/studio/studio_runner.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The studio chat: a page of messages, the message record, sending a message and the service's answer.
// Answers write an absent optional as null; the query and the send body leave it out.

namespace tandro {

namespace studio {

struct Message {
    /// Who wrote the message.
    struct Role : json::OpenString<Role> {
        using OpenString::OpenString;
        static constexpr Constant user{"user"};
        static constexpr Constant assistant{"assistant"};
        static constexpr std::array known{user, assistant};
    };
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant reply{"reply"};
        static constexpr Constant question{"question"};
        static constexpr Constant plan{"plan"};
        static constexpr Constant saved{"saved"};
        static constexpr Constant answer{"answer"};
        static constexpr std::array known{reply, question, plan, saved, answer};
    };
    /// The website plan a message proposes.
    struct Plan {
        struct Page {
            std::string name;
            /// One text naming the page's sections.
            std::string sections;

            bool operator==(const Page&) const = default;
        };

        std::vector<Page> pages;
        std::string style;
        std::vector<std::string> asks;
        std::vector<std::string> palette;
        std::vector<std::string> ideas;

        bool operator==(const Plan&) const = default;
    };
    /// A quick reply offered with the message.
    struct Quick {
        std::string label;

        bool operator==(const Quick&) const = default;
    };
    struct Image {
        std::string name;
        std::string url;
        json::Nullable<std::int64_t> width;
        json::Nullable<std::int64_t> height;

        bool operator==(const Image&) const = default;
    };
    struct Paste {
        std::string text;
        std::int64_t chars;

        bool operator==(const Paste&) const = default;
    };

    std::string id;
    Role role;
    std::string text;
    json::Nullable<Kind> kind;
    std::vector<std::string> choices;
    json::Nullable<Plan> plan;
    std::vector<std::string> suggestions;
    json::Nullable<std::string> versionId;
    bool chat;
    json::Nullable<Quick> quick;
    std::vector<Image> images;
    std::vector<Paste> pastes;
    json::Nullable<std::string> authorName;
    json::Nullable<std::string> runId;
    std::string createdAt;

    bool operator==(const Message&) const = default;
};

BOOST_DESCRIBE_STRUCT(Message::Plan::Page, (), (name, sections))
BOOST_DESCRIBE_STRUCT(Message::Plan, (), (pages, style, asks, palette, ideas))
BOOST_DESCRIBE_STRUCT(Message::Quick, (), (label))
BOOST_DESCRIBE_STRUCT(Message::Image, (), (name, url, width, height))
BOOST_DESCRIBE_STRUCT(Message::Paste, (), (text, chars))
BOOST_DESCRIBE_STRUCT(Message, (),
                      (id, role, text, kind, choices, plan, suggestions, versionId, chat, quick, images,
                       pastes, authorName, runId, createdAt))

} // namespace studio

/// The chat pages by message id: "before" the first message held, or "after" the last.
struct StudioMessagesQuery {
    std::optional<std::string> before;
    std::optional<std::string> after;
    std::optional<std::int64_t> limit;

    bool operator==(const StudioMessagesQuery&) const = default;
};

struct StudioMessagesResponse {
    using Message = studio::Message;

    /// Oldest first.
    std::vector<Message> messages;
    /// Earlier messages exist beyond this page.
    bool more;

    bool operator==(const StudioMessagesResponse&) const = default;
};

struct StudioSendBody {
    using Mode = studio::Mode;
    /// A selection on the site the message is about.
    struct Selection {
        std::string loc;
        std::string label;
        std::string tag;
        std::string text;

        bool operator==(const Selection&) const = default;
    };
    struct Attachment {
        std::string media;

        bool operator==(const Attachment&) const = default;
    };
    struct Paste {
        std::string text;

        bool operator==(const Paste&) const = default;
    };

    std::string text;
    std::optional<Mode> mode;
    /// "approve" when the owner approves a proposed plan.
    std::optional<std::string> action;
    std::optional<Selection> selection;
    std::optional<std::vector<Attachment>> attachments;
    std::optional<std::vector<Paste>> pastes;
    std::optional<std::string> url;

    bool operator==(const StudioSendBody&) const = default;
};

struct StudioSendResponse {
    using Message = studio::Message;

    Message message;
    json::Nullable<std::string> runId;
    /// The message's work waits in the runner's queue.
    bool queued;

    bool operator==(const StudioSendResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(StudioMessagesQuery, (), (before, after, limit))
BOOST_DESCRIBE_STRUCT(StudioMessagesResponse, (), (messages, more))
BOOST_DESCRIBE_STRUCT(StudioSendBody::Selection, (), (loc, label, tag, text))
BOOST_DESCRIBE_STRUCT(StudioSendBody::Attachment, (), (media))
BOOST_DESCRIBE_STRUCT(StudioSendBody::Paste, (), (text))
BOOST_DESCRIBE_STRUCT(StudioSendBody, (), (text, mode, action, selection, attachments, pastes, url))
BOOST_DESCRIBE_STRUCT(StudioSendResponse, (), (message, runId, queued))

} // namespace tandro
