#pragma once

#include "TandroApp/ask/ask_card.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tandro {

/// One question of an Ask conversation and its streamed answer.
struct AskTurn {
    /// The states of a turn; `failed` carries the text shown.
    struct State {
        struct failed {
            std::string text;
            bool operator==(const failed&) const = default;
        };
        struct sending {
            bool operator==(const sending&) const = default;
        };
        struct streaming {
            bool operator==(const streaming&) const = default;
        };
        struct done {
            bool operator==(const done&) const = default;
        };
        struct stopped {
            bool operator==(const stopped&) const = default;
        };

        std::variant<failed, sending, streaming, done, stopped> value{sending{}};

        bool operator==(const State&) const = default;
        template <class C> [[nodiscard]] bool is() const { return std::holds_alternative<C>(value); }
        /// The failure text, when failed.
        [[nodiscard]] std::optional<std::string> failure() const {
            if (const auto* f = std::get_if<failed>(&value))
                return f->text;
            return std::nullopt;
        }
    };

    /// A lowercase UUID; also the idempotency key of the turn's stream.
    std::string id{};
    std::string question{};
    std::vector<std::string> attachmentNames{};
    std::vector<std::string> attachmentIds{};
    /// The service's id of the turn, from `asked` or `start`.
    std::optional<std::string> turnId{};
    std::string reply{};
    std::vector<std::string> chips{};
    std::vector<AskCard> cards{};
    std::vector<std::string> notices{};
    /// Application paths to open, each once.
    std::vector<std::string> links{};
    /// The reply message's id, from `done`; reports need it.
    std::optional<std::string> replyId{};
    State state{};
    bool reported = false;

    bool operator==(const AskTurn&) const = default;

    /// Sending or streaming.
    [[nodiscard]] bool isActive() const { return state.is<State::sending>() || state.is<State::streaming>(); }
};

} // namespace tandro
