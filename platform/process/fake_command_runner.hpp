#pragma once

#include "platform/process/command_runner.hpp"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <variant>

namespace tandro::platform {

/// Replays scripted outcomes in order (or asks `respond`) and records every call. With nothing scripted a
/// run fails to launch, as on a desktop without the tool.
class FakeCommandRunner final : public CommandRunner {
public:
    struct Call {
        std::string executable;
        std::vector<std::string> arguments;
        double timeout = 0;
        bool operator==(const Call&) const = default;
    };
    using Answer = std::variant<CommandOutcome, LaunchError>;

    /// Consulted first when set.
    std::function<Answer(const Call&)> respond;

    void answer(CommandOutcome outcome) {
        std::lock_guard lock(mutex_);
        answers_.emplace_back(std::move(outcome));
    }
    /// A run that exits 0 with this output.
    void answer(std::string out) { answer(CommandOutcome::exited(0, std::move(out))); }
    void failToLaunch(int errorNumber = 2) {
        std::lock_guard lock(mutex_);
        answers_.emplace_back(LaunchError("fake", errorNumber));
    }

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    CommandOutcome run(const std::string& executable, const std::vector<std::string>& arguments,
                       double timeoutSeconds) override {
        Call call{executable, arguments, timeoutSeconds};
        std::optional<Answer> answer;
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(call);
            if (!respond && !answers_.empty()) {
                answer = std::move(answers_.front());
                answers_.pop_front();
            }
        }
        if (respond)
            answer = respond(call);
        if (!answer)
            throw LaunchError(executable, 2);
        if (auto* error = std::get_if<LaunchError>(&*answer))
            throw *error;
        return std::get<CommandOutcome>(std::move(*answer));
    }

private:
    mutable std::mutex mutex_;
    std::deque<Answer> answers_;
    std::vector<Call> calls_;
};

} // namespace tandro::platform
