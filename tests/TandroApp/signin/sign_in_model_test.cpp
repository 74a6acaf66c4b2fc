/*
 * Drives a SignInModel through the sign-in ways over a fake transport and a virtual clock, and
 * checks the step, flags, messages and request bodies that come out. The transport first hands out
 * replies queued for the path asked, then falls back to a fixed answer, so a test queues its
 * replies before it starts a way. Scripted passkey, Google and Apple sources take the place of the
 * system's dialogs and keep what the model handed them. `run` takes a task to its end, while a
 * test that looks at a way half done spawns it on the main queue and moves the world by hand.
 */
#include "TandroApp/signin/system_apple_sign_in.hpp"
#include "api/client/fake_http_transport.hpp"
#include "tests/TandroApp/session/session_fixture.hpp"
#include "tests/TandroApp/signin/sign_in_feature.hpp"

#include <gtest/gtest.h>

#include <deque>

using namespace tandro;
using namespace tandro::signin_test;
using Step = SignInModel::Step;
using Way = SignInModel::Way;
using FakeStep = FakeHttpTransport::Step;

namespace {

/// A passkey provider that answers from a script and records the options it was given.
class ScriptedPasskeys final : public PasskeySignIn {
public:
    // One entry is used up by each `signIn`, so a test pushes an entry for every call that gets as
    // far as the provider; `front()` needs a queue that isn't empty.
    std::deque<std::function<PasskeyVerifyBody::Credential()>> answers;
    std::vector<JSONObject> asked;
    rt::Task<PasskeyVerifyBody::Credential> signIn(JSONObject options) override {
        asked.push_back(options);
        // The entry leaves the queue before it is called, so one that throws is used up too and
        // can't answer for the next case.
        auto next = answers.front();
        answers.pop_front();
        co_return next();
    }
    rt::Task<JSONObject> register_(JSONObject) override {
        ADD_FAILURE() << "the sign-in model never registers";
        // ADD_FAILURE doesn't end the function, so the coroutine still has to return a value.
        co_return JSONObject{};
    }
};

// Gives the same answer to each call until a test replaces `answer`. The nonce is noted before the
// answer runs, so it is kept even when the answer throws.
class ScriptedGoogle final : public GoogleIDTokenSource {
public:
    std::function<std::string()> answer = [] { return std::string("google-token"); };
    std::vector<std::string> nonces;
    rt::Task<std::string> idToken(std::string nonce) override {
        nonces.push_back(nonce);
        co_return answer();
    }
};

// Works like the Google source, but what it notes is the digest the model passes in, which a test
// can compare with one it computes itself.
class ScriptedApple final : public AppleCredentialSource {
public:
    // The first two fields are the identity token and the authorization code; the others stay at
    // their defaults, so this credential carries no name and no address.
    std::function<AppleCredential()> answer = [] { return AppleCredential{"a.b.c", "code-1"}; };
    std::vector<std::string> hashed;
    rt::Task<AppleCredential> credential(std::string hashedNonce) override {
        hashed.push_back(hashedNonce);
        co_return answer();
    }
};

// Keeps the three sources as shared pointers next to the models, so a test can change an answer
// after the model was made and the model meets the new one.
struct SignInModelTest : SignInFixture {
    std::shared_ptr<ScriptedPasskeys> passkeys = std::make_shared<ScriptedPasskeys>();
    std::shared_ptr<ScriptedGoogle> google = std::make_shared<ScriptedGoogle>();
    std::shared_ptr<ScriptedApple> apple = std::make_shared<ScriptedApple>();
    /// Answers by path, each used once, before the fallbacks.
    std::map<std::string, std::deque<FakeStep>> answers;

