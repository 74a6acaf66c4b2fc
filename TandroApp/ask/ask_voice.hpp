#pragma once

#include "base/async/task.hpp"
#include "ui/core/node.hpp"

#include <memory>
#include <optional>

namespace tandro {

class AskModel;

/// What the Ask screen shows of its business's live voice. The session hands it to `AskView` (none where
/// there is no live voice), so that Ask never needs to know the voice model. Main thread only.
class AskVoice {
public:
    virtual ~AskVoice() = default;

    /// Reads again whether live voice is offered here; the screen asks once its gate is ready.
    virtual rt::Task<void> refresh() = 0;
    /// A live call runs.
    [[nodiscard]] virtual bool live() const = 0;
    /// The composer may offer to start a call.
    [[nodiscard]] virtual bool available() const = 0;
    /// Ends a running call; without one nothing happens.
    virtual void end() = 0;
    /// In place of the conversation: the live screen during a call, the voice notice while it is due.
    [[nodiscard]] virtual std::optional<ui::Node> screen(const std::shared_ptr<AskModel>& ask) const = 0;
    /// Above the composer: why voice stopped, when it stopped with a problem.
    [[nodiscard]] virtual std::optional<ui::Node> problemCard() const = 0;
};

} // namespace tandro
