#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "base/async/task.hpp"
#include "base/async/time.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tandro {

class SignInSession;
namespace platform {
class HostNaming;
}

/// Signs this computer in with the phone: asks the service for a device link, shows it as a QR code and
/// polls until the phone approves or refuses, or the link runs out. One model is one attempt. Main thread.
class PhoneSignInModel final : public rt::Observable, public std::enable_shared_from_this<PhoneSignInModel> {
public:
    struct State {
        struct showing {
            std::string url;
            rt::WallTime expiresAt;
            bool operator==(const showing&) const = default;
        };
        struct failed {
            Problem problem;
            bool operator==(const failed&) const = default;
        };
        struct starting {
            bool operator==(const starting&) const = default;
        };
        struct denied {
            bool operator==(const denied&) const = default;
        };
        struct expired {
            bool operator==(const expired&) const = default;
        };
        struct signedIn {
            bool operator==(const signedIn&) const = default;
        };
        std::variant<showing, failed, starting, denied, expired, signedIn> value{starting{}};

        template <class C> [[nodiscard]] bool is() const { return std::holds_alternative<C>(value); }
        template <class C> [[nodiscard]] const C& as() const { return std::get<C>(value); }
        bool operator==(const State&) const = default;
    };
    using Now = std::function<rt::WallTime()>;
    /// Suspends for that many seconds; returns early when the task is cancelled.
    using Wait = std::function<rt::Task<void>(double seconds)>;

    PhoneSignInModel(std::shared_ptr<SignInSession> session, Now now = {}, Wait wait = {});

    rt::Prop<State> state{State{}};
    const std::shared_ptr<SignInSession> session;
    const Now now;
    const Wait wait;

    /// One whole attempt: start the link, then poll until it ends or the calling task is cancelled.
    rt::Task<void> run();

    /// This computer's name as the system shows it, or "This Mac" when it gives none.
    static std::string computerName(platform::HostNaming& system);

    /// Seconds between polls, never below 1 (read by tests).
    [[nodiscard]] double pollSeconds() const { return pollSeconds_.peek(); }

private:
    static rt::Task<void> runTask(std::shared_ptr<PhoneSignInModel> self);
    static rt::Task<void> poll(std::shared_ptr<PhoneSignInModel> self);

    rt::Prop<std::optional<std::string>> pollToken_{};
    rt::Prop<double> pollSeconds_{2};
    /// Runs the calls; their failures end in `state`, in the phone step's words.
    app::ModelCalls calls_;
};

} // namespace tandro