    // The base set-up runs first, then the session is replaced by one with passkeys switched on.
    // The handler reads `answers` when a request arrives, so replies may be queued at any point
    // before that request.
    void SetUp() override {
        SignInFixture::SetUp();
        session = signedOut(/*passkeys=*/true);
        transport->setHandler([this](const HttpRequest& request) {
            const std::string p = session_test::path(request);
            // Indexing makes an empty queue for a path nobody scripted, so the one check for empty
            // covers both an unknown path and one whose replies are used up.
            auto& queue = answers[p];
            if (!queue.empty()) {
                // The step is moved out before `pop_front`, which destroys the element it came
                // from.
                auto step = std::move(queue.front());
                queue.pop_front();
                return step;
            }
            // A completed sign-in makes the session load its own data, so `me` has a standing
            // answer and tests needn't queue it.
            if (p == "me")
                return FakeStep::json(200, session_test::meAnswer({}));
            // An unscripted path gets a refusal instead of silence, so a way that asks for
            // something unexpected ends and `run` can return.
            return FakeStep::json(404, refusal("not_found"));
        });
    }
    /// Answers the next request to `path` with `step`.
    void answerOnce(const std::string& path, FakeStep step) { answers[path].push_back(std::move(step)); }
    // Each call gives a new model with its own step, flags and messages, but over the same
    // session, sources and reply queues. A reply left over from one model is therefore handed to
    // the next one that asks for that path.
    std::shared_ptr<SignInModel> make(bool withPasskeys = true) {
        return SignInModel::make(session, withPasskeys ? passkeys : nullptr, google, apple);
    }
    void run(rt::Task<void> task) { world.run(std::move(task)); }
    // Deadlines such as `resendAt` are points on this clock, so it has to be read again after each
    // `advance`.
    rt::WallTime now() const { return rt::clock().wall(); }
};

TEST_F(SignInModelTest, AddressesLookRightOnlyInTheirTrimmedLowerCaseForm) {
    auto m = make();
    const std::pair<const char*, bool> cases[] = {
        {"  Ada@Example.COM\n", true}, {"a@b.co", true}, {"a@b.c", false},       {"a b@c.de", false},
        {"a@b@c.de", false},           {"", false},      {"ada@example", false},
    };
    for (const auto& [typed, right] : cases) {
        m->email = std::string(typed);
        EXPECT_EQ(m->emailLooksRight(), right) << typed;
    }
    // `sendCode` checks the address itself and puts the message at the field. The request count of
    // zero shows that it stops before the service is asked.
    m->email = std::string("nope");
    run(m->sendCode());
    EXPECT_EQ(m->fieldError.peek(), "Enter the email you signed up with, like name@example.com.");
    EXPECT_EQ(transport->requests().size(), 0u);
}

TEST_F(SignInModelTest, TheCodeKeepsItsFirstSixDigits) {
    auto m = make();
    // Characters that aren't digits are dropped first and the rest is cut to six: "12 34-56" loses
    // its space and dash and gives 123456, while "1234567" loses its 7.
    const std::pair<const char*, const char*> cases[] = {
        {"12 34-56", "123456"}, {"1234567", "123456"}, {"a1b2", "12"}, {"", ""}};
    for (const auto& [typed, kept] : cases) {
        m->setCode(typed);
        EXPECT_EQ(m->code.peek(), kept) << typed;
    }
    // The message goes away when the kept digits change, not on each call: "12x" still comes down
    // to "12" and leaves it, while "123" is a new value and clears it.
    m->setCode("12");
    m->fieldError = std::string("x");
    m->setCode("12x"); // the same digits: the message stays
    EXPECT_EQ(m->fieldError.peek(), "x");
    m->setCode("123");
    EXPECT_EQ(m->fieldError.peek(), std::nullopt);
}

TEST_F(SignInModelTest, VerifyNeedsSixDigitsAndRunsOnceAtATime) {
    auto m = make();
    m->email = std::string("ada@example.com");
    // Five digits are one short, so `verify` returns without a request.
    m->setCode("12345");
    run(m->verify());
    EXPECT_EQ(count("auth/code/verify"), 0u);
    m->setCode("123456");
    // The reply is held back for a second, which leaves a stretch in which the first check is
    // still running.
    answerOnce("auth/code/verify", FakeStep::json(200, sessionAnswer()).after(1));
    // Both calls are queued before the world runs. The first raises `checking` and waits for its
    // reply, and the second finds a check under way and leaves, so one request goes out for the
    // two.
    rt::spawn(rt::mainQueue(), m->verify());
    rt::spawn(rt::mainQueue(), m->verify());
    // Runs what is ready without letting the second pass, so the reply is still due and the flag
    // is still up.
    world.runUntilIdle();
    EXPECT_TRUE(m->checking.peek());
    world.advance(rt::secs(1));
    EXPECT_EQ(count("auth/code/verify"), 1u);
    EXPECT_FALSE(m->checking.peek());
    EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
}

// Runs the same course for each way: start it, let it hang on its first request, cancel it, then
// look for traces. A cancel is not a failure, so it must leave no problem, no field message and no
// change of step, and the flag must come down or the way would look busy for good.
TEST_F(SignInModelTest, ACancelledWayEndsQuietlyWithItsFlagDown) {
    struct Case {
        std::string waitsOn;
        std::function<rt::Task<void>(SignInModel&)> start;
        // A pointer to the member lets each row name the flag its own way raises, so one loop body
        // can check all of them.
        rt::Prop<bool> SignInModel::*flag;
    };
    const std::vector<Case> cases{
        {"auth/code", [](SignInModel& m) { return m.sendCode(); }, &SignInModel::sending},
        {"auth/code/verify", [](SignInModel& m) { return m.verify(); }, &SignInModel::checking},
        {"auth/passkey/options", [](SignInModel& m) { return m.usePasskey(); },
         &SignInModel::waitingForPasskey},
        {"auth/social/nonce", [](SignInModel& m) { return m.continueWithGoogle(); },
         &SignInModel::waitingForGoogle},
        {"auth/social/nonce", [](SignInModel& m) { return m.continueWithApple(); },
         &SignInModel::waitingForApple},
    };
    for (const auto& c : cases) {
        auto m = make();
        // Each row gets the same set-up. The address and the six digits are what `sendCode` and
        // `verify` need before they send a request; without them those rows would have nothing to
        // cancel.
        m->email = std::string("ada@example.com");
        m->setCode("123456");
        m->googleOffered = true;
        m->appleOffered = true;
        // This reply never comes, so the way is certain to be waiting when the cancel arrives.
        answerOnce(c.waitsOn, FakeStep::never());
        const auto handle = rt::spawn(rt::mainQueue(), c.start(*m));
        world.runUntilIdle();
        // Proves that the way had really begun. Without it, a way that returned at once would pass
        // the checks below.
        ASSERT_TRUE(((*m).*c.flag).peek()) << c.waitsOn;
        handle.cancel();
        // The task unwinds on the main queue, so the world has to run again after the cancel
        // before `done()` and the flag are read.
        world.runUntilIdle();
        EXPECT_TRUE(handle.done()) << c.waitsOn;
        EXPECT_FALSE(((*m).*c.flag).peek()) << c.waitsOn;
        EXPECT_EQ(m->problem.peek(), std::nullopt) << c.waitsOn;
        EXPECT_EQ(m->fieldError.peek(), std::nullopt) << c.waitsOn;
        EXPECT_EQ(m->step.peek(), Step::start) << c.waitsOn;
        // Google and Apple wait on the same path, so a reply left in its queue by one row would be
        // taken by the next.
        answers.clear();
    }
}

TEST_F(SignInModelTest, CountdownsRoundUpAndRunOnTheVirtualClock) {
    auto m = make();
    // With 0.2 seconds left the count is 1, not 0, so the wait never reads as over while some of
    // it remains. Exactly at the deadline it is 0, and with no deadline at all it is 0 as well.
    m->resendAt = now() + rt::secs(0.2);
    EXPECT_EQ(m->resendSeconds(now()), 1);
    world.advance(rt::secs(0.2));
    EXPECT_EQ(m->resendSeconds(now()), 0);
    m->resendAt = std::nullopt;
    EXPECT_EQ(m->resendSeconds(now()), 0);
    m->email = std::string("ada@example.com");
    answerOnce("auth/code",
               FakeStep::json(200, R"({"sent":true,"expiresInSeconds":600,"resendAfterSeconds":30})"));
    // The reply's `resendAfterSeconds` of 30 sets a new deadline, so 12 seconds later 30 - 12 = 18
    // are left.
    run(m->resend());
    EXPECT_EQ(count("auth/code"), 1u);
    world.advance(rt::secs(12));
    EXPECT_EQ(m->resendSeconds(now()), 18);
}

// A refusal that names its wait blocks for that long, here 5 seconds; one that names none blocks
// for 60. The block belongs to the model and not to the call that met it, so a limit met by
// `sendCode` holds back `verify` too.
TEST_F(SignInModelTest, ARateLimitBlocksSendAndVerifyForItsWait) {
    for (const auto& [retry, seconds] :
         std::vector<std::pair<std::optional<int>, long>>{{std::nullopt, 60}, {5, 5}}) {
        auto m = make();
        m->email = std::string("ada@example.com");
        answerOnce("auth/code", FakeStep::json(400, refusal("rate_limited", "Slow down", retry)));
        run(m->sendCode());
        ASSERT_TRUE(m->problem.peek());
        EXPECT_EQ(m->problem.peek()->headline, "Too many tries.");
        EXPECT_EQ(m->blockedSeconds(now()), seconds);
        // Taken after the refused request, so an unchanged count means that neither of the next
        // two calls reached the transport.
        const auto before = transport->requests().size();
        run(m->sendCode());
        m->setCode("123456");
        run(m->verify());
        EXPECT_EQ(transport->requests().size(), before); // blocked, and no message for it
        // Moves the clock by exactly the wait, so the count must be 0 at the deadline itself and
        // not a second later.
        world.advance(rt::secs(static_cast<double>(seconds)));
        EXPECT_EQ(m->blockedSeconds(now()), 0);
    }
}

TEST_F(SignInModelTest, TooManyCodesWithoutAWaitAllowsAResendAfterAMinute) {
    auto m = make();
    m->email = std::string("ada@example.com");
    m->setCode("123456");
    // This refusal carries no `retryAfterSeconds`, so the 60 seconds come from the model and land
    // in the resend deadline.
    answerOnce("auth/code/verify", FakeStep::json(400, refusal("code_attempts")));
    run(m->verify());
    EXPECT_EQ(m->resendSeconds(now()), 60);
}

// The service's yes is not enough: a way is offered when the service allows it and the model was
// given a source for it. Here the service allows both, but the Google source is null, so Apple
// alone is offered.
TEST_F(SignInModelTest, ProvidersAreOfferedOnlyWhereASourceExists) {
    auto m = SignInModel::make(session, nullptr, nullptr, apple);
    answerOnce("auth/providers",
               FakeStep::json(200, R"({"google":true,"apple":true,"googleServerClientId":null})"));
    run(m->loadProviders());
    EXPECT_FALSE(m->googleOffered.peek());
    EXPECT_TRUE(m->appleOffered.peek());
    EXPECT_NE(transport->requests().at(0).url.find("auth/providers?platform=macos"), std::string::npos);

    auto none = SignInModel::make(session);
    run(none->loadProviders());
    // The one request counted is the first model's.
    EXPECT_EQ(transport->requests().size(), 1u); // neither source: nothing asked
    EXPECT_FALSE(none->canUsePasskey());
}

// The provider is there but the environment's switch is off. `usePasskey` checks this for itself,
// so calling it directly sends nothing either.
TEST_F(SignInModelTest, PasskeysNeedTheEnvironmentsSwitch) {
    auto off = signedOut(/*passkeys=*/false);
    auto m = SignInModel::make(off, passkeys);
    EXPECT_FALSE(m->canUsePasskey());
    run(m->usePasskey());
    EXPECT_EQ(transport->requests().size(), 0u);
}

// Follows the challenge through the whole way: the options reply brings the id and the options,
// the provider gets the options, and the credential goes back under the same id.
TEST_F(SignInModelTest, APasskeySignsInWithTheChallengeItWasGiven) {
    auto m = make();
    answerOnce(
        "auth/passkey/options",
        FakeStep::json(200, R"({"challengeId":"ch-1","options":{"rpId":"tandro.app","challenge":"AAEC"}})"));
    answerOnce("auth/passkey/verify", FakeStep::json(200, sessionAnswer()));
    passkeys->answers.push_back([] {
        return PasskeyVerifyBody::Credential{"id1", "id1", "public-key",
                                             JSONObject{{"clientDataJSON", "e30"}}};
    });
    // Set as an earlier unknown passkey would leave it, to show that a way that succeeds takes it
    // down.
    m->passkeyUnknown = true;
    run(m->usePasskey());
    ASSERT_EQ(passkeys->asked.size(), 1u);
    EXPECT_EQ(passkeys->asked[0].string("rpId"), "tandro.app");
    // Compares the body as text, so the names, the nesting and the order of the keys all count.
    EXPECT_EQ(
        bodyOf("auth/passkey/verify"),
        R"({"challengeId":"ch-1","credential":{"id":"id1","rawId":"id1","type":"public-key","response":{"clientDataJSON":"e30"}}})");
    EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
    EXPECT_FALSE(m->passkeyUnknown.peek());
    EXPECT_FALSE(m->waitingForPasskey.peek());
}

TEST_F(SignInModelTest, PasskeyFailuresHaveTheirOwnWords) {
    struct Case {
        std::function<PasskeyVerifyBody::Credential()> provider;
        // Left empty where the provider throws, since `verify` is never reached then. A reply
        // queued there would stay behind and answer a later case.
        std::optional<FakeStep> verify;
        std::string headline;
        Problem::Tone tone;
    };
    // The response may be empty because the reply to `verify` is scripted and nothing looks into
    // the credential.
    const auto cred = [] { return PasskeyVerifyBody::Credential{"i", "i", "public-key", {}}; };
    std::vector<Case> cases;
    cases.push_back({[]() -> PasskeyVerifyBody::Credential { throw PasskeyError::timedOut(); }, std::nullopt,
                     "That took too long.", Problem::Tone::attention});
    cases.push_back({[]() -> PasskeyVerifyBody::Credential { throw PasskeyError::cancelled(); }, std::nullopt,
                     "No passkey was used.", Problem::Tone::info});
    cases.push_back({cred, FakeStep::json(400, refusal("passkey_failed")),
                     "That passkey isn\u2019t on a tandro account.", Problem::Tone::bad});
    cases.push_back({[]() -> PasskeyVerifyBody::Credential { throw PasskeyError::badOptions(); },
                     std::nullopt, "That passkey didn\u2019t work.", Problem::Tone::bad});
    cases.push_back(
        {cred, FakeStep::json(400, refusal("internal")), "That didn\u2019t go through.", Problem::Tone::bad});
    // Not const, because the reply is moved out of the case.
    for (auto& c : cases) {
        auto m = make();
        answerOnce("auth/passkey/options", FakeStep::json(200, R"({"challengeId":"c","options":{}})"));
        if (c.verify)
            answerOnce("auth/passkey/verify", std::move(*c.verify));
        passkeys->answers.push_back(c.provider);
        run(m->usePasskey());
        ASSERT_TRUE(m->problem.peek()) << c.headline;
        EXPECT_EQ(m->problem.peek()->headline, c.headline);
        EXPECT_EQ(m->problem.peek()->tone, c.tone);
        EXPECT_FALSE(m->waitingForPasskey.peek());
        // Just the `passkey_failed` refusal marks the passkey as unknown. That model has a problem
        // as well, yet its link reads "Try a different passkey", so the unknown passkey outranks
        // the general "Try your passkey again" checked below.
        if (c.headline == "That passkey isn\u2019t on a tandro account.") {
            EXPECT_TRUE(m->passkeyUnknown.peek());
            EXPECT_EQ(m->passkeyLinkTitle(), "Try a different passkey");
        }
    }
    auto m = make();
    EXPECT_EQ(m->passkeyLinkTitle(), "Use a passkey");
    m->problem = Problem::didntGoThrough();
    EXPECT_EQ(m->passkeyLinkTitle(), "Try your passkey again");
}

// The service's nonce goes to Google unchanged and then back to the service beside the token, so
// n-1 has to turn up in both places.
TEST_F(SignInModelTest, GoogleSendsItsTokenWithTheSameNonce) {
    auto m = make();
    m->googleOffered = true;
    answerOnce("auth/social/nonce", FakeStep::json(200, R"({"nonce":"n-1","expiresInSeconds":300})"));
    answerOnce("auth/google", FakeStep::json(200, sessionAnswer()));
    run(m->continueWithGoogle());
    EXPECT_EQ(bodyOf("auth/social/nonce"), R"({"provider":"google"})");
    EXPECT_EQ(google->nonces, std::vector<std::string>{"n-1"});
    EXPECT_EQ(bodyOf("auth/google"), R"({"idToken":"google-token","nonce":"n-1"})");
    EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
    EXPECT_FALSE(m->waitingForGoogle.peek());
}

TEST_F(SignInModelTest, GoogleFailures) {
    struct Case {
        std::function<std::string()> token;
        std::optional<FakeStep> reply;
        // None means that the way ends without a problem, as it does when the person closes
        // Google's window.
        std::optional<std::string> headline;
        // Only the 501 case changes this: it withdraws the Google offer, while the other failures
        // leave it up for another try.
        bool stillOffered = true;
    };
    const auto ok = [] { return std::string("t"); };
    std::vector<Case> cases;
    cases.push_back(
        {[]() -> std::string { throw GoogleSignInError::cancelled(); }, std::nullopt, std::nullopt});
    cases.push_back(
        {ok, FakeStep::json(404, refusal("no_account")), "No tandro account uses that Google address."});
    cases.push_back({ok, FakeStep::json(409, refusal("link_first")), "Sign in with your email this time."});
    // The body holds no error code, so the status alone has to lead to these words.
    cases.push_back({ok, FakeStep::json(501, "{}"), "Google sign-in isn\u2019t available right now.", false});
    cases.push_back({[]() -> std::string { throw GoogleSignInError::failed("x"); }, std::nullopt,
                     "Google sign-in didn\u2019t work."});
    for (auto& c : cases) {
        auto m = make();
        m->googleOffered = true;
        // The source is shared by the models of all cases, so its answer is replaced for each one.
        google->answer = c.token;
        answerOnce("auth/social/nonce", FakeStep::json(200, R"({"nonce":"n","expiresInSeconds":300})"));
        if (c.reply)
            answerOnce("auth/google", std::move(*c.reply));
        run(m->continueWithGoogle());
        if (c.headline) {
            ASSERT_TRUE(m->problem.peek()) << *c.headline;
            EXPECT_EQ(m->problem.peek()->headline, *c.headline);
        } else {
            EXPECT_EQ(m->problem.peek(), std::nullopt);
        }
        EXPECT_EQ(m->googleOffered.peek(), c.stillOffered);
        EXPECT_FALSE(m->waitingForGoogle.peek());
    }
}

// `tryAgain` goes by `lastWay`. A way that failed offline is remembered and run again; a failure
// with the service reached forgets it, and then `tryAgain` loads the providers instead.
TEST_F(SignInModelTest, TryAgainRepeatsAnOfflineWayAndOtherwiseReloadsProviders) {
    auto m = make();
    m->googleOffered = true;
    answerOnce("auth/social/nonce", FakeStep::fail(static_cast<int>(URLError::notConnectedToInternet)));
    run(m->continueWithGoogle());
    EXPECT_TRUE(m->isOffline());
    EXPECT_EQ(m->lastWay.peek(), Way::google);
    // The second try reaches the service and gets a 500, so it no longer counts as offline and
    // `lastWay` is emptied.
    answerOnce("auth/social/nonce", FakeStep::json(500, "{}"));
    run(m->tryAgain());
    EXPECT_EQ(count("auth/social/nonce"), 2u); // Google again
    EXPECT_EQ(m->lastWay.peek(), std::nullopt);
    answerOnce("auth/providers",
               FakeStep::json(200, R"({"google":true,"apple":false,"googleServerClientId":null})"));
    run(m->tryAgain());
    EXPECT_EQ(count("auth/providers"), 1u);
}

// Unlike Google, Apple's source gets the SHA-256 hex digest of the nonce, while the service gets
// n-2 itself. Swapping the two would break the pairing that this test pins down.
TEST_F(SignInModelTest, AppleSendsTheNonceItselfAndAsksAppleWithItsDigest) {
    auto m = make();
    m->appleOffered = true;
    apple->answer = [] { return AppleCredential{"a.b.c", "code-1", "Ada", std::nullopt, std::nullopt}; };
    answerOnce("auth/social/nonce", FakeStep::json(200, R"({"nonce":"n-2","expiresInSeconds":300})"));
    answerOnce("auth/apple", FakeStep::json(200, sessionAnswer()));
    run(m->continueWithApple());
    EXPECT_EQ(apple->hashed, std::vector<std::string>{SystemAppleSignIn::sha256Hex("n-2")});
    // The credential's fourth and fifth fields are empty and leave no key in the body, so `name`
    // holds the given name alone.
    EXPECT_EQ(
        bodyOf("auth/apple"),
        R"({"identityToken":"a.b.c","nonce":"n-2","authorizationCode":"code-1","name":{"givenName":"Ada"}})");
    EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
}

TEST_F(SignInModelTest, AHiddenAddressOnAFirstAuthorisationWaitsForThePerson) {
    // Built from the credential's own constant, so the address stays a relay address if that
    // domain changes.
    const std::string relay = "x1@" + std::string(AppleCredential::relayDomain);
    auto m = make();
    m->appleOffered = true;
    apple->answer = [relay] {
        // The fifth field is the address, and its presence in the credential is what marks a first
        // authorisation here.
        return AppleCredential{"a.b.c", std::nullopt, std::nullopt, std::nullopt, relay};
    };
    answerOnce("auth/social/nonce", FakeStep::json(200, R"({"nonce":"n","expiresInSeconds":300})"));
    answerOnce("auth/apple", FakeStep::json(200, sessionAnswer(relay)));
    run(m->continueWithApple());
    EXPECT_EQ(m->step.peek(), Step::hiddenEmail);
    EXPECT_EQ(m->appleAddress.peek(), relay);
    // The service has already answered with a session, but the model holds it back until
    // `finishHiddenEmail`, so the app stays signed out while the person reads the step.
    EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedOut);
    const auto before = transport->requests().size();
    run(m->finishHiddenEmail());
    EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
    // Nothing more is sent for the sign-in itself: what follows is the session's own loading.
    const auto& sent = transport->requests();
    for (auto i = before; i < sent.size(); ++i)
        EXPECT_EQ(sent[i].url.find("/auth/"), std::string::npos) << sent[i].url;
    EXPECT_EQ(m->step.peek(), Step::start);

