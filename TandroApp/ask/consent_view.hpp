#pragma once

#include "TandroApp/ask/ask_model.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <optional>

namespace tandro {

/// The disclosure the owner accepts before the assistant can be used in a business: which AI providers take
/// part, what each receives and where, whether it trains on it; "I agree", and "Not now" when there is a
/// way to leave.
struct ConsentView {
    AskModel::Consent consent;
    std::function<void()> agree;
    std::optional<std::function<void()>> notNow;

    ui::Node body(ui::Context& context) const;

    /// The caption under a provider: where it runs, and that it does not train on what it receives.
    static std::string whereLine(const AskModel::Consent::Provider& provider);
};

} // namespace tandro
