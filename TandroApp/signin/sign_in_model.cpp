/*
 * Drives sign-in by email code, passkey, Google and Apple, and holds what the steps display. Each
 * flow checks its preconditions, raises a busy flag, runs its service calls through attempt() and
 * then either hands a StoredSession to finish() or turns the failure into a notice, a field error
 * or another step. finish() passes the session on and resets the model. The flows share problem,
 * lastWay and blockedUntil, so a change to one of these affects the others. Public methods start
 * static coroutines that hold a shared pointer to the model, which must therefore be owned by one.
 */
#include "TandroApp/signin/sign_in_model.hpp"

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/signin/sign_in_session.hpp"
#include "TandroApp/signin/system_apple_sign_in.hpp"
#include "api/client/api_client.hpp"
#include "api/client/api_error.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"
#include "base/async/clock.hpp"
#include "base/text/platform_words.hpp"
#include "base/text/regex.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <chrono>
#include <exception>

namespace tandro {

namespace {

using Tone = Problem::Tone;

// The type is checked before the code is read, because as() on another kind of error, such as
// offline, would throw.
bool refusedWith(const APIError& error, std::string_view code) {
    return error.is<APIError::server>() && error.as<APIError::server>().code.rawValue == code;
}

const char* const tooManyCodesText = "Too many wrong codes. Wait a minute, then send yourself a new one.";

Problem expiredCodeProblem() {
    return Problem{"That code had expired, so we sent a new one.",
                   "Use the code in the newest email. Older codes and links no longer work.",
                   Tone::attention};
}

Problem unknownPasskeyProblem() {
    return Problem{"That passkey isn\u2019t on a tandro account.",
                   "Sign in with an email code, then add your passkey again in Settings \u203A Security.",
                   Tone::bad};
}

rt::WallTime plusSeconds(rt::WallTime t, std::int64_t seconds) {
    return t + std::chrono::duration_cast<rt::Duration>(std::chrono::seconds(seconds));
}

} // namespace

std::shared_ptr<SignInModel> SignInModel::make(std::shared_ptr<SignInSession> session,
                                               std::shared_ptr<PasskeySignIn> passkeys,
                                               std::shared_ptr<GoogleIDTokenSource> google,
                                               std::shared_ptr<AppleCredentialSource> apple, Now now) {
    return std::make_shared<SignInModel>(std::move(session), std::move(passkeys), std::move(google),
                                         std::move(apple), std::move(now));
}

// The passkeys and apple initializers read the member session, so it must be declared before them
// in the class. A passkey source is dropped if the environment has no passkeys, whereas an Apple
// source that was passed in is kept whatever the environment says; the flag there just decides
// whether a system one is created. A null source switches its flow off.
SignInModel::SignInModel(std::shared_ptr<SignInSession> session_, std::shared_ptr<PasskeySignIn> passkeys_,
                         std::shared_ptr<GoogleIDTokenSource> google_,
                         std::shared_ptr<AppleCredentialSource> apple_, Now now_)
    : session(std::move(session_)),
      passkeys(session->appEnvironment().passkeys ? std::move(passkeys_) : nullptr),
      google(std::move(google_)),
      apple(apple_                                      ? std::move(apple_)
            : session->appEnvironment().signInWithApple ? std::make_shared<SystemAppleSignIn>()
                                                        : nullptr),
      now(now_ ? std::move(now_) : Now([] { return rt::clock().wall(); })) {
    // Until the name is read, the computer is named as this desktop names it.
    computerName = text::platformWords("This Mac");
}

// Derived values.

std::string SignInModel::normalizedEmail() const {
    return text::lowercased(text::trimWhitespaceAndNewlines(email.get()));
}

bool SignInModel::emailLooksRight() const {
    static const text::Regex pattern("[^@\\s]+@[^@\\s]+\\.[A-Za-z]{2,}");
    try {
        return pattern.matchesWhole(normalizedEmail());
    } catch (...) {
        return false;
    }
}

bool SignInModel::codeComplete() const {
    return code.get().size() == 6;
}

bool SignInModel::isOffline() const {
    const auto& p = problem.get();
    return p && p->isOffline;
}

std::string SignInModel::passkeyLinkTitle() const {
    // The unknown passkey is tested first, since that case also sets problem and would otherwise
    // get the general retry title.
    if (passkeyUnknown.get())
        return "Try a different passkey";
    if (problem.get())
        return "Try your passkey again";
    return "Use a passkey";
}

// Keeps the first six ASCII digits and drops the rest, so a pasted "428 913" becomes "428913" and
// a seventh digit is ignored. The field error is cleared only if the digits changed; typing a
// letter leaves it standing.
void SignInModel::setCode(const std::string& typed) {
    const std::string before = code.peek();
    std::string digits;
    for (const char ch : typed)
        if (ch >= '0' && ch <= '9' && digits.size() < 6)
            digits += ch;
    code = digits;
    if (code.peek() != before)
        fieldError = std::nullopt;
}

// Rounds up to whole seconds by adding one second less one clock tick before dividing: 1.2 seconds
// left gives 2, exactly 1 gives 1. The result is therefore 0 only once the time is reached, which
// lets callers use 0 to mean "allowed".
long SignInModel::secondsUntil(const std::optional<rt::WallTime>& until, rt::WallTime at) const {
    if (!until || *until <= at)
        return 0;
    const auto left = *until - at;
    return static_cast<long>((left + std::chrono::seconds(1) - rt::Duration(1)) / std::chrono::seconds(1));
}

long SignInModel::resendSeconds(rt::WallTime at) const {
    return secondsUntil(resendAt.get(), at);
}

long SignInModel::blockedSeconds(rt::WallTime at) const {
    return secondsUntil(blockedUntil.get(), at);
}

// Steps.

void SignInModel::continueWithEmail() {
    problem = std::nullopt;
    fieldError = std::nullopt;
    step = Step::email;
}

void SignInModel::signInWithIPhone() {
    problem = std::nullopt;
    step = Step::iphone;
}

void SignInModel::startNew() {
    problem = std::nullopt;
    step = Step::startNew;
}

// Clears resendAt too, since that wait belonged to the code sent to the previous address. A block
// in blockedUntil stays in force.
void SignInModel::useDifferentEmail() {
    code = std::string();
    problem = std::nullopt;
    fieldError = std::nullopt;
    resendAt = std::nullopt;
    step = Step::email;
}

void SignInModel::otherWays() {
    problem = std::nullopt;
    fieldError = std::nullopt;
    appleAddress = std::nullopt;
    step = Step::start;
}

// Shared by every flow.

void SignInModel::show(const APIError& error) {
    const Problem notice = app::problemOf(error);
    // lastWay survives an offline error so that tryAgain() can repeat the same flow. After any
    // other error shown here it is dropped, and tryAgain() reloads the providers instead.
    if (!error.is<APIError::offline>() && lastWay.peek())
        lastWay = std::nullopt;
    problem = notice;
    // The service's wait becomes a point in time, which sendCodeSent() and verifyTask() both check
    // before sending.
    if (notice.waitSeconds)
        blockedUntil = plusSeconds(now(), *notice.waitSeconds);
}

// Leaves email, the provider offers and the busy flags as they are. A session still held for the
// hidden-email step is discarded.
void SignInModel::reset() {
    step = Step::start;
    code = std::string();
    problem = std::nullopt;
    fieldError = std::nullopt;
    resendAt = std::nullopt;
    blockedUntil = std::nullopt;
    tooManyCodes = false;
    lastWay = std::nullopt;
    appleAddress = std::nullopt;
    pendingSession_.reset();
}

// The common end of every successful flow. The model is reset after the hand-over, so the current
// step stays in place while that runs.
rt::Task<void> SignInModel::finish(Self self, StoredSession stored) {
    auto pending1 = self->session->signedIn(std::move(stored));
    co_await std::move(pending1);
    self->reset();
}

// The e-mail code.

rt::Task<void> SignInModel::sendCode() {
    return sendCodeTask(shared_from_this());
}

rt::Task<void> SignInModel::sendCodeTask(Self self) {
    auto pending2 = sendCodeSent(self);
    (void)co_await std::move(pending2);
}

// Returns true only if the service accepted the request, which verifyTask() relies on before
// announcing a new code. It returns false without a call while another send is running, during a
// block or for an address that looks wrong; only the last of these sets an error.
rt::Task<bool> SignInModel::sendCodeSent(Self self) {
    auto& m = *self;
    if (m.sending.peek())
        co_return false;
    if (m.blockedSeconds(m.now()) != 0)
        co_return false;
    if (!m.emailLooksRight()) {
        m.fieldError = "Enter the email you signed up with, like " + std::string(sampleAddress) + ".";
        co_return false;
    }
    const app::Raised up{m.sending};
    m.problem = std::nullopt;
    m.fieldError = std::nullopt;
    auto pending3 = m.session->serviceClient()->send<API::SendCode>(SendCodeBody{m.normalizedEmail()});
    auto sending = m.attempt(app::Call::write, std::move(pending3), {.raises = false});
    const auto sent = co_await std::move(sending);
    if (!sent.value) {
        m.show(app::errorOf(sent.failure));
        co_return false;
    }
    // The normalized address replaces the typed one, so the code step works with what was sent.
    // Digits from an earlier code are cleared, and the new wait counts from the moment the answer
    // arrived.
    m.email = m.normalizedEmail();
    m.code = std::string();
    m.tooManyCodes = false;
    m.resendAt = plusSeconds(m.now(), sent.value->resendAfterSeconds);
    m.step = Step::code;
    co_return true;
}

rt::Task<void> SignInModel::resend() {
    return resendTask(shared_from_this());
}

rt::Task<void> SignInModel::resendTask(Self self) {
    // The resend wait is checked here and not in sendCodeSent(), so replacing an expired code
    // isn't held up by it.
    if (self->resendSeconds(self->now()) != 0)
        co_return;
    auto pending4 = sendCodeTask(self);
    co_await std::move(pending4);
}

rt::Task<void> SignInModel::verify() {
    return verifyTask(shared_from_this());
}

rt::Task<void> SignInModel::verifyTask(Self self) {
    auto& m = *self;
    // Needs a full code, no check already running and no block. The checking test keeps a repeated
    // submit from sending the same code twice.
    if (m.code.peek().size() != 6 || m.checking.peek() || m.blockedSeconds(m.now()) != 0)
        co_return;
    // Up until the session is handed over, or a new code went out after an expired one.
    const app::Raised up{m.checking};
    m.problem = std::nullopt;
    m.fieldError = std::nullopt;
    auto pending5 =
        m.session->serviceClient()->send<API::VerifyCode>(VerifyCodeBody{m.normalizedEmail(), m.code.peek()});
    auto checking = m.attempt(app::Call::write, std::move(pending5), {.raises = false});
    const auto verified = co_await std::move(checking);
    if (verified.value) {
        auto pending6 = finish(self, StoredSession::from(*verified.value));
        co_await std::move(pending6);
        co_return;
    }
    const APIError error = app::errorOf(verified.failure);
    // The digits stay in the field for correction; setCode() removes the error as soon as they
    // change.
    if (refusedWith(error, "code_invalid")) {
        m.fieldError = "That code doesn\u2019t match. Check the newest email from tandro.";
    } else if (refusedWith(error, "code_expired")) {
        // The expired digits are of no use, so they go before the replacement is requested. That
        // send clears problem when it starts and may set its own on failure, so the notice about
        // the new code has to come after it.
        m.code = std::string();
        // Only a code that actually went out may be announced as sent.
        auto pending7 = sendCodeSent(self);
        const bool sent = co_await std::move(pending7);
        // The user may have left the code step during the send; the notice would make no sense
        // elsewhere.
        if (sent && m.step.peek() == Step::code)
            m.problem = expiredCodeProblem();
    } else if (refusedWith(error, "code_attempts")) {
        // Too many attempts hold back the resend, not blockedUntil: a retry time of 30 gives a
        // 30-second countdown, and none gives 60. The tooManyCodes flag stays up until a new code
        // is sent or the model is reset.
        m.fieldError = std::string(tooManyCodesText);
        m.tooManyCodes = true;
        m.resendAt = plusSeconds(m.now(), error.retryAfterSeconds().value_or(60));
    } else {
        m.show(error);
    }
}

rt::Task<void> SignInModel::signInAgain(std::string address) {
    return signInAgainTask(shared_from_this(), std::move(address));
}

rt::Task<void> SignInModel::signInAgainTask(Self self, std::string address) {
    // The step is set before sending, so a rejected address or a failed send is shown where the
    // address can be edited. A successful send then moves on to the code step.
    self->email = std::move(address);
    self->step = Step::email;
    auto pending8 = sendCodeTask(self);
    co_await std::move(pending8);
}

// Passkeys, Google and Apple.

rt::Task<void> SignInModel::loadProviders() {
    return loadProvidersTask(shared_from_this());
}

rt::Task<void> SignInModel::loadProvidersTask(Self self) {
    auto& m = *self;
    // Demo states set their own offers, which an answer from the service would overwrite. Without
    // a Google or Apple source there is nothing to ask about.
    if (m.demo_ || (!m.google && !m.apple))
        co_return;
    APIClient::Options<SocialProvidersQuery> options;
    options.query = SocialProvidersQuery{SocialProvidersQuery::Platform::macos};
    auto pending9 = m.session->serviceClient()->send<API::SocialProviders>(std::move(options));
    auto asking = m.attempt(app::Call::read, std::move(pending9), {.raises = false});
    const auto answer = co_await std::move(asking);
    if (!answer.value)
        co_return; // nothing changes and nothing is shown
    // A provider is offered only if this computer has a source for it and the service allows it.
    m.googleOffered = m.google != nullptr && answer.value->google;
    m.appleOffered = m.apple != nullptr && answer.value->apple;
}

rt::Task<void> SignInModel::usePasskey() {
    return usePasskeyTask(shared_from_this());
}

// Does nothing without a passkey source or while a passkey request is open. lastWay is recorded
// before the calls so that an offline failure can be repeated.
rt::Task<void> SignInModel::usePasskeyTask(Self self) {
    auto& m = *self;
    if (!m.passkeys || m.waitingForPasskey.peek())
        co_return;
    const app::Raised up{m.waitingForPasskey};
    m.problem = std::nullopt;
    m.passkeyUnknown = false;
    m.lastWay = Way::passkey;
    auto pending10 = passkeySignIn(self);
    auto signing = m.attempt(app::Call::write, std::move(pending10), {.raises = false});
    const auto answer = co_await std::move(signing);
    if (answer.value) {
        auto pending13 = finish(self, StoredSession::from(*answer.value));
        co_await std::move(pending13);
        co_return;
    }
    try {
        // Rethrowing lets the failure be sorted by type: errors from the passkey prompt, errors
        // from the service, and anything else.
        std::rethrow_exception(answer.failure);
    } catch (const PasskeyError& e) {
        if (e.kind() == PasskeyError::Kind::timedOut)
            m.problem = Problem{"That took too long.", "Try your passkey again.", Tone::attention};
        else if (e.kind() == PasskeyError::Kind::cancelled)
            m.problem =
                Problem{"No passkey was used.", "Try again, or continue with an email code.", Tone::info};
        else
            m.problem =
                Problem{"That passkey didn\u2019t work.", "Try again, or use an emailed code.", Tone::bad};
    } catch (const APIError& e) {
        // The service didn't accept this passkey, so besides the notice the flag changes the
        // link's title to suggest a different one.
        if (refusedWith(e, "passkey_failed")) {
            m.passkeyUnknown = true;
            m.problem = unknownPasskeyProblem();
        } else {
            m.show(e);
        }
    } catch (...) {
        m.problem =
            Problem{"That passkey didn\u2019t work.", "Try again, or use an emailed code.", Tone::bad};
    }
}

// The three steps run as one attempt, so a failure in any of them reaches usePasskeyTask(). The
// challengeId from the first answer goes back with the credential, tying it to the options it was
// made for.
rt::Task<PasskeyVerifyResponse> SignInModel::passkeySignIn(Self self) {
    auto pending10 = self->session->serviceClient()->send<API::PasskeyOptions>(PasskeyOptionsBody{});
    auto options = co_await std::move(pending10);
    auto pending11 = self->passkeys->signIn(options.options);
    auto credential = co_await std::move(pending11);
    auto pending12 = self->session->serviceClient()->send<API::PasskeyVerify>(
        PasskeyVerifyBody{options.challengeId, std::move(credential)});
    auto answer = co_await std::move(pending12);
    co_return answer;
}

rt::Task<void> SignInModel::passkeyInstead() {
    return passkeyInsteadTask(shared_from_this());
}

rt::Task<void> SignInModel::passkeyInsteadTask(Self self) {
    // Leaves the code step before the prompt opens, so any passkey notice appears on the start
    // step and no half-typed code remains.
    self->code = std::string();
    self->fieldError = std::nullopt;
    self->step = Step::start;
    auto pending14 = usePasskeyTask(self);
    co_await std::move(pending14);
}

rt::Task<void> SignInModel::continueWithGoogle() {
    return googleTask(shared_from_this());
}

rt::Task<void> SignInModel::googleTask(Self self) {
    auto& m = *self;
    if (!m.google || !m.googleOffered.peek() || m.waitingForGoogle.peek())
        co_return;
    const app::Raised up{m.waitingForGoogle};
    m.problem = std::nullopt;
    m.lastWay = Way::google;
    auto pending15 = googleSignIn(self);
    auto signing = m.attempt(app::Call::write, std::move(pending15), {.raises = false});
    const auto answer = co_await std::move(signing);
    if (answer.value) {
        auto pending18 = finish(self, StoredSession::from(*answer.value));
        co_await std::move(pending18);
        co_return;
    }
    try {
        std::rethrow_exception(answer.failure);
    } catch (const GoogleSignInError& e) {
        // Closing the Google window is a choice, not a failure, so it shows nothing.
        if (e.kind() != GoogleSignInError::Kind::cancelled)
            m.problem =
                Problem{"Google sign-in didn\u2019t work.", "Try again, or continue with email.", Tone::bad};
    } catch (const APIError& e) {
        if (refusedWith(e, "no_account")) {
            m.problem = Problem{"No tandro account uses that Google address.",
                                "Continue with email, or sign up at " + std::string(publicWeb) + ".",
                                Tone::attention};
        } else if (refusedWith(e, "link_first")) {
            m.problem =
                Problem{"Sign in with your email this time.",
                        "Then connect Google in Settings \u203A Security on the web, and it signs you "
                        "straight in next time.",
                        Tone::info};
        } else if (e.is<APIError::notAvailable>()) {
            // Withdrawing the offer also makes the guard at the top of googleTask() refuse further
            // tries until the providers are loaded again with Google allowed.
            m.googleOffered = false;
            m.problem = Problem{"Google sign-in isn\u2019t available right now.",
                                "Continue with email instead.", Tone::attention};
        } else {
            m.show(e);
        }
    } catch (...) {
        m.problem =
            Problem{"Google sign-in didn\u2019t work.", "Try again, or continue with email.", Tone::bad};
    }
}

// The same nonce goes into the token request and to the service, which can then check that the
// token was issued for this attempt. A new one is fetched each time.
rt::Task<GoogleSignInResponse> SignInModel::googleSignIn(Self self) {
    auto pending15 = self->session->serviceClient()->send<API::SocialNonce>(
        SocialNonceBody{SocialNonceBody::Provider::google});
    auto nonce = co_await std::move(pending15);
    auto pending16 = self->google->idToken(nonce.nonce);
    auto token = co_await std::move(pending16);
    auto pending17 =
        self->session->serviceClient()->send<API::GoogleSignIn>(GoogleSignInBody{token, nonce.nonce});
    auto answer = co_await std::move(pending17);
    co_return answer;
}

rt::Task<void> SignInModel::continueWithApple() {
    return appleTask(shared_from_this());
}

rt::Task<void> SignInModel::appleTask(Self self) {
    auto& m = *self;
    if (!m.apple || !m.appleOffered.peek() || m.waitingForApple.peek())
        co_return;
    const app::Raised up{m.waitingForApple};
    m.problem = std::nullopt;
    m.lastWay = Way::apple;
    // Lives in this frame because appleSignIn() fills it by reference and it is needed after that
    // coroutine ends. Even when the service refuses the sign-in, the address Apple gave is still
    // read from it.
    std::optional<AppleCredential> credential;
    auto pending19 = appleSignIn(self, credential);
    auto signing = m.attempt(app::Call::write, std::move(pending19), {.raises = false});
    auto outcome = co_await std::move(signing);
    if (auto& answer = outcome.value) {
        StoredSession stored = StoredSession::from(*answer);
        const auto address = credential->address();
        const std::string suffix = "@" + std::string(AppleCredential::relayDomain);
        // The suffix includes the "@", so a domain that merely ends in the same letters doesn't
        // match. The size test comes first because the subtraction would wrap around for a shorter
        // address.
        const auto relayed = [&](const std::optional<std::string>& a) {
            return a && a->size() >= suffix.size() &&
                   a->compare(a->size() - suffix.size(), suffix.size(), suffix) == 0;
        };
        // A relay address on the first authorization gets a step of its own before sign-in
        // completes. The session waits in pendingSession_ until finishHiddenEmail() takes it.
        // Later authorizations go straight to finish().
        if (credential->isFirstAuthorization() && (relayed(address) || relayed(answer->user.email))) {
            m.appleAddress = address ? address : std::optional<std::string>(answer->user.email);
            m.pendingSession_ = std::move(stored);
            m.step = Step::hiddenEmail;
            co_return;
        }
        auto pending22 = finish(self, std::move(stored));
        co_await std::move(pending22);
        co_return;
    }
    try {
        std::rethrow_exception(outcome.failure);
    } catch (const AppleSignInError& e) {
        if (e.kind() != AppleSignInError::Kind::cancelled)
            m.problem = Problem{"Sign in with Apple didn\u2019t work.", "Try again, or continue with email.",
                                Tone::bad};
    } catch (const APIError& e) {
        if (refusedWith(e, "no_account")) {
            m.problem = Problem{"No tandro account uses that Apple Account.",
                                "Continue with email, or start free at " + std::string(publicWeb) + ".",
                                Tone::attention};
        } else if (refusedWith(e, "link_first")) {
            // The credential is empty if the failure came before Apple answered. A known address
            // is copied to email so that emailCodeInstead() can send a code without asking for it.
            const auto address = credential ? credential->address() : std::nullopt;
            m.appleAddress = address;
            if (address)
                m.email = *address;
            m.step = Step::appleLinkFirst;
        } else if (e.is<APIError::notAvailable>()) {
            m.appleOffered = false;
            m.problem = Problem{"Sign in with Apple isn\u2019t available right now.",
                                "Continue with email instead.", Tone::attention};
        } else {
            m.show(e);
        }
    } catch (...) {
        m.problem =
            Problem{"Sign in with Apple didn\u2019t work.", "Try again, or continue with email.", Tone::bad};
    }
}

// Apple gets the SHA-256 hash of the nonce while the service gets the nonce itself, so the service
// can hash it and compare it with the one in the identity token. A name is sent if at least one of
// its two parts is present.
rt::Task<AppleSignInResponse> SignInModel::appleSignIn(Self self,
                                                       std::optional<AppleCredential>& credential) {
    auto pending19 = self->session->serviceClient()->send<API::SocialNonce>(
        SocialNonceBody{SocialNonceBody::Provider::apple});
    auto nonce = co_await std::move(pending19);
    auto pending20 = self->apple->credential(SystemAppleSignIn::sha256Hex(nonce.nonce));
    credential = co_await std::move(pending20);
    std::optional<AppleSignInBody::Name> name;
    if (credential->givenName || credential->familyName)
        name = AppleSignInBody::Name{credential->givenName, credential->familyName};
    auto pending21 = self->session->serviceClient()->send<API::AppleSignIn>(
        AppleSignInBody{credential->identityToken, nonce.nonce, credential->authorizationCode, name});
    auto answer = co_await std::move(pending21);
    co_return answer;
}

rt::Task<void> SignInModel::finishHiddenEmail() {
    return finishHiddenEmailTask(shared_from_this());
}

rt::Task<void> SignInModel::finishHiddenEmailTask(Self self) {
    auto& m = *self;
    if (m.pendingSession_) {
        // The session is moved out and the optional emptied before suspending, since a moved-from
        // optional still counts as filled and a second call could hand over an empty session. With
        // nothing held, as in the hidden-email demo, the model returns to the start.
        StoredSession held = std::move(*m.pendingSession_);
        m.pendingSession_.reset();
        auto pending23 = finish(self, std::move(held));
        co_await std::move(pending23);
        co_return;
    }
    m.problem = std::nullopt;
    m.fieldError = std::nullopt;
    m.appleAddress = std::nullopt;
    m.step = Step::start;
}

rt::Task<void> SignInModel::emailCodeInstead() {
    return emailCodeInsteadTask(shared_from_this());
}

rt::Task<void> SignInModel::emailCodeInsteadTask(Self self) {
    auto& m = *self;
    m.problem = std::nullopt;
    // With an Apple address known and a valid email in place, the code goes out at once. Otherwise
    // the email step opens for typing and any old field error is cleared.
    if (m.appleAddress.peek() && m.emailLooksRight()) {
        m.step = Step::email;
        auto pending24 = sendCodeTask(self);
        co_await std::move(pending24);
        co_return;
    }
    m.fieldError = std::nullopt;
    m.step = Step::email;
}

rt::Task<void> SignInModel::tryAgain() {
    return tryAgainTask(shared_from_this());
}

rt::Task<void> SignInModel::tryAgainTask(Self self) {
    self->problem = std::nullopt;
    // With no way recorded, trying again means asking for the providers once more. Otherwise one
    // of the three flows is created and awaited; its own guards still apply, so a flow that is
    // already waiting or no longer offered does nothing.
    const auto way = self->lastWay.peek();
    if (!way) {
        auto pending25 = loadProvidersTask(self);
        co_await std::move(pending25);
        co_return;
    }
    rt::Task<void> again = *way == Way::passkey  ? usePasskeyTask(self)
                           : *way == Way::google ? googleTask(self)
                                                 : appleTask(self);
    co_await std::move(again);
}

// Demo states.

void SignInModel::showDemo(const std::string& state) {
    // Keeps loadProviders() from calling the service, and reset() doesn't lower it. An unknown
    // state name leaves the step unchanged with both providers offered.
    demo_ = true;
    email = std::string("maya@juniperbakery.example");
    googleOffered = true;
    appleOffered = true;
    if (state == "offline") {
        problem = Problem{"You\u2019re offline.", "Connect to the internet, then try again.", Tone::attention,
                          std::nullopt, true};
    } else if (state == "passkey-unknown") {
        passkeyUnknown = true;
        problem = unknownPasskeyProblem();
    } else if (state == "code-expired") {
        step = Step::code;
        // Set relative to now, so the resend countdown starts at 52 and runs like a real one.
        resendAt = plusSeconds(now(), 52);
        problem = expiredCodeProblem();
    } else if (state == "too-many") {
        step = Step::code;
        code = std::string("428913");
        tooManyCodes = true;
        fieldError = std::string(tooManyCodesText);
        resendAt = plusSeconds(now(), 41);
    } else if (state == "apple-link-first") {
        appleAddress = email.peek();
        step = Step::appleLinkFirst;
    } else if (state == "hidden-email") {
        appleAddress = "k7x2m9q4ab@" + std::string(AppleCredential::relayDomain);
        step = Step::hiddenEmail;
    }
}

} // namespace tandro
