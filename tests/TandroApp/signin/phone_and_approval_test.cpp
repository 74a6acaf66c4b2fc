/*
 * Tests signing in with a phone through a device link, approving another computer's link, the
 * address of the start page, and the computer's name. In PhoneTest the transport's handler plays
 * the service: start answers the link request, polls are handed out in order, and pollTimes notes
 * when each poll arrives. A test usually spawns run(), lets the world go idle so that the link is
 * showing, and then advances the clock to make polls happen. ApprovalTest puts its own handler in
 * place of that one. The rest call static helpers or ask a built platform for the name.
 */
#include "TandroApp/app/money_confirming.hpp"
#include "TandroApp/signin/computer_approval.hpp"
#include "TandroApp/signin/phone_sign_in_model.hpp"
#include "TandroApp/signin/sign_in_platform.hpp"
#include "TandroApp/signin/start_new_step.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/time/iso8601.hpp"
#include "platform/host_name/fake_host_name.hpp"
#include "tests/TandroApp/session/session_fixture.hpp"
#include "tests/TandroApp/signin/sign_in_feature.hpp"

#include <gtest/gtest.h>

#include <deque>

using namespace tandro;
using namespace tandro::signin_test;
using FakeStep = FakeHttpTransport::Step;
using S = PhoneSignInModel::State;

namespace {

// The default expiry is a little over five minutes after the wall time the fixture sets, so tests
// that advance a few seconds never meet it. The arguments are pasted into the JSON unescaped and
// must not contain quotes or backslashes.
std::string linkAnswer(std::int64_t pollSeconds, std::string expiresAt = "2026-12-19T10:05:00.250Z",
                       std::string url = "https://tandro.app/approve/mac/abc") {
    return R"({"code":"abc","url":")" + url + R"(","pollToken":"pt-1","expiresAt":")" + expiresAt +
           R"(","pollSeconds":)" + std::to_string(pollSeconds) + "}";
}

struct PhoneTest : SignInFixture {
    // Answers for the coming polls, used from the front. Once it is empty, each further poll is
    // told "waiting", so a test lists only the answers it cares about.
    std::deque<FakeStep> polls;
    // While this is unset, the link request gets a 404.
    std::optional<FakeStep> start;
    std::vector<rt::Instant> pollTimes;

    void SetUp() override {
        SignInFixture::SetUp();
        session = signedOut();
        // The handler reads start and polls when a request arrives, so a test may set or replace
        // them after SetUp.
        transport->setHandler([this](const HttpRequest& request) {
            const std::string p = session_test::path(request);
            if (p == "auth/device-link" && start)
                return *start;
            if (p == "auth/device-link/poll") {
                pollTimes.push_back(rt::clock().now());
                if (!polls.empty()) {
                    auto step = polls.front();
                    polls.pop_front();
                    return step;
                }
                return FakeStep::json(200, R"({"status":"waiting"})");
            }
            if (p == "me")
                return FakeStep::json(200, session_test::meAnswer({}));
            return FakeStep::json(404, refusal("not_found"));
        });
        // The link's clock: the wall time of the world starts at the fake's epoch.
        world.jumpWall(*iso8601::parse("2026-12-19T10:00:00Z") - rt::clock().wall());
    }
    std::size_t pollCount() const { return count("auth/device-link/poll"); }
};

TEST_F(PhoneTest, PollsAtTheServicesIntervalButNeverFasterThanASecond) {
    // Zero and negative intervals are raised to one second, so a bad answer cannot make the model
    // poll without pause.
    for (const auto& [given, expected] :
         std::vector<std::pair<int, double>>{{0, 1}, {1, 1}, {-3, 1}, {2, 2}, {5, 5}}) {
        pollTimes.clear();
        start = FakeStep::json(201, linkAnswer(given));
        auto phone = std::make_shared<PhoneSignInModel>(session);
        rt::TaskHandle<> handle = rt::spawn(rt::mainQueue(), phone->run());
        world.runUntilIdle();
        ASSERT_TRUE(phone->state.peek().is<S::showing>());
        EXPECT_EQ(phone->pollSeconds(), expected);
        world.advance(rt::secs(expected * 3));
        // The first poll comes one whole interval after the link is shown: with 5 seconds the
        // polls fall at 5, 10 and 15, three in the 15 seconds advanced.
        ASSERT_EQ(pollTimes.size(), 3u) << given;
        EXPECT_EQ(pollTimes[1] - pollTimes[0], rt::secs(expected));
        // Without the cancel, this model would go on polling during the next round and add its
        // times to the shared pollTimes.
        handle.cancel();
        world.runUntilIdle();
        EXPECT_TRUE(phone->state.peek().is<S::showing>()); // cancelling leaves the state alone
    }
}

