#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/signin/sign_in_sources.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/task.hpp"
#include "base/async/time.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIError;
class SignInSession;
struct AppleSignInResponse;
struct GoogleSignInResponse;

/// The model behind the sign-in screen and the sign-in-again sheet: the step shown, what is typed, the busy
/// flags of each way, the notice and field message, and the two clocks of the e-mail code. Every way that
/// succeeds hands the new session to the session model and resets the model. Failures are state, never
/// thrown; the notice is the runner's `problem`, in sign-in's own words. Main thread only.
class SignInModel final : public rt::Observable,
                          public app::ModelCalls,
                          public std::enable_shared_from_this<SignInModel> {
public:
    enum class Step { start, email, code, appleLinkFirst, hiddenEmail, iphone, startNew };
    enum class Way { passkey, google, apple };
    using Now = std::function<rt::WallTime()>;

    /// `passkeys` is kept only when the environment offers passkeys; `apple` defaults to the system's when
    /// the environment offers Sign in with Apple. Google is offered only through the given source (the
    /// composition root makes the system one from the environment's client id).
    static std::shared_ptr<SignInModel> make(std::shared_ptr<SignInSession> session,
                                             std::shared_ptr<PasskeySignIn> passkeys = nullptr,
                                             std::shared_ptr<GoogleIDTokenSource> google = nullptr,
                                             std::shared_ptr<AppleCredentialSource> apple = nullptr,
                                             Now now = {});

    rt::Prop<Step> step{Step::start};
    rt::Prop<std::string> email{};
    /// At most six decimal digits; write it through `setCode`.
    rt::Prop<std::string> code{};
    rt::Prop<bool> sending{false};
    rt::Prop<bool> checking{false};
    rt::Prop<bool> waitingForPasskey{false};
    rt::Prop<bool> googleOffered{false};
    rt::Prop<bool> waitingForGoogle{false};
    rt::Prop<bool> appleOffered{false};
    rt::Prop<bool> waitingForApple{false};
    rt::Prop<std::optional<std::string>> appleAddress{};
    rt::Prop<bool> tooManyCodes{false};
    rt::Prop<std::optional<Way>> lastWay{};
    rt::Prop<bool> passkeyUnknown{false};
    rt::Prop<std::optional<std::string>> fieldError{};
    rt::Prop<std::optional<rt::WallTime>> resendAt{};
    rt::Prop<std::optional<rt::WallTime>> blockedUntil{};

    const std::shared_ptr<SignInSession> session;
    const std::shared_ptr<PasskeySignIn> passkeys;
    const std::shared_ptr<GoogleIDTokenSource> google;
    const std::shared_ptr<AppleCredentialSource> apple;
    const Now now;
    /// This computer's name as the system shows it, for the phone sign-in step (read off the main queue
    /// once the sign-in screen or sheet shows).
    rt::Prop<std::string> computerName{std::string("This Mac")};

    /// The placeholder of the e-mail field and the sample of its message.
    static constexpr std::string_view sampleAddress = "name@example.com";
    /// The service's public web address, named where an account is missing.
    static constexpr std::string_view publicWeb = "tandro.app";

    // Derived values.
    [[nodiscard]] std::string normalizedEmail() const;
    [[nodiscard]] bool emailLooksRight() const;
    [[nodiscard]] bool codeComplete() const;
    [[nodiscard]] bool canUsePasskey() const { return passkeys != nullptr; }
    [[nodiscard]] bool isOffline() const;
    [[nodiscard]] std::string passkeyLinkTitle() const;
    [[nodiscard]] bool isDemo() const { return demo_; }

    /// Keeps the digits of `typed`, at most six; a changed code clears the field message.
    void setCode(const std::string& typed);

    // Moving between steps.
    void continueWithEmail();
    void signInWithIPhone();
    void startNew();
    void useDifferentEmail();
    void otherWays();

    // The e-mail code.
    rt::Task<void> sendCode();
    rt::Task<void> resend();
    rt::Task<void> verify();
    rt::Task<void> signInAgain(std::string email);

    // Passkeys, Google and Apple.
    rt::Task<void> loadProviders();
    rt::Task<void> usePasskey();
    rt::Task<void> passkeyInstead();
    rt::Task<void> continueWithGoogle();
    rt::Task<void> continueWithApple();
    rt::Task<void> finishHiddenEmail();
    rt::Task<void> emailCodeInstead();
    rt::Task<void> tryAgain();

    /// Whole seconds left until `resendAt` (rounded up; 0 when none or past).
    [[nodiscard]] long resendSeconds(rt::WallTime at) const;
    /// Whole seconds left until `blockedUntil`.
    [[nodiscard]] long blockedSeconds(rt::WallTime at) const;

    /// One of the named demo states of the development builds.
    void showDemo(const std::string& state);

    SignInModel(std::shared_ptr<SignInSession> session, std::shared_ptr<PasskeySignIn> passkeys,
                std::shared_ptr<GoogleIDTokenSource> google, std::shared_ptr<AppleCredentialSource> apple,
                Now now);

private:
    using Self = std::shared_ptr<SignInModel>;
    static rt::Task<void> sendCodeTask(Self self);
    /// Whether a code went out.
    static rt::Task<bool> sendCodeSent(Self self);
    static rt::Task<void> resendTask(Self self);
    static rt::Task<void> verifyTask(Self self);
    static rt::Task<void> signInAgainTask(Self self, std::string email);
    static rt::Task<void> loadProvidersTask(Self self);
    static rt::Task<void> usePasskeyTask(Self self);
    static rt::Task<void> passkeyInsteadTask(Self self);
    static rt::Task<void> googleTask(Self self);
    static rt::Task<void> appleTask(Self self);
    static rt::Task<void> finishHiddenEmailTask(Self self);
    static rt::Task<void> emailCodeInsteadTask(Self self);
    static rt::Task<void> tryAgainTask(Self self);
    static rt::Task<void> finish(Self self, StoredSession session);
    // The calls of each way, from the service's challenge to its session.
    static rt::Task<PasskeyVerifyResponse> passkeySignIn(Self self);
    static rt::Task<GoogleSignInResponse> googleSignIn(Self self);
    /// Sets `credential` as soon as Apple hands it over, also when the service then refuses it.
    static rt::Task<AppleSignInResponse> appleSignIn(Self self, std::optional<AppleCredential>& credential);

    void show(const APIError& error);
    void reset();
    [[nodiscard]] long secondsUntil(const std::optional<rt::WallTime>& until, rt::WallTime at) const;

    /// A session held back while the hidden-address question is open.
    std::optional<StoredSession> pendingSession_{};
    bool demo_ = false;
};

} // namespace tandro
