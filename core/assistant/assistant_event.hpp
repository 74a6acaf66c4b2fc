#pragma once

#include <string>
#include <variant>

namespace tandro {

namespace assistant_event {
/// The service took the message.
struct Accepted {
    std::string messageId;
    bool operator==(const Accepted&) const = default;
};
/// The message failed; `reason` is a sentence for the person.
struct Failed {
    std::string messageId;
    std::string reason;
    bool operator==(const Failed&) const = default;
};
/// The assistant began a turn.
struct TurnStarted {
    std::string turnId;
    bool operator==(const TurnStarted&) const = default;
};
/// Text of the running turn.
struct TurnText {
    std::string turnId;
    std::string text;
    bool operator==(const TurnText&) const = default;
};
/// The turn ended, with its text.
struct TurnEnded {
    std::string turnId;
    std::string text;
    bool operator==(const TurnEnded&) const = default;
};
} // namespace assistant_event

/// What a transport hears back. Two events are equal only as the same case with equal values.
struct AssistantEvent
    : std::variant<assistant_event::Accepted, assistant_event::Failed, assistant_event::TurnStarted,
                   assistant_event::TurnText, assistant_event::TurnEnded> {
    using variant::variant;
    using Accepted = assistant_event::Accepted;
    using Failed = assistant_event::Failed;
    using TurnStarted = assistant_event::TurnStarted;
    using TurnText = assistant_event::TurnText;
    using TurnEnded = assistant_event::TurnEnded;

    template <class T> bool is() const { return std::holds_alternative<T>(*this); }
    template <class T> const T& as() const { return std::get<T>(*this); }
};

} // namespace tandro