TEST_F(PhoneTest, TheLinkExpiresLocallyFiveSecondsAfterItsTime) {
    // The fixture's wall clock stands at 10:00:00, so this link has ten seconds to live, and with
    // the grace it is given up after 15.
    start = FakeStep::json(201, linkAnswer(2, "2026-12-19T10:00:10Z"));
    auto phone = std::make_shared<PhoneSignInModel>(session);
    rt::spawn(rt::mainQueue(), phone->run());
    world.runUntilIdle();
    world.advance(rt::secs(14)); // polls at 2, 4, ... 14: 14 is within 10 + 5
    EXPECT_EQ(pollCount(), 7u);
    EXPECT_TRUE(phone->state.peek().is<S::showing>());
    world.advance(rt::secs(2)); // 16: past the expiry and its grace, without asking
    EXPECT_EQ(pollCount(), 7u);
    EXPECT_TRUE(phone->state.peek().is<S::expired>());
}

TEST_F(PhoneTest, ExpiresAtParsesWithAndWithoutFractionsElseFiveMinutes) {
    // Fractions of a second are kept. An empty or unreadable time falls back to 300 seconds from
    // now, so a link always has an end.
    for (const auto& [text, seconds] : std::vector<std::pair<std::string, double>>{
             {"2026-12-19T10:01:00.500Z", 60.5}, {"2026-12-19T10:01:00Z", 60}, {"", 300}, {"soon", 300}}) {
        start = FakeStep::json(201, linkAnswer(2, text));
        auto phone = std::make_shared<PhoneSignInModel>(session);
        rt::TaskHandle<> handle = rt::spawn(rt::mainQueue(), phone->run());
        world.runUntilIdle();
        ASSERT_TRUE(phone->state.peek().is<S::showing>()) << text;
        EXPECT_EQ(phone->state.peek().as<S::showing>().expiresAt - rt::clock().wall(), rt::secs(seconds))
            << text;
        handle.cancel();
        world.runUntilIdle();
    }
}

TEST_F(PhoneTest, AStartAnswerWithoutAUsableURLFailsWithoutPolling) {
    // Only the address is empty; the code, poll token and expiry are all usable, so the address
    // alone causes the failure.
    start = FakeStep::json(201, linkAnswer(2, "2026-12-19T10:05:00Z", ""));
    auto phone = std::make_shared<PhoneSignInModel>(session);
    // run() is awaited directly here, because it ends by itself when there is no link to show.
    world.run(phone->run());
    ASSERT_TRUE(phone->state.peek().is<S::failed>());
    EXPECT_EQ(phone->state.peek().as<S::failed>().problem.headline, "That didn\u2019t work.");
    EXPECT_EQ(pollCount(), 0u);
}

TEST_F(PhoneTest, StatusesEndTheAttempt) {
    struct Case {
        std::string answer;
        std::function<bool(const S&)> expect;
    };
    // "approved" with no signIn part gives the model no session to use, so the attempt ends as
    // expired and not as signed in.
    const std::vector<Case> cases{
        {R"({"status":"denied"})", [](const S& s) { return s.is<S::denied>(); }},
        {R"({"status":"expired"})", [](const S& s) { return s.is<S::expired>(); }},
        {R"({"status":"approved"})", [](const S& s) { return s.is<S::expired>(); }},
    };
    for (const auto& c : cases) {
        start = FakeStep::json(201, linkAnswer(2));
        // The unknown status comes first and must be taken as still waiting: only then is the
        // second answer fetched, at 4 seconds with an interval of 2.
        polls = {FakeStep::json(200, R"({"status":"pondering"})"), FakeStep::json(200, c.answer)};
        auto phone = std::make_shared<PhoneSignInModel>(session);
        rt::spawn(rt::mainQueue(), phone->run());
        world.runUntilIdle();
        world.advance(rt::secs(4));
        EXPECT_TRUE(c.expect(phone->state.peek())) << c.answer;
    }
}

