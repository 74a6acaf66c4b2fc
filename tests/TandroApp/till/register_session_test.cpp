/*
 * Drives a RegisterSession through a real APIClient and curl transport against a loopback HTTP
 * server, so the requests on the wire are checked together with the session's state. The
 * RegisterLoopback fixture holds canned answers by method and path, a World whose clock the tests
 * move by hand, and an offset that shifts the wall time the session sees. A test sets the answers
 * first, runs a session task to its end by pumping the world, then reads the observable values and
 * the recorded requests. Work that the session starts on its own, such as the call that follows a
 * lock, is waited for with settle(). The last test leaves the fixture and reads a pairing back
 * from the real Secret Service.
 */
#include "TandroApp/till/register_session.hpp"
#include "api/adapters/keychain_register_store.hpp"
#include "api/adapters/memory_register_store.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "api/contract/endpoints/shop_register_endpoints.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"
#include "base/log/sink.hpp"
#include "base/time/iso8601.hpp"
#include "core/keychain.hpp"
#include "platform/keychain/secret_store.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace tandro;
using test::Reply;
using Phase = RegisterSession::Phase;

namespace {

// Given to the client as its pause function: it completes at once whatever the seconds, so a pause
// costs the tests no real time.
rt::Task<void> noPause(double) {
    co_return;
}

// What the operator may do, used by default in both the register answer and the unlock answer. The
// test that expects canManage() to be false relies on these values.
const std::string kCan =
    R"({"viewOrders":true,"charge":true,"refund":true,"refundNeedsApproval":false,"void":true,)"
    R"("voidNeedsApproval":true,"customDiscount":true,"customDiscountNeedsApproval":true,)"
    R"("approve":false,"manageRegister":false,"settingsEdit":false})";
// autoLockSeconds has to stay the last member, with the value 300: context() cuts exactly that
// text off the end to put its own settings there.
const std::string kPos =
    R"({"paymentTypes":["tap","cash"],"tips":{"enabled":true,"presets":[{"kind":"round_up"}],)"
    R"("custom":false},"quickAmounts":[500],"autoLockSeconds":300})";
// The answer to GET register. The organisation's "pos" part keeps 300 seconds while "settings"
// gets the argument, so an idleSeconds() of 120 shows that the register's own settings are the
// ones used.
std::string context(std::int64_t autoLock = 120, bool lockAfterSale = true) {
    // Drops the closing brace and the 22 characters of the old autoLockSeconds member, 23 in all,
    // then appends the new members and closes the object again.
    const std::string settings =
        kPos.substr(0, kPos.size() - 1 - std::string(",\"autoLockSeconds\":300").size()) +
        ",\"autoLockSeconds\":" + std::to_string(autoLock) +
        ",\"lockAfterSale\":" + (lockAfterSale ? "true" : "false") + ",\"discountApprovalPercent\":20}";
    return R"({"register":{"id":"r1","name":"Front","platform":"ios","pairedAt":"p"},"operator":null,)"
           R"("org":{"id":"o1","name":"Bakery Ltd","role":"owner","demo":false,"permissions":[],"can":)" +
           kCan +
           R"(,"shop":{"name":"Corner Bakery","currency":"CAD","country":null,"enabled":true,"paymentsReady":true,)"
           R"("termsAccepted":true,"vatNumber":null},"plan":null,"fees":{"onlineBps":290,"inPersonBps":null},)"
           R"("pos":)" +
           kPos +
           R"(,"features":{"tapToPay":true,"twintQr":false,"smsReceipts":true,"registerMode":true}},)"
           R"("settings":)" +
           settings + "}";
}
// lockedUntil goes into the JSON as it stands, so a time has to be passed with its quotes, while
// the default becomes a JSON null.
std::string personJSON(const std::string& id, const std::string& name, const std::string& role, bool hasPin,
                       const std::string& lockedUntil = "null") {
    return R"({"id":")" + id + R"(","name":")" + name + R"(","initials":"X","role":")" + role +
           R"(","roleLabel":")" + role + R"(","hasPin":)" + (hasPin ? "true" : "false") +
           R"(,"lockedUntil":)" + lockedUntil + "}";
}
// The tests lean on these three roles: Ann is a cashier with a PIN, Bo the only manager and so the
// approver offered, and Cy the one without a PIN, who is led to choose one.
const std::string kPeople = R"({"people":[)" + personJSON("ann", "Ann Lee", "cashier", true) + "," +
                            personJSON("bo", "Bo Chen", "manager", true) + "," +
                            personJSON("cy", "Cy", "cashier", false) + "]}";
// The person in the answer is Ann whoever unlocked, and it has no hasPin member. The first-PIN
// test uses that to see that the session sets hasPin itself.
std::string unlocked(const std::string& token, const std::string& expires = "2026-12-19T18:00:00.250Z",
                     const std::string& can = kCan) {
    return R"({"operatorToken":")" + token + R"(","expiresAt":")" + expires +
           R"(","person":{"id":"ann","name":"Ann Lee","role":"cashier","roleLabel":"Cashier"},"can":)" + can +
           "}";
}
// An error answer in the service's envelope. Its message is the fixed "service words", which no
// expected text contains, so a session that showed the service's message instead of its own would
// fail the comparisons.
Reply refusal(int status, const std::string& code, test::HeaderList extra = {}) {
    Reply r = Reply::json(status, R"({"error":{"code":")" + code + R"(","message":"service words"}})");
    for (auto& h : extra)
        r.headers.push_back(h);
    return r;
}
// The same values as the pairing answer in the first test, which compares what was stored with
// this constant.
const RegisterPairing kPairing{"r1", "dev-token", "o1", "Bakery Ltd", "Front"};