    // Not the first authorisation: a relay address in the answer never asks.
    auto again = make();
    again->appleOffered = true;
    // This credential carries no address, so the relay address in the service's reply is not
    // enough to stop at the hidden-email step.
    apple->answer = [] { return AppleCredential{"a.b.c"}; };
    answerOnce("auth/social/nonce", FakeStep::json(200, R"({"nonce":"n","expiresInSeconds":300})"));
    answerOnce("auth/apple", FakeStep::json(200, sessionAnswer(relay)));
    run(again->continueWithApple());
    EXPECT_EQ(again->step.peek(), Step::start);
}

TEST_F(SignInModelTest, LinkFirstFromAppleCopiesTheAddressOnlyWhenACredentialCameBack) {
    auto m = make();
    m->appleOffered = true;
    m->email = std::string("old@example.com");
    // The refusal comes at the nonce, before Apple is asked. There is no credential to take an
    // address from, so the typed one must survive.
    answerOnce("auth/social/nonce", FakeStep::json(409, refusal("link_first")));
    run(m->continueWithApple());
    EXPECT_EQ(m->step.peek(), Step::appleLinkFirst);
    EXPECT_EQ(m->appleAddress.peek(), std::nullopt);
    EXPECT_EQ(m->email.peek(), "old@example.com");

    apple->answer = [] {
        return AppleCredential{"a.b.c", std::nullopt, std::nullopt, std::nullopt, "Ada@Work.example"};
    };
    answerOnce("auth/social/nonce", FakeStep::json(200, R"({"nonce":"n","expiresInSeconds":300})"));
    answerOnce("auth/apple", FakeStep::json(409, refusal("link_first")));
    run(m->continueWithApple());
    EXPECT_EQ(m->appleAddress.peek(), "ada@work.example");
    EXPECT_EQ(m->email.peek(), "ada@work.example");
    // The step itself tells the person what to do, so no problem is shown beside it.
    EXPECT_EQ(m->problem.peek(), std::nullopt);

    answerOnce("auth/code",
               FakeStep::json(200, R"({"sent":true,"expiresInSeconds":600,"resendAfterSeconds":30})"));
    run(m->emailCodeInstead());
    EXPECT_EQ(m->step.peek(), Step::code);
}

