/*
 * Makes a real HTTP call that a loopback server answers with 401, while the session lies in the
 * desktop's Secret Service, and checks the order of what follows. A wrapper around the secret
 * store and the client's sign-out callback write to one shared list, so the list shows which came
 * first. The test is skipped where there is no session bus or no store that accepts a secret.
 */
#include "api/adapters/keychain_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/serial_queue.hpp"
#include "base/async/test_world.hpp"
#include "platform/keychain/secret_store.hpp"
#include "tests/api/client/client_test_helpers.hpp"
#include "tests/api/client/test_endpoints.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace tandro {
namespace {

using namespace testing_api;
using namespace client_test;
using test::LoopbackServer;
using test::Reply;

// The store's deletes that reached the Secret Service, in one list with the client's sign-outs.
struct Events {
    // Deletes can be recorded from the keychain's queue while the sign-out comes from elsewhere,
    // so each access to the list takes this lock.
    std::mutex lock;
    std::vector<std::string> seen;
    void add(std::string what) {
        std::lock_guard guard(lock);
        seen.push_back(std::move(what));
    }
    // Returns a copy made under the lock, so the caller can compare it without holding anything.
    std::vector<std::string> all() {
        std::lock_guard guard(lock);
        return seen;
    }
};

// Passes each call to the real store and notes only the deletes.
class RecordingStore final : public platform::SecretStore {
public:
    RecordingStore(std::shared_ptr<platform::SecretStore> real, std::shared_ptr<Events> events)
        : real_(std::move(real)), events_(std::move(events)) {}
    platform::SecretStatus store(const std::string& service, const std::string& account,
                                 std::span<const std::uint8_t> data) override {
        return real_->store(service, account, data);
    }
    platform::SecretRead read(const std::string& service, const std::string& account) override {
        return real_->read(service, account);
    }
    platform::SecretStatus remove(const std::string& service, const std::string& account) override {
        const auto status = real_->remove(service, account);
        // Noted after the real delete has returned, so an entry means that the delete is over and
        // not merely asked for.
        events_->add("removed " + account);
        return status;
    }

private:
    std::shared_ptr<platform::SecretStore> real_;
    std::shared_ptr<Events> events_;
};

// A 401 answered to a call made on the main queue: the keychain refuses blocking calls there, so the clear
// must go to the keychain's queue, and the session must be gone from the Secret Service before the client
// says "signed out".
TEST(RefusedSession, TheClearReachesTheSecretServiceBeforeTheSignOutIsAnnounced) {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        GTEST_SKIP() << "no D-Bus session bus";
    }
    std::shared_ptr<platform::SecretStore> secrets = platform::makeLinuxSecretStore();
    // The process id keeps runs at the same time from sharing entries in the user's real store.
    const std::string service = "app.tandro.test.refused." + std::to_string(::getpid());
    const std::uint8_t probe[] = {1};
    // A bus can be present with no working secret store behind it, so a trial write decides.
    if (secrets->store(service, "probe", probe) != platform::SecretStatus::ok) {
        GTEST_SKIP() << "no usable Secret Service";
    }
    // Goes to the store directly, past the wrapper, so the list of events starts empty.
    secrets->remove(service, "probe");

    auto events = std::make_shared<Events>();
    Keychain keychain(std::make_shared<RecordingStore>(secrets, events), service,
                      std::make_shared<rt::SerialQueue>("test.keychain"));
    auto tokens = std::make_shared<KeychainTokenStore>(keychain);
    tokens->save(session);
    (void)tokens->deviceId();

    LoopbackServer server;
    server.enqueue(Reply::json(401, R"({"error":{"code":"unauthorized","message":"no"}})"));
    APIClient client{APIClient::Configuration(server.url() + "/edge/", "KorvanelApp/1.0 (Linux 6.1; PC)"),
                     tokens, makeCurlTransport(), [](double) { return noPause(); }};
    client.setOnSignedOut([events] { events->add("signed out"); });

    bool signedOut = false;
    try {
        rt::test::syncWait(rt::mainQueue(), client.send<GetThing>({.path = {{"id", "1"}}}));
    } catch (const APIError& e) {
        signedOut = e.is<APIError::signedOut>();
    }
    EXPECT_TRUE(signedOut);
    // The exact list also shows that the device id was not deleted with the session.
    EXPECT_EQ(events->all(), (std::vector<std::string>{"removed session", "signed out"}));
    // Asks the real store, so the answer cannot come from a copy kept by the token store.
    EXPECT_EQ(secrets->read(service, "session").status, platform::SecretStatus::notFound);
    EXPECT_EQ(tokens->load(), std::nullopt);
    // The sign-out leaves the device id in place, so the test removes it from the user's store
    // itself.
    secrets->remove(service, "device-id");
}

} // namespace
} // namespace tandro