struct RegisterLoopback : ::testing::Test {
    rt::test::World world;
    test::LoopbackServer server;
    // Read once by makeSession() to fill the token store, so a test that wants a signed-in account
    // has to set it before that call.
    std::optional<StoredSession> stored;
    std::shared_ptr<APIClient> client;
    std::shared_ptr<MemoryRegisterStore> store = std::make_shared<MemoryRegisterStore>(std::nullopt);
    std::shared_ptr<app::OffMain> keychain = std::make_shared<app::OffMain>("test.keychain");
    // Added to the wall time the session reads but not to the clock its timers run on. Raising it
    // makes idle time pass without waking a timer.
    std::chrono::nanoseconds offset{0};
    std::shared_ptr<RegisterSession> session;

    // Guards replies: the server's handler reads and shortens the lists while a test may be
    // setting new ones.
    std::mutex mutex;
    std::map<std::string, std::vector<Reply>> replies; // by "METHOD path"; the last one repeats

    RegisterLoopback() {
        // Finds the answer by method and by the end of the path, without the query. "GET register"
        // becomes GET and "/register", which the path of the people call does not end with, so the
        // two keys stay apart.
        server.setHandler([this](const test::RecordedRequest& r) {
            std::lock_guard lock(mutex);
            std::string path = r.target.substr(0, r.target.find('?'));
            for (auto& [key, list] : replies) {
                const auto space = key.find(' ');
                const std::string method = key.substr(0, space), tail = "/" + key.substr(space + 1);
                if (method == r.method && path.size() >= tail.size() &&
                    path.compare(path.size() - tail.size(), tail.size(), tail) == 0 && !list.empty()) {
                    Reply answer = list.front();
                    // A list of two gives its first answer once and its second from then on; a
                    // single answer is never used up.
                    if (list.size() > 1)
                        list.erase(list.begin());
                    return answer;
                }
            }
            // A request nobody prepared gets an empty 500, so the call fails at once instead of
            // waiting for an answer.
            return Reply::json(500, "");
        });
        // Defaults for the calls that opening and locking make on their own. Unlocking has none,
        // so a test has to prepare that answer itself.
        reply("GET register", Reply::json(200, context()));
        reply("GET register/people", Reply::json(200, kPeople));
        reply("POST register/lock", Reply::json(200, R"({"ok":true})"));
    }
    // Pass nullopt for a register that was never paired. The session is built here and not in the
    // constructor, so that a test can set stored first.
    void makeSession(std::optional<RegisterPairing> pairing = kPairing) {
        client = std::make_shared<APIClient>(
            APIClient::Configuration(server.url(), "ua"), std::make_shared<MemoryTokenStore>(stored, "dev-1"),
            makeCurlTransport(), [](double s) { return noPause(s); }, [](double) { return 0.0; },
            [] { return std::vector<std::string>{"en-US"}; });
        store = std::make_shared<MemoryRegisterStore>(pairing);
        session = RegisterSession::make(
            client, store, [this] { return world.wall() + offset; }, keychain);
    }
    void reply(const std::string& key, Reply answer) {
        std::lock_guard lock(mutex);
        replies[key] = {std::move(answer)};
    }
    void replies_(const std::string& key, std::vector<Reply> answers) {
        std::lock_guard lock(mutex);
        replies[key] = std::move(answers);
    }