TEST_F(PhoneTest, OfflinePollsKeepGoingATimedOutOneFails) {
    start = FakeStep::json(201, linkAnswer(2));
    // Having no connection is treated as passing, so the poll at 2 seconds leaves the link
    // showing. The timeout at 4 seconds ends the attempt.
    polls = {FakeStep::fail(URLError::notConnectedToInternet), FakeStep::fail(URLError::timedOut)};
    auto phone = std::make_shared<PhoneSignInModel>(session);
    rt::spawn(rt::mainQueue(), phone->run());
    world.runUntilIdle();
    world.advance(rt::secs(2));
    EXPECT_TRUE(phone->state.peek().is<S::showing>());
    world.advance(rt::secs(2));
    ASSERT_TRUE(phone->state.peek().is<S::failed>());
    EXPECT_EQ(phone->state.peek().as<S::failed>().problem, Problem::didntGoThrough());
}

TEST_F(PhoneTest, ApprovalSignsTheSessionInWithTheHandedOverSession) {
    start = FakeStep::json(201, linkAnswer(2));
    // The approved answer carries a whole session. The distinct token tok-9 shows that the stored
    // session is the one handed over by this poll.
    polls = {FakeStep::json(200, R"({"status":"approved","signIn":)" +
                                     sessionAnswer("ada@example.com", "tok-9") + "}")};
    auto phone = std::make_shared<PhoneSignInModel>(session);
    rt::spawn(rt::mainQueue(), phone->run());
    world.runUntilIdle();
    world.advance(rt::secs(2));
    EXPECT_TRUE(phone->state.peek().is<S::signedIn>());
    EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
    EXPECT_EQ(session->person.peek()->token, "tok-9");
    EXPECT_EQ(session->person.peek()->expiresAt, "2027-01-01T00:00:00Z");
}

// Approving another computer from here.
struct ApprovalTest : PhoneTest {
    // Answers for GET and POST requests. While one is unset, such requests get a 404 with a
    // message of the service's own.
    std::optional<FakeStep> lookUp;
    std::optional<FakeStep> reply;
    // The base SetUp has to come first: it makes the session and installs its own handler, which
    // the one set here then replaces.
    void SetUp() override {
        PhoneTest::SetUp();
        transport->setHandler([this](const HttpRequest& request) {
            if (request.method == "GET" && lookUp)
                return *lookUp;
            if (request.method == "POST" && reply)
                return *reply;
            return FakeStep::json(404, refusal("not_found", "That code isn\u2019t waiting any more."));
        });
    }
    // FixedConfirm stands for the owner's reply to the confirmation question, yes or no according
    // to confirms.
    std::shared_ptr<ComputerApprovalModel> make(bool confirms) {
        return std::make_shared<ComputerApprovalModel>("c0de", session->client,
                                                       std::make_shared<FixedConfirm>(confirms));
    }
};

