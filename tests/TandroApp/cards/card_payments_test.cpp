/*
 * Tests CardPayments, which picks between the Bluetooth reader and Tap to Pay for the business in
 * use, together with a real API client and a loopback server. The kit is fake and runs on the
 * virtual clock, while the client's requests take real time, so tasks are pumped until the answer
 * arrives. Server answers are looked up by path at each request, which lets a test change them on
 * the way. The kit factory keeps the token provider it receives, so that tests can ask for a token
 * in the kit's place.
 */
#include "TandroApp/cards/card_payments.hpp"

#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/json/codec.hpp"
#include "base/log/memory_sink.hpp"
#include "core/app_info.hpp"
#include "tests/TandroApp/cards/card_fixture.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace tandro {
namespace {

using F = ReaderFailure;
using Calls = std::vector<std::string>;
using test::LoopbackServer;
using test::Reply;

// Ends at once whatever the seconds asked for, so a client that pauses costs the tests no time.
rt::Task<void> noPause(double) {
    co_return;
}

// The client starts with a stored session, so no test has to sign in first. Its transport is the
// real one; only its pause is replaced.
std::shared_ptr<APIClient> clientOf(const std::string& url) {
    return std::make_shared<APIClient>(
        APIClient::Configuration(url, "ua"),
        std::make_shared<MemoryTokenStore>(
            StoredSession{"tok-1", "s1", "2030-01-01T00:00:00Z", "u1", "Ann", "ann@example.com", false},
            "dev-1"),
        makeCurlTransport(), [](double s) { return noPause(s); });
}

// The coordinator over the fake kit and a real client against a server on 127.0.0.1.
struct CardPaymentsTest : ::testing::Test, test::CardFixture {
    LoopbackServer server;
    std::shared_ptr<APIClient> client = clientOf(server.url());
    // Guards the table of replies, which both the test and the server's handler use.
    std::mutex mutex;
    std::map<std::string, Reply> replies; // by path
    // Empty until the factory in withKit has run, which a call to use() brings about; a test must
    // bind a business before calling it.
    platform::ConnectionTokenProvider tokens;
    int factoryCalls = 0;

    CardPaymentsTest() {
        reply("terminal/location", Reply::json(200, R"({"locationId":"tml_9","created":true})"));
        reply("terminal/connection-token",
              Reply::json(200, R"({"secret":"pst_SECRET_1","locationId":"tml_tok"})"));
        // Looks the reply up when a request comes, not when the handler is set, so a later reply()
        // takes effect. A path without an entry gets 404.
        server.setHandler([this](const test::RecordedRequest& r) {
            std::lock_guard lock(mutex);
            // Cuts off the common prefix: "/api/m/v1/terminal/location" is looked up as
            // "terminal/location".
            const auto found = replies.find(r.target.substr(std::string("/api/m/v1/").size()));
            return found == replies.end() ? Reply::json(404, "") : found->second;
        });
    }
    void reply(const std::string& path, Reply answer) {
        std::lock_guard lock(mutex);
        replies[path] = std::move(answer);
    }

    template <class T> struct Box {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
    };
    // The task is spawned with nobody awaiting it, so both its value and its exception have to be
    // carried out through the box. The done flag is set last, once one of the two is in place.
    template <class T> static rt::Task<void> boxed(rt::Task<T> task, std::shared_ptr<Box<T>> box) {
        try {
            box->value.emplace(co_await std::move(task));
        } catch (...) {
            box->error = std::current_exception();
        }
        box->done = true;
    }
    // Gives a task without a result a value, since Box keeps its result in an optional and there
    // is no optional of void.
    static rt::Task<bool> ended(rt::Task<void> task) {
        co_await std::move(task);
        co_return true;
    }
    // Runs a task on the main queue while the client's requests go out for real (time stands still).
    template <class T> T pumped(rt::Task<T> task) {
        auto box = std::make_shared<Box<T>>();
        rt::spawn(rt::mainQueue(), boxed<T>(std::move(task), box));
        // Measured on the real clock, because the virtual one does not move here; ten seconds
        // keeps a lost answer from hanging the test.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!box->done && std::chrono::steady_clock::now() < limit) {
            // Runs what is ready and then gives way to other threads, over and over, because being
            // idle may only mean that the server has not answered yet.
            world.runUntilIdle();
            std::this_thread::yield();
        }
        if (!box->done) {
            throw std::runtime_error("still running");
        }
        if (box->error) {
            std::rethrow_exception(box->error);
        }
        return std::move(*box->value);
    }

