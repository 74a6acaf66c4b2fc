#pragma once

#include "TandroApp/ask/proposal.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tandro {

/// The card of one proposal: approve, "Don’t send" and (when given) "Edit" while it waits; its outcome,
/// with Undo while the undo window is open, once decided. It holds no state and calls nothing itself.
struct ProposalCardView {
    Proposal proposal;
    /// A decision on it is in flight.
    bool busy = false;
    /// This card owns ⌘↩ (approve) and ⌘⌫ (don’t send); at most one card of a view does.
    bool takesShortcuts = false;
    std::function<void()> approve;
    std::function<void()> deny;
    /// Absent: the outcome row has no Undo button.
    std::function<void()> undo;
    std::optional<std::function<void()>> edit;

    ui::Node body(ui::Context& context) const;

    /// The sentence under a proposal that no longer waits.
    static std::string outcome(const Proposal& proposal);
    /// The status pill's text and its text and capsule colour tokens.
    struct PillLook {
        std::string text;
        std::string_view textColor;
        std::string_view fill;
    };
    static PillLook pill(const Proposal& proposal);
};

} // namespace tandro