TEST_F(ApprovalTest, ApproveAsksTheOwnerFirstAndTheOutcomeFollowsTheService) {
    lookUp = FakeStep::json(
        200,
        R"({"device":"Ada's laptop","place":"Calgary","sameNetwork":false,"status":"waiting","expiresAt":"x"})");
    auto refused = make(false);
    world.run(refused->load());
    ASSERT_TRUE(refused->state.peek().is<ComputerApprovalModel::State::asking>());
    world.run(refused->approve());
    // The single request is the look-up made by load().
    EXPECT_EQ(transport->requests().size(), 1u); // the owner said no: nothing is sent
    EXPECT_TRUE(refused->state.peek().is<ComputerApprovalModel::State::asking>());

    // The service answers "denied" to an approval, and the model shows denied: the state follows
    // the answer and not the button pressed.
    reply = FakeStep::json(200, R"({"status":"denied"})");
    auto approving = make(true);
    world.run(approving->load());
    world.run(approving->approve());
    EXPECT_EQ(transport->requests().back().body, R"({"approve":true})");
    EXPECT_NE(transport->requests().back().url.find("auth/device-link/c0de"), std::string::npos);
    EXPECT_TRUE(approving->state.peek().is<ComputerApprovalModel::State::denied>());
    EXPECT_FALSE(approving->busy.peek());

    reply = FakeStep::json(200, R"({"status":"approved"})");
    auto notMe = make(true);
    // deny() works without a load() before it, and the service's answer again decides the state.
    world.run(notMe->deny());
    EXPECT_EQ(transport->requests().back().body, R"({"approve":false})");
    EXPECT_TRUE(notMe->state.peek().is<ComputerApprovalModel::State::approved>());
}

TEST_F(ApprovalTest, ALookUpTheServiceRefusesShowsItsOwnMessage) {
    auto m = make(true);
    // lookUp is unset, so the 404 answers. Its message becomes the headline, with empty detail
    // text and the attention tone.
    world.run(m->load());
    ASSERT_TRUE(m->state.peek().is<ComputerApprovalModel::State::failed>());
    EXPECT_EQ(m->state.peek().as<ComputerApprovalModel::State::failed>().problem,
              (Problem{"That code isn\u2019t waiting any more.", "", Problem::Tone::attention}));
    // An exception that did not come from the service has no message fit to show, so its text is
    // dropped for the general problem.
    EXPECT_EQ(ComputerApprovalModel::problem(std::make_exception_ptr(std::runtime_error("boom"))),
              Problem::didntGoThrough());
}

TEST(ComputerApproval, TheWhereLine) {
    const auto line = [](std::optional<std::string> place, bool same) {
        return ComputerApprovalModel::whereLine(
            DeviceLinkResponse{"d", place, same, DeviceLinkResponse::Status("waiting"), "x"});
    };
    EXPECT_EQ(line(std::nullopt, true), "Same internet connection as this phone");
    // An empty place is treated like a missing one, and the line then holds only the connection
    // part.
    EXPECT_EQ(line("", true), "Same internet connection as this phone");
    EXPECT_EQ(line("Calgary", false), "Near Calgary \u00B7 A different internet connection from this phone");
    // Only an empty place is left out. One made of two spaces is kept as it is, which gives four
    // spaces between "Near" and the dot.
    EXPECT_EQ(line("  ", true), "Near    \u00B7 Same internet connection as this phone");
}

TEST(StartNew, TheWordsTravelInTheFragmentOnly) {
    // A fragment stays in the browser and is not sent with the request, so the words do not reach
    // the server in the address. The base has a query and an old fragment to show what happens to
    // each.
    const std::string base = "https://tandro.app/start?from=mac#old";
    // With nothing but white space the base comes back untouched, old fragment included.
    EXPECT_EQ(StartNewStep::url(base, " \n "), base);
    // Otherwise the words are trimmed and replace the old fragment, while the query stays.
    // Escaping works on UTF-8 bytes, so the accented letter becomes the two escapes %C3%A9.
    EXPECT_EQ(StartNewStep::url(base, "  Bakery & caf\u00E9 "),
              "https://tandro.app/start?from=mac#p=Bakery%20%26%20caf%C3%A9");
    // The characters =, +, # and the newline are escaped so that the value reads back unchanged,
    // whereas ?, /, : and @ are allowed in a fragment and stay.
    EXPECT_EQ(StartNewStep::url("https://tandro.app/start", "a=b+c#d\ne?/:@"),
              "https://tandro.app/start#p=a%3Db%2Bc%23d%0Ae?/:@");
}

} // namespace

namespace {
TEST(PhoneSignIn, TheComputersNameElseThisComputer) {
    platform::FakeHostName named("Ada\u2019s desk");
    platform::FakeHostName nameless(std::nullopt);
    // An empty name is no more use on screen than a missing one, so both give the fallback.
    platform::FakeHostName empty(std::string(""));
    EXPECT_EQ(PhoneSignInModel::computerName(named), "Ada\u2019s desk");
    EXPECT_EQ(PhoneSignInModel::computerName(nameless), "This computer");
    EXPECT_EQ(PhoneSignInModel::computerName(empty), "This computer");
}
} // namespace

namespace {
// The host name is a system-bus call: the sign-in screens read it on a runner, once.
class CountingHostName final : public platform::HostNaming {
public:
    std::optional<std::string> computerName() override {
        ++calls;
        // Once set, this stays set, so a single call on the main queue is enough to fail the test.
        onMain = onMain || rt::mainQueue().isCurrent();
        return "Ada\u2019s desk";
    }
    int calls = 0;
    bool onMain = false;
};

TEST(PhoneSignIn, TheComputersNameIsReadOffTheMainQueueOnce) {
    rt::test::World world;
    auto host = std::make_shared<CountingHostName>();
    // Only the host name and the queue it is read on are supplied; the name needs none of the
    // services passed as null.
    const auto platform = makeSignInPlatform(
        AppEnvironment{}, nullptr,
        SignInServices{nullptr, nullptr, host, std::make_shared<rt::SerialQueue>("test.host")});
    ASSERT_TRUE(platform.computerName);
    EXPECT_EQ(world.run(platform.computerName()), "Ada\u2019s desk");
    // The second request must give the same name without another call to the host, as the count of
    // 1 below confirms.
    EXPECT_EQ(world.run(platform.computerName()), "Ada\u2019s desk");
    EXPECT_EQ(host->calls, 1);
    EXPECT_FALSE(host->onMain);
}
} // namespace