    std::shared_ptr<CardPayments> withKit(bool tapToPayInBuild = true) {
        // The factory captures the fixture, counts its calls and returns the same kit as the
        // fixture's own, so scripts and recorded calls are shared with the object under test.
        return std::make_shared<CardPayments>(store, nullptr, tapToPayInBuild,
                                              [this](platform::ConnectionTokenProvider provider) {
                                                  ++factoryCalls;
                                                  tokens = std::move(provider);
                                                  return kit;
                                              });
    }
    std::size_t requestsTo(const std::string& path) {
        std::size_t n = 0;
        for (const auto& r : server.requests()) {
            // The comparison adds 1 or 0. The target must match in full, so a request with a query
            // would not be counted.
            n += r.target == "/api/m/v1/" + path;
        }
        return n;
    }
};

TEST_F(CardPaymentsTest, WithoutAKitNothingIsOfferedAndEveryOperationIsNotSupported) {
    // No factory is passed, which is how the object learns that there is no kit. The business
    // allows everything here, so each refusal below comes from that alone.
    auto cards = std::make_shared<CardPayments>(store, nullptr, true);
    cards->use(client, "b1", "Shop", true, true, true);
    world.runUntilIdle();
    EXPECT_FALSE(cards->cardReaderOffered());
    EXPECT_FALSE(cards->tapToPayOffered());
    EXPECT_FALSE(cards->bluetooth());
    EXPECT_FALSE(cards->tapToPay());
    EXPECT_EQ(cards->current(), std::nullopt);
    EXPECT_FALSE(cards->takesCards());
    EXPECT_EQ(cards->line(), std::nullopt);
    EXPECT_EQ(pumped(cards->connect()), F::notSupported);
    EXPECT_EQ(pumped(cards->collect("pi_secret")),
              CardResult(CardResult::failed{F::notSupported, std::nullopt}));
    EXPECT_EQ(pumped(cards->refundInPerson(InPersonRefund{"ch_1", 100, "chf", {}, false})),
              RefundResult(RefundResult::failed{F::notSupported, std::nullopt}));
    cards->use(client, "b2", "Other", true, true, true); // a change of business starts nothing either
    world.runUntilIdle();
    cards->cancel();
}

