#pragma once

#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class SessionModel;

/// The sign-in flows' model: the steps and their state. The ways of signing in (code, passkey, Apple,
/// Google, the phone) come with the sign-in screen; until then its operations change nothing.
class SignInModel final : public rt::Observable {
public:
    enum class Step { start, email, code, appleLinkFirst, hiddenEmail, iphone, startNew };

    SignInModel(std::shared_ptr<SessionModel> session, bool passkeys)
        : session(std::move(session)), passkeys(passkeys) {}

    const std::shared_ptr<SessionModel> session;
    /// The model holds a passkey provider (fixed at creation).
    const bool passkeys;

    rt::Prop<Step> step{Step::start};
    rt::Prop<std::optional<Problem>> problem{};
    rt::Prop<std::optional<std::string>> fieldError{};
    rt::Prop<std::string> email{};
    rt::Prop<bool> sending{false};
    rt::Prop<bool> waitingForPasskey{false};
    rt::Prop<bool> demo{false};
    /// The demo state the development argument "-TandroSignIn" asked for.
    rt::Prop<std::optional<std::string>> demoState{};

    void showDemo(std::string state) {
        demo = true;
        demoState = std::move(state);
    }
    /// Sends a code to the address again, for the same person.
    rt::Task<void> signInAgain(std::string address) {
        email = std::move(address);
        if (step.peek() != Step::email)
            step = Step::email;
        co_return;
    }
    rt::Task<void> usePasskey() { co_return; }
};

} // namespace tandro
