#pragma once

#include "TandroApp/ask/proposal.hpp"
#include "base/async/task.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tandro {

/// The phases of a live voice conversation.
enum class VoicePhase { off, connecting, reconnecting, listening, thinking, speaking, interrupted, ended };

/// Why a live session ended.
enum class VoiceEndCode {
    bye,
    idle,
    time,
    allowanceUsed,
    replaced,
    failed,
    lost,
    unavailable,
    notice,
    firstNotice,
    micBlocked,
    micFailed
};

/// What the Ask model needs of the live voice model of its business: handing a conversation over, the phase,
/// a decided proposal for the live cards, and the end of a session.
class LiveVoicing {
public:
    /// The conversation id (when the assistant replied in the session) and the end code.
    using Finished = std::function<void(std::optional<std::string>, VoiceEndCode)>;

    virtual ~LiveVoicing() = default;
    /// Starts a live session continuing `conversationId` (a new one when none), unless one runs.
    virtual rt::Task<void> talk(std::optional<std::string> conversationId) = 0;
    [[nodiscard]] virtual VoicePhase phase() const = 0;
    /// The voice model's proposal event: every live card of that proposal takes it.
    virtual void dispatchProposal(const Proposal& proposal) = 0;
    /// Called on the main thread whenever a live session ends.
    virtual void setOnFinished(Finished finished) = 0;
};

} // namespace tandro