TEST_F(CardPaymentsTest, OffersFollowTheBusinessTheBuildAndTheDevice) {
    struct Case {
        std::string name;
        bool cardReader;
        bool tapToPay;
        bool inBuild;
        std::optional<F> support;
        std::optional<ReaderChoice> stored;
        std::optional<ReaderChoice> current;
        bool kitAsked;
    };
    using C = ReaderChoice;
    // A stored choice counts only while its reader is offered: with Tap to Pay alone, a stored
    // card reader still gives the phone. With both offered and nothing stored the phone comes
    // first. The kit is asked for support only where the business and the build both allow Tap to
    // Pay.
    const std::vector<Case> cases{
        {"both, nothing stored", true, true, true, {}, {}, C::phone, true},
        {"both, card reader stored", true, true, true, {}, C::cardReader, C::cardReader, true},
        {"card reader only", true, false, true, {}, {}, C::cardReader, false},
        {"tap to pay only", false, true, true, {}, C::cardReader, C::phone, true},
        {"not in this build", true, true, false, {}, {}, C::cardReader, false},
        {"device cannot", false, true, true, F::passcodeOff, {}, std::nullopt, true},
        {"neither", false, false, true, {}, {}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one settings store, so the previous row's choice has to go first.
        defaults->remove(ReaderStore::choiceKey);
        if (c.stored) {
            store.setChoice(*c.stored);
        }
        kit->support = c.support;
        kit->calls.clear();
        auto cards = withKit(c.inBuild);
        EXPECT_FALSE(cards->bluetooth()); // readers come with the first binding
        cards->use(client, "b1", "Shop", c.cardReader, c.tapToPay, false);
        EXPECT_TRUE(cards->bluetooth());
        EXPECT_TRUE(cards->tapToPay());
        EXPECT_EQ(cards->current(), c.current);
        EXPECT_EQ(kit->calls == Calls{"tapToPaySupport"}, c.kitAsked);
    }
}

TEST_F(CardPaymentsTest, TheBuildKeyMustSayYesExactly) {
    AppInfo info{};
    // A missing key counts as no.
    EXPECT_FALSE(CardPayments::tapToPayBuild(info));
    // The match is on the exact text: lower case, a placeholder that was never filled in and a
    // boolean true all leave Tap to Pay off.
    for (const auto& [value, on] :
         std::vector<std::pair<AppInfo::Value, bool>>{{std::string("YES"), true},
                                                      {std::string("yes"), false},
                                                      {std::string("$(TANDRO_TAP_TO_PAY)"), false},
                                                      {true, false}}) {
        info.set(std::string(AppInfo::TandroTapToPay), value);
        EXPECT_EQ(CardPayments::tapToPayBuild(info), on);
    }
}

TEST_F(CardPaymentsTest, ChangingBusinessDisconnectsBluetoothThenTapToPayThenResetsTheKit) {
    store.setPairedSerial("S1");
    auto cards = withKit();
    cards->use(client, "b1", "Shop", true, true, true);
    // The same business again must not count as a change; the zero counts of reset and disconnect
    // below check this.
    cards->use(client, "b1", "Shop", true, true, true);
    world.runUntilIdle();
    // Both readers prepared.
    EXPECT_EQ(pumped(cards->connect()), std::nullopt); // phone: the default choice
    EXPECT_EQ(pumped(cards->connect()), std::nullopt); // prepared already: nothing asked
    // The phone is the current choice, so connect() on the coordinator would not reach the
    // Bluetooth reader. It is connected directly, to have both readers active before the change.
    kit->discoveries.push_back({{{{"S1", std::nullopt}}}});
    EXPECT_EQ(pumped(cards->bluetooth()->connect()), std::nullopt);
    EXPECT_EQ(std::count(kit->calls.begin(), kit->calls.end(), "reset"), 0);
    EXPECT_EQ(std::count(kit->calls.begin(), kit->calls.end(), "disconnect"), 0);
    kit->calls.clear();

    // Holding the first disconnect stops the change halfway. While it is pending Tap to Pay is
    // still ready, which shows that the steps run one after another, not side by side.
    auto first = kit->disconnects.hold();
    cards->use(client, "b2", "Second", true, true, true);
    world.runUntilIdle();
    // Support is asked for again at once, for the new business, without waiting for the old
    // connections to end.
    EXPECT_EQ(kit->calls, Calls({"tapToPaySupport", "disconnect"}));
    EXPECT_TRUE(cards->tapToPay()->state().is<TapToPayState::ready>());
    first.resolve(platform::FakeTerminalSDK::Done{});
    world.runUntilIdle();
    // Only after the held answer does the second disconnect follow, and the reset comes last, when
    // neither reader is connected any more.
    EXPECT_EQ(kit->calls, Calls({"tapToPaySupport", "disconnect", "disconnect", "reset"}));
    EXPECT_EQ(cards->bluetooth()->state(), MobileReaderState(MobileReaderState::notConnected{"S1"}));
    EXPECT_EQ(cards->tapToPay()->state(), TapToPayState(TapToPayState::notConnected{}));
    EXPECT_EQ(factoryCalls, 1); // kit and readers are kept
}

TEST_F(CardPaymentsTest, TheLocationIsCachedPerBusinessAndATokenAnswerOverwritesIt) {
    auto cards = withKit();
    // No business is in use yet, so the location is refused.
    EXPECT_EQ(pumped(cards->location()),
              ReaderOutcome<std::string>(ReaderSDKError(F::serverRefused, std::nullopt)));
    cards->use(client, "b1", "Shop", true, false, false);
    EXPECT_EQ(pumped(cards->location()), ReaderOutcome<std::string>(std::string("tml_9")));
    EXPECT_EQ(pumped(cards->location()), ReaderOutcome<std::string>(std::string("tml_9")));
    // One request for three calls: the first, without a business, sent none, and the third was
    // answered from the cache.
    EXPECT_EQ(requestsTo("terminal/location"), 1u);
    EXPECT_EQ(server.requests().front().header("X-Korvanel-Org"), "b1");

    // The answer to a token request also names a location, tml_tok. It replaces the cached tml_9,
    // and the next call returns it without a new location request.
    EXPECT_EQ(pumped(tokens()), "pst_SECRET_1");
    EXPECT_EQ(pumped(cards->location()), ReaderOutcome<std::string>(std::string("tml_tok")));
    EXPECT_EQ(requestsTo("terminal/location"), 1u);
    EXPECT_EQ(server.requests().back().header("X-Korvanel-Org"), "b1");
}

TEST_F(CardPaymentsTest, AnUnreachableServiceIsOfflineAndARefusalCarriesItsText) {
    std::string closed;
    {
        // Lives only inside this block, so its address is real but nothing answers there once the
        // block ends. The address is copied out for use afterwards.
        LoopbackServer gone;
        closed = gone.url();
    }
    auto cards = withKit();
    cards->use(clientOf(closed), "b1", "Shop", true, false, false);
    EXPECT_EQ(pumped(cards->location()),
              ReaderOutcome<std::string>(ReaderSDKError(F::offline, std::nullopt)));

    reply("terminal/location", Reply::json(500, R"({"error":{"code":"failed","message":"Broken"}})"));
    // A second business on the working client, so the location has to be asked for anew and meets
    // the error set above.
    cards->use(client, "b2", "Shop", true, false, false);
    const auto refused = pumped(cards->location());
    ASSERT_TRUE(std::holds_alternative<ReaderSDKError>(refused));
    const auto& error = std::get<ReaderSDKError>(refused);
    EXPECT_EQ(error.reason, F::serverRefused);
    ASSERT_TRUE(error.detail);
    // Looks for the status number only, which leaves the rest of the wording free to change.
    EXPECT_NE(error.detail->find("500"), std::string::npos);
}

TEST_F(CardPaymentsTest, NoTokenSecretReachesTheLog) {
    auto sink = std::make_shared<log::MemorySink>();
    // Must stay in scope for the whole test, as it routes the log to the sink for as long as it
    // lives.
    log::ScopedSink scoped(sink);
    auto cards = withKit();
    // Without a business the failure is thrown, since a token is a plain string with no room for
    // an error, unlike the location's outcome.
    EXPECT_THROW(pumped(cards->connectionToken()), ReaderSDKError); // unbound
    cards->use(client, "b1", "Shop", true, true, true);
    EXPECT_EQ(pumped(tokens()), "pst_SECRET_1");
    for (const auto& record : sink->records()) {
        // Searches for the front part of the secret, so a shortened one would be found as well.
        EXPECT_EQ(record.message.find("pst_SECRET"), std::string::npos) << record.message;
    }
}

TEST_F(CardPaymentsTest, ChoosingStoresTheChoiceAndDisconnectsTheOtherReader) {
    store.setPairedSerial("S1");
    auto cards = withKit();
    cards->use(client, "b1", "Shop", true, true, true);
    // The phone is already current by default, so choosing it writes nothing to the settings.
    cards->choose(ReaderChoice::phone);
    EXPECT_FALSE(defaults->contains(ReaderStore::choiceKey));
    EXPECT_EQ(cards->line(), std::nullopt); // Tap to Pay in use

    // Tap to Pay has to be connected first, or the switch below would have nothing to disconnect.
    EXPECT_EQ(pumped(cards->connect()), std::nullopt);
    kit->calls.clear();
    cards->choose(ReaderChoice::cardReader);
    EXPECT_EQ(defaults->getString(ReaderStore::choiceKey), "cardReader");
    world.runUntilIdle();
    // A single disconnect, for the phone. The card reader is not connected by the choice; the line
    // shown says that this waits for a payment.
    EXPECT_EQ(kit->calls, Calls{"disconnect"});
    EXPECT_EQ(cards->current(), ReaderChoice::cardReader);
    EXPECT_EQ(cards->line(), "Card reader not connected: it connects when you take a card.");

    // The Bluetooth reader takes the payment now.
    kit->discoveries.push_back({{{{"S1", std::nullopt}}}});
    // Nothing has connected the card reader so far: collect() does it on the way, and the two
    // checks below find the connection right before the collection.
    EXPECT_EQ(pumped(cards->collect("pi_secret")),
              CardResult(CardResult::approved{"pi_1", std::nullopt, std::nullopt}));
    EXPECT_EQ(kit->calls.back(), "collect(pi_secret)");
    EXPECT_EQ(kit->calls[kit->calls.size() - 2], "connectReader(S1,tml_9)");
}

TEST_F(CardPaymentsTest, PrepareBindsToTheBusinessRecordAndAFailureChangesNothing) {
    auto cards = withKit();
    // No reply is set for this path, so the server answers 404. The factory count of 0 shows that
    // no business was bound.
    pumped(ended(cards->prepare(client, "b1"))); // 404: nothing
    EXPECT_EQ(factoryCalls, 0);
    EXPECT_EQ(cards->current(), std::nullopt);

    reply("orgs/b1",
          Reply::json(200,
                      R"({"id":"b1","name":"Ann's Cakes","role":"owner","demo":false,"permissions":[],)"
                      R"("can":{"viewOrders":true,"charge":true,"refund":true,"refundNeedsApproval":false,)"
                      R"("void":true,"voidNeedsApproval":false,"customDiscount":true,)"
                      R"("customDiscountNeedsApproval":true,"approve":false,"manageRegister":false,)"
                      R"("settingsEdit":true},"shop":{"name":"Corner","currency":"chf","country":"CH",)"
                      R"("enabled":true,"paymentsReady":true,"termsAccepted":true},)"
                      R"("fees":{"onlineBps":290},"pos":{"paymentTypes":["tap"],"tips":{"enabled":false,)"
                      R"("presets":[],"custom":false},"quickAmounts":[],"autoLockSeconds":300},)"
                      R"("features":{"tapToPay":true,"twintQr":false,"smsReceipts":false,)"
                      R"("registerMode":false,"cardReader":true}})"));
    // The record now supplies what other tests pass to use() by hand: both features are on, and
    // the phone is again the default of the two.
    pumped(ended(cards->prepare(client, "b1")));
    EXPECT_TRUE(cards->cardReaderOffered());
    EXPECT_TRUE(cards->tapToPayOffered());
    EXPECT_TRUE(cards->canManage());
    EXPECT_EQ(cards->current(), ReaderChoice::phone);
    EXPECT_EQ(pumped(cards->connect()), std::nullopt);
    // The name given to the kit is the shop's, Corner, not the record's own, Ann's Cakes.
    EXPECT_EQ(kit->calls.back(), "connectTapToPay(tml_9,Corner,true)");
}

} // namespace