TEST_F(SignInModelTest, StepMovesClearWhatTheySay) {
    auto m = make();
    m->problem = Problem::didntGoThrough();
    m->fieldError = std::string("x");
    m->appleAddress = std::string("a@b.co");
    // Going back to the start drops the problem, the field message and Apple's address together,
    // so none of them shows up under another way.
    m->otherWays();
    EXPECT_EQ(m->step.peek(), Step::start);
    EXPECT_EQ(m->problem.peek(), std::nullopt);
    EXPECT_EQ(m->fieldError.peek(), std::nullopt);
    EXPECT_EQ(m->appleAddress.peek(), std::nullopt);
    m->setCode("123");
    m->resendAt = now();
    // The code and its resend wait belong to the old address, so both go when the person picks
    // another.
    m->useDifferentEmail();
    EXPECT_EQ(m->step.peek(), Step::email);
    EXPECT_EQ(m->code.peek(), "");
    EXPECT_EQ(m->resendAt.peek(), std::nullopt);
    m->signInWithIPhone();
    EXPECT_EQ(m->step.peek(), Step::iphone);
    m->startNew();
    EXPECT_EQ(m->step.peek(), Step::startNew);
}

TEST_F(SignInModelTest, DemoStates) {
    struct Case {
        const char* name;
        Step step;
        // Seconds left right after `showDemo`; the clock isn't moved in between, so the numbers
        // are exact.
        long resend;
    };
    // The last name differs from the first by its capital alone. It matches no state, yet the
    // model still becomes a demo and rests on the start step.
    for (const auto& c : {Case{"offline", Step::start, 0}, Case{"passkey-unknown", Step::start, 0},
                          Case{"code-expired", Step::code, 52}, Case{"too-many", Step::code, 41},
                          Case{"apple-link-first", Step::appleLinkFirst, 0},
                          Case{"hidden-email", Step::hiddenEmail, 0}, Case{"Offline", Step::start, 0}}) {
        auto m = make();
        m->showDemo(c.name);
        EXPECT_TRUE(m->isDemo()) << c.name;
        EXPECT_EQ(m->step.peek(), c.step) << c.name;
        EXPECT_EQ(m->resendSeconds(now()), c.resend) << c.name;
        EXPECT_TRUE(m->googleOffered.peek() && m->appleOffered.peek());
        EXPECT_TRUE(m->emailLooksRight());
        run(m->loadProviders());
    }
    EXPECT_EQ(transport->requests().size(), 0u); // demo models never ask for providers
    auto m = make();
    m->showDemo("too-many");
    EXPECT_TRUE(m->tooManyCodes.peek());
    EXPECT_EQ(m->code.peek().size(), 6u);
    // Called on a model that already shows a demo, to show that the new state takes over.
    m->showDemo("offline");
    EXPECT_TRUE(m->isOffline());
    auto hidden = make();
    hidden->showDemo("hidden-email");
    // Puts the demo's address into a credential so that the real check decides whether it is a
    // relay address.
    EXPECT_TRUE((AppleCredential{"t", {}, {}, {}, hidden->appleAddress.peek()}.isHiddenEmail()));
}

} // namespace