    // Tasks started by run() that have not finished; counted() takes one off when its task is
    // done.
    int running = 0;
    rt::Task<void> counted(rt::Task<void> task) {
        co_await std::move(task);
        --running;
    }
    // The answers come over a real socket, so the limit is ten seconds of real time, while the
    // virtual clock is not advanced. Running out of time is not reported here: the function
    // returns and the checks after it have to notice.
    void pumpUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            world.runUntilIdle();
            std::this_thread::yield();
        }
    }
    // Waits for this task alone. What the session starts beside it may still be under way
    // afterwards, which is why many tests call settle() next.
    void run(rt::Task<void> task) {
        ++running;
        rt::spawn(rt::mainQueue(), counted(std::move(task)));
        pumpUntil([&] { return running == 0; });
    }
    template <class T> T value(rt::Task<T> task) {
        std::optional<T> out;
        // The lambda captures nothing and takes its inputs as parameters, because a coroutine
        // keeps its parameters in its own frame but not the captures of a lambda. The pointer
        // stays good since run() pumps while out is still on this stack.
        auto wrap = [](rt::Task<T> t, std::optional<T>* o) -> rt::Task<void> { *o = co_await std::move(t); };
        run(wrap(std::move(task), &out));
        return *out;
    }
    /// Waits until the server has answered `n` requests in all and the model's follow-ups have run.
    void settle(std::size_t n) {
        // The count runs from the start of the server, not from this call. settle(0) is therefore
        // met at once and gives just the rounds below.
        pumpUntil([&] { return server.requestCount() >= n; });
        // Twenty rounds of 5 ms, about 100 ms in all, let late answers arrive and their follow-ups
        // run.
        for (int i = 0; i < 20; ++i) {
            world.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Gives the matching requests in the order the server recorded them, so at(0) is the first and
    // back() the latest. The query is cut off before the end of the path is compared.
    std::vector<test::RecordedRequest> requests(const std::string& tail) {
        std::vector<test::RecordedRequest> out;
        for (const auto& r : server.requests()) {
            const std::string path = r.target.substr(0, r.target.find('?'));
            if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
                out.push_back(r);
        }
        return out;
    }
    // Looks in the people the session has loaded, so the register has to be open first. An unknown
    // id fails the test and gives an empty person.
    RegisterPerson person(const std::string& id) {
        for (const auto& p : session->people.peek())
            if (p.id == id)
                return p;
        ADD_FAILURE() << "no person " << id;
        return {};
    }
    // Feeds the PIN pad one key at a time, as a person would. The approval pad has its own
    // approvalDigit() and is not reached from here.
    void type(const std::string& digits) {
        for (char c : digits)
            session->digit(c);
    }
    /// Opened and unlocked as Ann with "op-1".
    void unlockAnn(const std::string& token = "op-1") {
        reply("POST register/unlock", Reply::json(200, unlocked(token)));
        // Only the first call in a test has to open the register. Later calls find it locked again
        // and go straight to the tiles.
        if (session->phase.peek() != Phase::locked)
            run(session->open());
        session->choose(person("ann"));
        // Four digits do not submit by themselves, so enter() has to follow; a sixth digit would
        // have submitted.
        type("1234");
        run(session->enter());
        ASSERT_EQ(session->phase.peek(), Phase::unlocked);
    }
};

// The whole life of a register: pairing, opening, unlocking and removal, with the headers each
// stage sends.
TEST_F(RegisterLoopback, PairsOpensAndUnlocksWithTheRegisterHeaders) {
    auto sink = std::make_shared<log::MemorySink>();
    // Put in place before the session exists, so that the check at the end covers the messages of
    // every stage.
    log::ScopedSink scoped(sink);
    makeSession(std::nullopt);
    EXPECT_EQ(session->phase.peek(), Phase::unpaired);
    reply("POST registers/pair",
          Reply::json(201, R"({"deviceId":"r1","deviceToken":"dev-token",)"
                           R"("organizationId":"o1","organizationName":"Bakery Ltd","name":"Front"})"));
    session->setCode("ab12-cd3");
    run(session->pair("Front")); // seven characters: nothing is sent
    EXPECT_EQ(server.requestCount(), 0u);
    // The dash is dropped and the letters are raised: "ab12-cd34" becomes "AB12CD34", eight
    // characters, which is enough to send.
    session->setCode("ab12-cd34");
    EXPECT_EQ(session->code().peek(), "AB12CD34");
    run(session->pair("Front"));
    ASSERT_EQ(server.requestCount(), 1u);
    const auto pairing = server.requests().at(0);
    EXPECT_EQ(pairing.body, R"({"code":"AB12CD34","name":"Front","platform":"ios"})");
    EXPECT_FALSE(pairing.hasHeader("X-Korvanel-Register"));
    EXPECT_EQ(store->load(), kPairing);
    EXPECT_EQ(session->phase.peek(), Phase::unpaired); // not applied before open()
    run(session->pair("Front"));                       // a pairing waits: nothing more is sent
    EXPECT_EQ(server.requestCount(), 1u);

    run(session->open());
    EXPECT_EQ(session->phase.peek(), Phase::locked);
    EXPECT_EQ(session->shopName(), "Corner Bakery");
    EXPECT_EQ(session->registerName(), "Front");
    EXPECT_EQ(session->idleSeconds(), 120);
    ASSERT_EQ(session->people.peek().size(), 3u);
    // Before anyone unlocks, calls carry the device token and the organisation from the pairing,
    // but no operator.
    const auto ctx = requests("/register").at(0);
    EXPECT_EQ(ctx.header("X-Korvanel-Register"), "dev-token");
    EXPECT_FALSE(ctx.hasHeader("X-Korvanel-Operator"));
    EXPECT_EQ(ctx.header("X-Korvanel-Org"), "o1");
    EXPECT_FALSE(requests("/register/people").at(0).hasHeader("X-Korvanel-Operator"));

    unlockAnn("op-1");
    const auto unlock = requests("/register/unlock").at(0);
    EXPECT_EQ(unlock.body, R"({"personId":"ann","pin":"1234"})");
    EXPECT_EQ(session->seller.peek()->token, "op-1");
    EXPECT_EQ(client->register_(), (RegisterCredentials{"dev-token", "op-1"}));
    // The same call as during opening, now made with an operator signed in, so its header has to
    // carry the operator's token too.
    run(session->loadPeople());
    EXPECT_EQ(requests("/register/people").back().header("X-Korvanel-Operator"), "op-1");

    reply("DELETE registers/r1", Reply::json(200, R"({"ok":true})"));
    // An empty result means the removal worked; a failure would come back as a Problem.
    EXPECT_EQ(value(session->remove()), std::nullopt);
    world.runUntilIdle();
    EXPECT_EQ(session->phase.peek(), Phase::unpaired);
    // A removal asked for on the register itself ends quietly. One that the service reports shows
    // the pairing screen and a notice, as a later test checks.
    EXPECT_FALSE(session->pairingShown.peek());
    EXPECT_EQ(session->notice.peek(), std::nullopt);
    EXPECT_EQ(client->register_(), std::nullopt);
    EXPECT_EQ(store->load(), std::nullopt);
    // The client has to forget the credentials as well: a call made after the removal goes out
    // without the register header.
    run(session->loadPeople());
    EXPECT_FALSE(requests("/register/people").back().hasHeader("X-Korvanel-Register"));

    // The PIN, the operator token and the device token must not turn up in any log message of the
    // whole run.
    for (const auto& message : sink->messages()) {
        EXPECT_EQ(message.find("1234"), std::string::npos) << message;
        EXPECT_EQ(message.find("op-1"), std::string::npos) << message;
        EXPECT_EQ(message.find("dev-token"), std::string::npos) << message;
    }
}

// The register is paired here too, yet with an account session held the call goes out with the
// bearer token and without the register header.
TEST_F(RegisterLoopback, AHeldSessionTokenTakesThePlaceOfTheRegisterCredentials) {
    stored = StoredSession{"session-token", "s1", "2030-01-01T00:00:00Z", "u1", "Ann", "a@example.com"};
    makeSession();
    run(session->open());
    const auto ctx = requests("/register").at(0);
    EXPECT_EQ(ctx.header("Authorization"), "Bearer session-token");
    EXPECT_FALSE(ctx.hasHeader("X-Korvanel-Register"));
}

// A 401 "unauthorized" for the account session becomes the problem of the people list, and the
// three people already loaded stay.
TEST_F(RegisterLoopback, ASessionEndedDuringARegisterCallShowsAsThatCallsFailure) {
    stored = StoredSession{"session-token", "s1", "2030-01-01T00:00:00Z", "u1", "Ann", "a@example.com"};
    makeSession();
    run(session->open());
    ASSERT_EQ(session->people.peek().size(), 3u);
    reply("GET register/people", refusal(401, "unauthorized"));
    run(session->loadPeople());
    EXPECT_EQ(session->peopleProblem.peek(), Problem::didntGoThrough());
    EXPECT_EQ(session->people.peek().size(), 3u);
}

// A 401 "register_removed" while opening drops the pairing and the credentials. Loading stops
// there, so the people are never asked for.
TEST_F(RegisterLoopback, ARemovedRegisterIsForgottenWithANotice) {
    makeSession();
    reply("GET register", refusal(401, "register_removed"));
    run(session->open());
    settle(1);
    EXPECT_EQ(session->phase.peek(), Phase::unpaired);
    EXPECT_TRUE(session->pairingShown.peek());
    EXPECT_EQ(session->notice.peek()->headline, "This register was removed.");
    EXPECT_EQ(client->register_(), std::nullopt);
    EXPECT_EQ(requests("/register/people").size(), 0u);
}

// "operator_required" ends the operator's time but not the pairing: the operator token goes, the
// device token stays, and a PIN is enough to go on.
TEST_F(RegisterLoopback, AnEndedOperatorLocksAndKeepsTheDeviceToken) {
    makeSession();
    run(session->open());
    // Nobody signed in: an ended operator changes nothing.
    session->refused(APIError::Code(APIError::Code::operatorRequired));
    EXPECT_EQ(session->notice.peek(), std::nullopt);
    unlockAnn();
    reply("GET register/people", refusal(401, "operator_required"));
    run(session->loadPeople());
    // Gives the lock and the requests it sets off time to finish before the state is read.
    settle(0);
    EXPECT_EQ(session->phase.peek(), Phase::locked);
    EXPECT_EQ(session->seller.peek(), std::nullopt);
    EXPECT_EQ(session->lastLock.peek(), LockReason::ended);
    EXPECT_EQ(session->notice.peek(),
              (Problem{"Your time on the register ended.", "Enter your PIN again to keep selling.",
                       Problem::Tone::info}));
    EXPECT_EQ(client->register_(), (RegisterCredentials{"dev-token", std::nullopt}));
}

TEST_F(RegisterLoopback, TheLockCallCarriesTheOldTokenAndTheNextOperatorTheirOwn) {
    makeSession();
    unlockAnn("op-1");
    // Remembered so that the loop below looks only at requests made from the lock onwards.
    const auto before = server.requestCount();
    // The lock call is refused for its own token: that must not lock whoever unlocked since.
    reply("POST register/lock", refusal(401, "operator_required"));
    reply("POST register/unlock", Reply::json(200, unlocked("op-2")));
    // lock() is not awaited. The client loses the operator token at once, while the call to the
    // service is still to come and must carry the old token.
    session->lock(LockReason::manual);
    EXPECT_EQ(client->register_(), (RegisterCredentials{"dev-token", std::nullopt}));
    session->choose(person("ann"));
    type("123456");     // the sixth digit submits by itself
    settle(before + 4); // lock, people, unlock, people
    EXPECT_EQ(session->phase.peek(), Phase::unlocked);
    EXPECT_EQ(session->seller.peek()->token, "op-2");
    EXPECT_EQ(client->register_(), (RegisterCredentials{"dev-token", "op-2"}));
    EXPECT_EQ(session->notice.peek(), std::nullopt);
    const auto all = server.requests();
    for (std::size_t i = before; i < all.size(); ++i) {
        const auto& r = all[i];
        const bool lockCall = r.target.ends_with("/register/lock");
        if (lockCall) {
            EXPECT_EQ(r.header("X-Korvanel-Operator"), "op-1");
            EXPECT_EQ(r.header("X-Korvanel-Register"), "dev-token");
            EXPECT_EQ(r.body, "{}");
        } else {
            // Passes for a request without an operator as well as for one with "op-2"; only the
            // old token is forbidden outside the lock call.
            EXPECT_NE(r.header("X-Korvanel-Operator"), std::optional<std::string>("op-1")) << r.target;
        }
    }
    run(session->loadPeople());
    EXPECT_EQ(requests("/register/people").back().header("X-Korvanel-Operator"), "op-2");
}

// A failed load leaves the register locked with a notice and does not go on to the people. A
// failed people call keeps the old list and reports beside it.
TEST_F(RegisterLoopback, TheFailureTextsOfLoadAndLoadPeople) {
    makeSession();
    reply("GET register", refusal(503, "unavailable"));
    run(session->open());
    EXPECT_EQ(session->phase.peek(), Phase::locked);
    EXPECT_EQ(session->notice.peek(),
              (Problem{"Can\u2019t open the register.", "Check your connection and try again.",
                       Problem::Tone::attention}));
    EXPECT_EQ(requests("/register/people").size(), 0u);

    // Rate limiting has its own detail text. The three seconds from Retry-After do not appear in
    // it.
    reply("GET register", refusal(429, "rate_limited", {{"Retry-After", "3"}}));
    run(session->load());
    EXPECT_EQ(session->notice.peek()->detail, "Wait a minute, then try again.");

    // A load that works clears the notice of the failed one and goes on to fetch the people.
    reply("GET register", Reply::json(200, context()));
    run(session->load());
    EXPECT_EQ(session->notice.peek(), std::nullopt);
    ASSERT_EQ(session->people.peek().size(), 3u);
    reply("GET register/people", refusal(500, "failed"));
    run(session->loadPeople());
    EXPECT_EQ(session->people.peek().size(), 3u); // kept
    EXPECT_EQ(session->peopleProblem.peek()->headline, "That didn\u2019t go through.");
    EXPECT_FALSE(session->peopleLoading.peek());
}

// A person is locked out only while lockedUntil is a readable time in the future. A missing, past
// or unreadable value counts as not locked.
TEST_F(RegisterLoopback, LockedUntilAndUnavailable) {
    makeSession();
    run(session->open());
    auto p = person("ann");
    const auto inAMinute = iso8601::format(world.wall() + std::chrono::minutes(1));
    const auto cases = std::vector<std::pair<std::optional<std::string>, bool>>{
        {std::nullopt, false},
        {iso8601::format(world.wall() - std::chrono::minutes(1)), false},
        {"not a date", false},
        {inAMinute, true},
        {iso8601::format(world.wall() + std::chrono::minutes(1), iso8601::Fraction::none), true},
    };
    for (const auto& [until, locked] : cases) {
        p.lockedUntil = until;
        EXPECT_EQ(session->lockedUntil(p).has_value(), locked) << until.value_or("none");
        EXPECT_EQ(session->isUnavailable(p), locked);
    }
    // With the whole device locked the cashier Ann cannot be chosen, but the manager Bo still can.
    session->deviceLocked = true;
    EXPECT_TRUE(session->isUnavailable(person("ann")));
    EXPECT_FALSE(session->isUnavailable(person("bo")));
    // Choosing someone who is unavailable does nothing: the stage stays on the tiles.
    session->choose(person("ann"));
    EXPECT_TRUE(std::holds_alternative<lock_stage::Tiles>(session->stage.peek()));
}

TEST_F(RegisterLoopback, ThePinPad) {
    makeSession();
    run(session->open());
    session->digit('1'); // on the tiles: nothing
    EXPECT_EQ(session->pin.peek(), "");
    session->choose(person("ann"));
    // Anything but a digit is ignored, so "12a3" leaves "123".
    type("12a3");
    EXPECT_EQ(session->pin.peek(), "123");
    run(session->enter()); // three digits do not submit
    EXPECT_EQ(requests("/register/unlock").size(), 0u);
    reply("POST register/unlock", refusal(401, "pin_wrong"));
    // Counted before the wrong PIN, because a refusal makes the session load the people once more.
    const auto peopleBefore = requests("/register/people").size();
    type("456"); // the sixth digit submits
    type("7");   // a seventh is ignored (and the pad is busy)
    // Two more requests are due: the unlock and the reload of the people after it.
    settle(server.requestCount() + 2);
    ASSERT_EQ(requests("/register/unlock").size(), 1u);
    EXPECT_EQ(requests("/register/unlock").at(0).body, R"({"personId":"ann","pin":"123456"})");
    EXPECT_EQ(session->pinError.peek(), "That PIN isn\u2019t right. Try again.");
    EXPECT_EQ(session->pin.peek(), "");
    EXPECT_TRUE(std::holds_alternative<lock_stage::Pin>(session->stage.peek()));
    EXPECT_EQ(requests("/register/people").size(), peopleBefore + 1);
    EXPECT_FALSE(session->pinBusy.peek());

    // Choosing a first PIN: twice, a mismatch, then the same twice opens an approval.
    session->back();
    // Cy has no PIN, so the tile leads to choosing one. The second part of ChoosePin stays empty
    // until a first entry is made and then holds it for comparison.
    session->choose(person("cy"));
    EXPECT_EQ(session->stage.peek(), LockStage(lock_stage::ChoosePin{person("cy"), std::nullopt}));
    type("2468");
    run(session->enter());
    EXPECT_EQ(session->stage.peek(), LockStage(lock_stage::ChoosePin{person("cy"), "2468"}));
    // A second entry that differs throws both away, so the choice starts again with nothing
    // remembered.
    type("2469");
    run(session->enter());
    EXPECT_EQ(session->stage.peek(), LockStage(lock_stage::ChoosePin{person("cy"), std::nullopt}));
    EXPECT_EQ(session->pinError.peek(), "Those didn\u2019t match. Choose your PIN again.");
    type("2468");
    run(session->enter());
    type("2468");
    run(session->enter());
    ASSERT_TRUE(session->approval.peek());
    EXPECT_EQ(session->approval.peek()->title, "Cy wants to set a PIN");
    // Bo is the only manager in the list and is selected from the start.
    EXPECT_EQ(session->approval.peek()->selected, "bo");
    EXPECT_EQ(session->pin.peek(), "");

    // Person and device lock-outs.
    session->back();
    session->choose(person("ann"));
    // The 30 from Retry-After ends up as the last value of the Problem expected below.
    reply("POST register/unlock", refusal(423, "person_locked", {{"Retry-After", "30"}}));
    type("1234");
    run(session->enter());
    settle(0);
    EXPECT_EQ(session->notice.peek(),
              (Problem{"Too many wrong PINs.", "Ann can try again later, or a manager can help.",
                       Problem::Tone::attention, 30}));
    EXPECT_TRUE(std::holds_alternative<lock_stage::Tiles>(session->stage.peek()));
    // Ann can be chosen again because the people answer still gives her no lockedUntil; the
    // refusal alone does not bar her tile.
    session->choose(person("ann"));
    reply("POST register/unlock", refusal(423, "device_locked"));
    type("1234");
    run(session->enter());
    EXPECT_TRUE(session->deviceLocked.peek());
    EXPECT_EQ(session->notice.peek()->headline, "This register locked itself after too many wrong PINs.");
}

TEST_F(RegisterLoopback, AnUnlockAnswerReadsItsExpiry) {
    makeSession();
    run(session->open());
    const std::vector<std::pair<std::string, WallTime>> cases = {
        {"2026-12-19T18:00:00.250Z", *iso8601::parse("2026-12-19T18:00:00.250Z")},
        {"2026-12-19T18:00:00Z", *iso8601::parse("2026-12-19T18:00:00Z")},
        {"soon", world.wall() + std::chrono::seconds(600)},
    };
    for (const auto& [text, when] : cases) {
        // The loop unlocks once for each answer and locks again at the end, so every case starts
        // from the tiles.
        reply("POST register/unlock", Reply::json(200, unlocked("op", text)));
        session->choose(person("ann"));
        type("1234");
        run(session->enter());
        ASSERT_TRUE(session->seller.peek());
        EXPECT_EQ(session->seller.peek()->expiresAt, when) << text;
        session->lock(LockReason::manual);
        session->lock(LockReason::idle); // nobody unlocked: nothing
        EXPECT_EQ(session->lastLock.peek(), LockReason::manual);
        settle(0);
    }
}

TEST_F(RegisterLoopback, UnlockingWithoutRegisterCredentialsLeavesTheClientWithout) {
    makeSession();
    run(session->open());
    // The client's credentials are taken away behind the session's back. Unlocking must not bring
    // them back with an operator token and no device token of its own.
    client->setRegister(std::nullopt);
    unlockAnn();
    EXPECT_EQ(client->register_(), std::nullopt);
}

// The first PIN: approved by a manager, stored, then signed in with it; and every way the PIN call fails.
TEST_F(RegisterLoopback, SettingAFirstPin) {
    makeSession();
    run(session->open());
    // Leads Cy through entering the same PIN twice, which ends with the approval panel open.
    // back() comes first, to leave whatever stage the last case ended on.
    auto openPanel = [&] {
        session->back();
        session->choose(person("cy"));
        type("2468");
        run(session->enter());
        type("2468");
        run(session->enter());
        ASSERT_TRUE(session->approval.peek());
    };
    openPanel();
    // The approval pad never submits itself.
    reply("POST register/approve", refusal(403, "approver_not_allowed"));
    // With the panel open, digits for the PIN pad must not end up in the approver's PIN.
    type("999999");
    world.runUntilIdle();
    EXPECT_EQ(session->approval.peek()->pin, "");
    // Six digits fit: the seventh is dropped, and so is the letter after it. Even with six the
    // panel waits for approvalEnter().
    for (char c : std::string("9999991"))
        session->approvalDigit(c);
    session->approvalDigit('x');
    EXPECT_EQ(session->approval.peek()->pin, "999999");
    EXPECT_EQ(requests("/register/approve").size(), 0u);
    run(session->approvalEnter());
    EXPECT_EQ(requests("/register/approve").at(0).body,
              R"({"approverId":"bo","pin":"999999","action":{"kind":"set_pin","targetId":"cy"}})");
    // A refused approval keeps the panel open with the reason and is no longer busy, so the
    // approver can try again.
    EXPECT_EQ(session->approval.peek()->error, "Only someone with a higher role can set this PIN.");
    EXPECT_FALSE(session->approval.peek()->busy);

    // From here on the approval itself succeeds, so the cases below differ only in how the service
    // answers the PIN call.
    reply("POST register/approve", Reply::json(200, R"({"approvalToken":"tok","expiresAt":"e",)"
                                                    R"("approver":{"id":"bo","name":"Bo"}})"));
    // One answer to the PIN call and where it should lead. An empty code stands for success.
    // pinError and onPad are looked at only when the panel has closed without an unlock.
    struct Case {
        std::string code;
        bool panelOpen;
        bool unlocked;
        std::optional<std::string> pinError;
        bool onPad; // the PIN pad rather than choosing a PIN
    };
    const std::vector<Case> cases = {
        {"", false, true, std::nullopt, false}, // stored
        {"approval_used", false, true, std::nullopt, false},
        {"approval_invalid", true, false, std::nullopt, false},
        {"approval_expired", true, false, std::nullopt, false},
        {"approver_not_allowed", true, false, std::nullopt, false},
        {"forbidden", false, false,
         "Cy already has a PIN. Enter it, or ask a manager to reset it on the web first: Settings \u203a "
         "Team "
         "\u203a Reset PIN.",
         true},
        {"pin_too_easy", false, false, "That PIN is too easy to guess. Choose another.", false},
    };
    for (const auto& c : cases) {
        // A case that ended signed in has to be locked again, or the next one could not start from
        // the tiles.
        if (session->seller.peek())
            session->lock(LockReason::manual);
        settle(0);
        openPanel();
        // All the refusals use status 409, so it is the code that has to decide between the
        // outcomes.
        reply("POST register/pin",
              c.code.empty() ? Reply::json(200, R"({"ok":true})") : refusal(409, c.code));
        reply("POST register/unlock", Reply::json(200, unlocked("op-cy")));
        for (char d : std::string("1357"))
            session->approvalDigit(d);
        run(session->approvalEnter());
        // Carries the PIN Cy chose and the token from the approval, not the digits the approver
        // typed.
        EXPECT_EQ(requests("/register/pin").back().body,
                  R"({"personId":"cy","pin":"2468","approvalToken":"tok"})");
        EXPECT_EQ(session->approval.peek().has_value(), c.panelOpen) << c.code;
        EXPECT_EQ(session->phase.peek() == Phase::unlocked, c.unlocked) << c.code;
        if (c.unlocked) {
            EXPECT_EQ(requests("/register/unlock").back().body, R"({"personId":"cy","pin":"2468"})");
            // The unlock answer does not say whether the person has a PIN, and the loaded list
            // says Cy has none, so the session has to note it itself.
            EXPECT_TRUE(session->seller.peek()->person.hasPin);
        }
        if (c.panelOpen) {
            // The expected error is built with an empty message while the server sent "service
            // words"; equal texts show that the wording does not depend on it.
            EXPECT_EQ(session->approval.peek()->error,
                      RegisterSession::words(
                          APIError(APIError::server{409, APIError::Code(c.code), "", std::nullopt, {}})));
            EXPECT_FALSE(session->approval.peek()->busy);
        } else if (!c.unlocked) {
            EXPECT_EQ(session->pinError.peek(), c.pinError) << c.code;
            EXPECT_EQ(std::holds_alternative<lock_stage::Pin>(session->stage.peek()), c.onPad) << c.code;
            if (!c.onPad) {
                EXPECT_EQ(session->stage.peek(),
                          LockStage(lock_stage::ChoosePin{person("cy"), std::nullopt}));
            }
        }
    }
    // Cancelling while choosing starts the choice over.
    session->back();
    openPanel();
    session->cancelApproval();
    EXPECT_EQ(session->approval.peek(), std::nullopt);
    EXPECT_EQ(session->stage.peek(), LockStage(lock_stage::ChoosePin{person("cy"), std::nullopt}));
}

TEST_F(RegisterLoopback, TheIdleLockOnTheVirtualClock) {
    makeSession();
    unlockAnn();
    // Deadlines below are compared on the world's clock, which the offset does not move.
    const auto start = world.now();
    // 120 s allowed, nothing touched: the timer wakes 30 s later.
    EXPECT_EQ(world.nextDeadline(), start + std::chrono::seconds(30));
    // At that wake 119.5 s have passed (the wall clock ran ahead): the 0.5 s left is raised to 1 s.
    offset = std::chrono::milliseconds(89500);
    world.advance(rt::secs(30));
    EXPECT_EQ(session->phase.peek(), Phase::unlocked);
    EXPECT_EQ(world.nextDeadline(), start + std::chrono::seconds(31));
    // Checks the one-second floor from both sides: still unlocked at 30.9 s on the world's clock,
    // locked at 31 s.
    world.advance(rt::secs(0.9));
    EXPECT_EQ(session->phase.peek(), Phase::unlocked);
    world.advance(rt::secs(0.1));
    EXPECT_EQ(session->phase.peek(), Phase::locked);
    EXPECT_EQ(session->lastLock.peek(), LockReason::idle);
    settle(0);

    // 600 s allowed, touched 10 s ago: sleeps 30 s.
    offset = {};
    // The service allows 900 seconds, but idleSeconds() stops at 600.
    reply("GET register", Reply::json(200, context(900)));
    run(session->load());
    EXPECT_EQ(session->idleSeconds(), 600);
    unlockAnn();
    offset = std::chrono::seconds(10);
    // At this wake 40 s have passed, 10 from the offset and 30 from the clock. Of the 600 allowed
    // 560 are left, yet the next sleep is again just 30 s.
    world.advance(rt::secs(30));
    EXPECT_EQ(world.nextDeadline(), world.now() + std::chrono::seconds(30));

    // Held open past the limit: no lock; the hold's end starts the idle time again.
    session->setHoldOpen(true);
    // Far past the 600 s limit, so only the hold keeps the register open, both when the timer
    // wakes and when checkIdle() is called directly.
    offset = std::chrono::seconds(700);
    world.advance(rt::secs(30));
    EXPECT_EQ(session->phase.peek(), Phase::unlocked);
    session->checkIdle();
    EXPECT_EQ(session->phase.peek(), Phase::unlocked);
    // Counted from the unlock, more than 700 s have gone by. Staying unlocked one second later
    // shows that the end of the hold counts as a touch.
    session->setHoldOpen(false);
    world.advance(rt::secs(1));
    EXPECT_EQ(session->phase.peek(), Phase::unlocked);

    // checkIdle exactly at the limit locks.
    session->touch();
    // The world's clock does not move between the touch and the check, so the idle time is 600 s
    // to the dot; reaching the limit is enough.
    offset += std::chrono::seconds(600);
    session->checkIdle();
    EXPECT_EQ(session->phase.peek(), Phase::locked);
    settle(0);
}

// afterSale() locks with its own reason while the setting is on. Once a load has brought the
// setting as off, the same call leaves the operator signed in.
TEST_F(RegisterLoopback, AfterSaleFollowsTheSetting) {
    makeSession();
    unlockAnn();
    session->afterSale();
    EXPECT_EQ(session->lastLock.peek(), LockReason::afterSale);
    settle(0);
    reply("GET register", Reply::json(200, context(120, false)));
    run(session->load());
    unlockAnn();
    session->afterSale();
    EXPECT_EQ(session->phase.peek(), Phase::unlocked);
}

TEST_F(RegisterLoopback, SaveAndRemoveTexts) {
    makeSession();
    unlockAnn();
    // Ann may not manage the register, yet the calls below are sent all the same: the refusal
    // comes from the service.
    EXPECT_FALSE(session->canManage());
    {
        // Cuts the settings object out of a full register answer. The 11 skipped characters are
        // the key with its quotes and colon, and pop_back() takes off the brace that closes the
        // outer object. "settingsEdit" comes earlier but does not match, because the search text
        // includes the closing quote.
        std::string settings = context(45, false);
        settings = settings.substr(settings.find("\"settings\":") + 11);
        settings.pop_back();
        reply("PUT register/settings", Reply::json(200, settings));
    }
    // A value given as nullopt is left out of the body, so only the changed setting is sent.
    EXPECT_EQ(value(session->save(false, std::nullopt)), std::nullopt);
    EXPECT_EQ(requests("/register/settings").back().body, R"({"lockAfterSale":false})");
    // The 45 was never part of the request: after a save the session takes all settings from the
    // service's answer.
    EXPECT_EQ(session->idleSeconds(), 45);
    EXPECT_FALSE(session->lockAfterSale());

    using Texts = std::vector<std::tuple<Reply, std::string, std::string>>;
    // "forbidden" changes the headline, and rate limiting changes the detail.
    const Texts saves = {
        {refusal(403, "forbidden"), "Only an owner or admin can change this.",
         "Check your connection and try again."},
        {refusal(500, "failed"), "That didn\u2019t save.", "Check your connection and try again."},
        {refusal(429, "rate_limited"), "That didn\u2019t save.", "Wait a minute, then try again."},
    };
    for (const auto& [answer, headline, detail] : saves) {
        reply("PUT register/settings", answer);
        EXPECT_EQ(value(session->save(std::nullopt, 300)),
                  (Problem{headline, detail, Problem::Tone::attention}));
        // A refused save changes nothing here: 45 seconds remain although 300 were asked for.
        EXPECT_EQ(session->idleSeconds(), 45);
    }
    const Texts removes = {
        {refusal(403, "forbidden"), "Only an owner or admin can remove this register.",
         "Check your connection and try again."},
        {refusal(500, "failed"), "It wasn\u2019t removed.", "Check your connection and try again."},
    };
    for (const auto& [answer, headline, detail] : removes) {
        reply("DELETE registers/r1", answer);
        EXPECT_EQ(value(session->remove()), (Problem{headline, detail, Problem::Tone::attention}));
        // A refused removal leaves the operator signed in.
        EXPECT_EQ(session->phase.peek(), Phase::unlocked);
    }
    // For the caller, a register the service no longer knows counts as removed, so no problem is
    // returned.
    reply("DELETE registers/r1", refusal(404, "register_removed"));
    EXPECT_EQ(value(session->remove()), std::nullopt);
    EXPECT_EQ(session->phase.peek(), Phase::unlocked); // a 404 is no refusal: nothing changes here
}

TEST_F(RegisterLoopback, RemoveWithNothingKnownSendsNothing) {
    // Without a pairing there is no register id to delete, so remove() ends without a problem and
    // without a request.
    makeSession(std::nullopt);
    EXPECT_EQ(value(session->remove()), std::nullopt);
    EXPECT_EQ(server.requestCount(), 0u);
}

// Locks the register with an operator token of the call's own, whatever the service answers.
rt::Task<void> lockAs(std::shared_ptr<APIClient> client, std::string token) {
    // Credentials given in the options go with this one call and leave those held by the client as
    // they are.
    APIClient::Options<NoQuery> options{.credentials = RegisterCredentials{"dev-token", std::move(token)}};
    // Refusals are expected here and dropped; the test watches what the client reports through its
    // callback.
    try {
        auto call = client->send<API::RegisterLock>(RegisterLockBody{}, std::move(options));
        (void)co_await std::move(call);
    } catch (const APIError&) {
    }
}

// A 401 "operator_required" to a call with its own credentials concerns that token only.
TEST_F(RegisterLoopback, OwnCredentialsAreRefusedWithoutTellingTheRegister) {
    makeSession();
    std::vector<std::string> reported;
    // Collects the codes the client passes on, in order, so the test can tell a reported refusal
    // from a silent one.
    client->setOnRegisterRefused([&](APIClient::Code code) { reported.push_back(code.rawValue); });
    // Differs from the "op-old" used below, so the header shows whose credentials a call went out
    // with.
    client->setRegister(RegisterCredentials{"dev-token", "op-now"});
    auto lockWith = [this](const std::string& token) { return lockAs(client, token); };
    reply("POST register/lock", refusal(401, "operator_required"));
    run(lockWith("op-old"));
    EXPECT_EQ(requests("/register/lock").back().header("X-Korvanel-Operator"), "op-old");
    EXPECT_TRUE(reported.empty());
    // A removed register concerns the device and not just one operator's token, so it is reported
    // even for a call with its own credentials.
    reply("POST register/lock", refusal(401, "register_removed"));
    run(lockWith("op-old"));
    EXPECT_EQ(reported, std::vector<std::string>{"register_removed"});
    // Without credentials of its own, the call is the register's.
    reply("GET register/people", refusal(401, "operator_required"));
    run(session->loadPeople());
    EXPECT_EQ(requests("/register/people").back().header("X-Korvanel-Operator"), "op-now");
    EXPECT_EQ(reported, (std::vector<std::string>{"register_removed", "operator_required"}));
}

// The pairing kept in the real Secret Service is read on the keychain queue at start.
TEST(RegisterKeychain, StartReadsThePairingFromTheSecretService) {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        GTEST_SKIP() << "no D-Bus session bus";
    }
    std::shared_ptr<platform::SecretStore> secrets = platform::makeLinuxSecretStore();
    // The process id keeps runs at the same time from touching each other's entries in the user's
    // keyring.
    const std::string service = "app.tandro.test.register." + std::to_string(::getpid());
    const std::uint8_t probe[] = {1};
    // A bus address does not prove that a Secret Service answers on it, so one byte is written as
    // a trial and the test is skipped if that fails.
    if (secrets->store(service, "probe", probe) != platform::SecretStatus::ok) {
        GTEST_SKIP() << "no usable Secret Service";
    }
    secrets->remove(service, "probe");
    // Works with real threads, since the pairing is read on the keychain's own queue.
    rt::test::World world(rt::test::World::Threads::real);
    auto keychainQueue = std::make_shared<app::OffMain>(app::OffMain::keychainLabel);
    {
        // This Keychain and its store are gone before the second pair is made, so the pairing read
        // below cannot come from their memory.
        Keychain keychain(secrets, service, keychainQueue->shared());
        KeychainRegisterStore writer(keychain);
        writer.save(kPairing);
    }
    Keychain keychain(secrets, service, keychainQueue->shared());
    auto store = std::make_shared<KeychainRegisterStore>(keychain);
    auto client = std::make_shared<APIClient>(APIClient::Configuration("http://127.0.0.1:9", "ua"),
                                              std::make_shared<MemoryTokenStore>(std::nullopt, "dev-1"),
                                              makeCurlTransport());
    auto session = RegisterSession::make(
        client, store, [&] { return world.wall(); }, keychainQueue);
    // make() does not read the pairing here; the phase stays at starting until start() has fetched
    // it.
    EXPECT_EQ(session->phase.peek(), Phase::starting);
    world.run(session->start());
    EXPECT_EQ(session->phase.peek(), Phase::opening);
    EXPECT_EQ(session->pairing.peek(), kPairing);
    // start() also hands the device token and the organisation to the client. There is no
    // operator, since nobody has unlocked.
    EXPECT_EQ(client->register_(), (RegisterCredentials{"dev-token", std::nullopt}));
    EXPECT_EQ(client->orgId(), "o1");
    world.run(session->start()); // a second start does nothing
    // Takes the pairing out of the user's real keyring. The checks above are EXPECTs, which do not
    // end the test, so this line is reached even when one of them fails.
    secrets->remove(service, "register-pairing");
}

} // namespace