namespace {

TEST(TillOrgTest, AnyRecordThatFitsBecomesATillOrgAndOneThatDoesNotIsNone) {
    // Leaves out the shop, the role and the card reader feature, among others; the record must
    // still be read, with the missing shop and feature left empty.
    const std::string record =
        R"({"id":"b1","name":"Ann's","demo":false,"can":{"charge":true,"refund":true,"refundNeedsApproval":false,)"
        R"("void":true,"customDiscount":true,"customDiscountNeedsApproval":false,"approve":false,)"
        R"("manageRegister":true,"settingsEdit":false},"pos":{"paymentTypes":[],"tips":{"enabled":false,)"
        R"("presets":[],"custom":false},"quickAmounts":[],"autoLockSeconds":120},)"
        R"("features":{"tapToPay":true,"twintQr":false,"smsReceipts":false}})";
    const auto org = TillOrg::fromJSON(record);
    ASSERT_TRUE(org);
    EXPECT_EQ(org->name, "Ann's");
    EXPECT_EQ(org->shop, std::nullopt);
    EXPECT_TRUE(org->can.manageRegister);
    EXPECT_FALSE(org->can.settingsEdit);
    EXPECT_EQ(org->features.cardReader, std::nullopt);
    // A shop that is a text, not a record, does not fit.
    std::string textShop = record;
    // The search finds the comma before "pos", and the inserted text brings its own leading comma,
    // so the result is still valid JSON. What fails is the type of the shop, and it voids the
    // whole record, not just that field.
    textShop.insert(textShop.find(R"(,"pos")"), R"(,"shop":"Corner")");
    EXPECT_EQ(TillOrg::fromJSON(textShop), std::nullopt);
}

} // namespace
} // namespace tandro
