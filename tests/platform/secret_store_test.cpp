#include "platform/keychain/fake_secret_store.hpp"
#include "platform/keychain/secret_store.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

using namespace tandro::platform;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Backend {
    std::string name;
    std::function<std::unique_ptr<SecretStore>()> make;
};

void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

// The real backend needs a Secret Service on the session bus (scripts/test starts one). Without a bus the
// call would try to launch one, so look for the bus first.
std::optional<std::string> whyNoSecretService() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        return "no D-Bus session bus (run the suite through scripts/test)";
    }
    static const std::optional<std::string> reason = []() -> std::optional<std::string> {
        auto store = makeLinuxSecretStore();
        const Bytes probe{1, 2, 3};
        auto status = store->store("app.tandro.probe", "probe", probe);
        if (status != SecretStatus::ok) {
            return "no usable Secret Service on the session bus (status " +
                   std::to_string(static_cast<int>(status)) + ")";
        }
        store->remove("app.tandro.probe", "probe");
        return std::nullopt;
    }();
    return reason;
}

class SecretStoreContract : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam().name == "linux") {
            if (auto reason = whyNoSecretService()) {
                GTEST_SKIP() << reason.value();
            }
        }
        store = GetParam().make();
        // Each test and process gets its own service, so runs never see each other's items.
        service = "app.tandro.test." + std::to_string(::getpid()) + "." +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (auto& c : service) {
            if (c == '/') {
                c = '.';
            }
        }
    }
    void TearDown() override {
        if (store) {
            for (const char* account : {"a", "b", "empty", "binary"}) {
                store->remove(service, account);
            }
        }
    }

    std::unique_ptr<SecretStore> store;
    std::string service;
};

TEST_P(SecretStoreContract, ReadOfAMissingItemIsNotFound) {
    auto read = store->read(service, "a");
    EXPECT_EQ(read.status, SecretStatus::notFound);
    EXPECT_TRUE(read.data.empty());
    EXPECT_EQ(store->remove(service, "a"), SecretStatus::notFound);
}

TEST_P(SecretStoreContract, StoreThenReadGivesTheBytes) {
    const Bytes data{'s', 'e', 'c', 'r', 'e', 't'};
    ASSERT_EQ(store->store(service, "a", data), SecretStatus::ok);
    auto read = store->read(service, "a");
    EXPECT_EQ(read.status, SecretStatus::ok);
    EXPECT_EQ(read.data, data);
}

TEST_P(SecretStoreContract, BinaryDataWithZeroBytesSurvives) {
    Bytes data;
    for (int i = 0; i < 256; ++i) {
        data.push_back(static_cast<std::uint8_t>(i));
    }
    data.push_back(0);
    ASSERT_EQ(store->store(service, "binary", data), SecretStatus::ok);
    EXPECT_EQ(store->read(service, "binary").data, data);
}

TEST_P(SecretStoreContract, StoringAgainReplacesTheItem) {
    ASSERT_EQ(store->store(service, "a", Bytes{1}), SecretStatus::ok);
    ASSERT_EQ(store->store(service, "a", Bytes{2, 2}), SecretStatus::ok);
    EXPECT_EQ(store->read(service, "a").data, (Bytes{2, 2}));
    EXPECT_EQ(store->remove(service, "a"), SecretStatus::ok);
    EXPECT_EQ(store->read(service, "a").status, SecretStatus::notFound);
}

TEST_P(SecretStoreContract, ItemsAreKeyedByServiceAndAccount) {
    ASSERT_EQ(store->store(service, "a", Bytes{1}), SecretStatus::ok);
    ASSERT_EQ(store->store(service, "b", Bytes{2}), SecretStatus::ok);
    EXPECT_EQ(store->read(service, "a").data, Bytes{1});
    EXPECT_EQ(store->read(service, "b").data, Bytes{2});
    EXPECT_EQ(store->read(service + ".voicetest", "a").status, SecretStatus::notFound);
    EXPECT_EQ(store->remove(service, "a"), SecretStatus::ok);
    EXPECT_EQ(store->read(service, "b").data, Bytes{2});
}

TEST_P(SecretStoreContract, AnEmptySecretIsAnItem) {
    ASSERT_EQ(store->store(service, "empty", Bytes{}), SecretStatus::ok);
    auto read = store->read(service, "empty");
    EXPECT_EQ(read.status, SecretStatus::ok);
    EXPECT_TRUE(read.data.empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, SecretStoreContract,
                         ::testing::Values(Backend{"fake",
                                                   [] { return std::make_unique<FakeSecretStore>(); }},
                                           Backend{"linux", [] { return makeLinuxSecretStore(); }}),
                         [](const auto& info) { return info.param.name; });

TEST(FakeSecretStore, AFailedStoreKeepsTheEarlierItem) {
    FakeSecretStore store;
    ASSERT_EQ(store.store("s", "a", Bytes{1}), SecretStatus::ok);
    store.failStores(SecretStatus::locked);
    EXPECT_EQ(store.store("s", "a", Bytes{2}), SecretStatus::locked);
    store.failStores(std::nullopt);
    EXPECT_EQ(store.read("s", "a").data, Bytes{1});
}

} // namespace
