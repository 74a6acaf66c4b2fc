#pragma once

#include "TandroApp/ask/ask_turn.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"
#include "ui/core/props.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

class AskModel;

/// One question and its answer in the Ask transcript: the question on the right; beside the orb the tools
/// used, the streamed reply, its cards, pages to open, notices, a failure with "Try again", and under a
/// finished answer the copy button and the report menu. Every action goes to the Ask model, the clipboard or
/// the browser.
struct TurnView {
    std::shared_ptr<AskModel> model;
    AskTurn turn;
    /// The one proposal that takes the keyboard shortcuts.
    std::optional<std::string> firstWaitingCard;
    /// The web app's address of a service path.
    std::function<std::string(std::string)> webPage;
    /// The transcript's last turn: its answer keeps the room of a failure's note from the question on, so
    /// that an answer ending late in one moves nothing.
    bool last = false;

    ui::Node body(ui::Context& context) const;

    /// The reply as styled runs: inline markdown (bold, italic, code, links), or the text as it stands
    /// when it does not parse.
    static std::vector<ui::TextRun> markdown(std::string_view text);

    /// The page a hand-off's "Open" opens: a service path through `webPage`, a URL as it is, else the web
    /// app's home.
    static std::string handoffPage(const std::string& url,
                                   const std::function<std::string(std::string)>& webPage);

    bool operator==(const TurnView& other) const {
        return model == other.model && turn == other.turn && firstWaitingCard == other.firstWaitingCard &&
               last == other.last;
    }

private:
    ui::Node cardView(const AskCard& card, const std::function<void(const std::string&)>& openURL,
                      const std::function<void(const std::string&)>& copy) const;
    ui::Node actions(const std::function<void(const std::string&)>& copy) const;
};

/// Makes the transcript's row of a turn. It compares equal while what it adds to the turn does, so that the
/// transcript keeps the rows of the turns that did not change (a streamed piece copies no other turn).
struct TurnRow {
    std::shared_ptr<AskModel> model;
    std::optional<std::string> firstWaitingCard;
    std::function<std::string(std::string)> webPage;
    /// The id of the transcript's last turn.
    std::optional<std::string> lastId{};

    TurnView operator()(const AskTurns::Shared& turn) const {
        return TurnView{model, *turn, firstWaitingCard, webPage, lastId && turn->id == *lastId};
    }
    // As `TurnView`'s: the web page function is the screen's one for its whole life.
    bool operator==(const TurnRow& other) const {
        return model == other.model && firstWaitingCard == other.firstWaitingCard && lastId == other.lastId;
    }
};

/// The one-line row of the tools the assistant used; it scrolls sideways and never wraps.
struct FlowChips {
    std::vector<std::string> chips;

    ui::Node body(ui::Context& context) const;
    bool operator==(const FlowChips&) const = default;
};

} // namespace tandro
