#include "base/async/blocking.hpp"
#include "base/async/test_world.hpp"
#include "platform/keychain/fake_secret_store.hpp"
#include "platform/keychain/secret_store.hpp"

#include <gtest/gtest.h>

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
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

// Runs this test program again, filtered to `test`, under a private session bus with a Secret Service of its
// own (unlocked with a password, no display, so no prompt can appear). The exit status, or -1.
int runUnderPrivateSecretService(const std::string& test) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=" + test;
    // The daemon may claim its bus name only after it has returned: wait for it, or the first call would
    // start a second one.
    // Its runtime folder too: the keyring daemon finds a running one by its socket there.
    const char* script = "home=$(mktemp -d); export HOME=\"$home\" XDG_RUNTIME_DIR=\"$home\"; "
                         "echo -n pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "
                         "for i in $(seq 200); do dbus-send --session --print-reply "
                         "--dest=org.freedesktop.DBus /org/freedesktop/DBus "
                         "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | "
                         "grep -q true && break; "
                         "sleep 0.05; done; "
                         "TANDRO_PRIVATE_SECRET_SERVICE=1 \"$0\" \"$1\"; rc=$?; rm -rf \"$home\"; exit $rc";
    std::vector<const char*> argv{"timeout",          "60", "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                  "dbus-run-session", "--", "sh",  "-c"};
    argv.insert(argv.end(), {script, self.c_str(), filter.c_str(), nullptr});
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execvp(argv[0], const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

void lockDefaultCollection() {
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    ASSERT_EQ(error, nullptr) << error->message;
    SecretCollection* collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, &error);
    ASSERT_EQ(error, nullptr) << error->message;
    GList* objects = g_list_append(nullptr, collection);
    const gint locked = secret_service_lock_sync(service, objects, nullptr, nullptr, &error);
    g_list_free(objects);
    g_object_unref(collection);
    g_object_unref(service);
    ASSERT_EQ(error, nullptr) << error->message;
    ASSERT_EQ(locked, 1);
}

// A locked item reads as locked, never as missing: callers make a new secret only for a missing one. Locking
// needs a Secret Service of its own (the suite's is shared by tests running at the same time).
TEST(LinuxSecretStore, ALockedItemReadsAsLockedNotAsMissing) {
    if (std::getenv("TANDRO_PRIVATE_SECRET_SERVICE") == nullptr) {
        if (std::system("command -v dbus-run-session >/dev/null 2>&1 && "
                        "command -v gnome-keyring-daemon >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "no dbus-run-session or gnome-keyring-daemon";
        }
        EXPECT_EQ(runUnderPrivateSecretService("LinuxSecretStore.ALockedItemReadsAsLockedNotAsMissing"), 0);
        return;
    }
    auto store = makeLinuxSecretStore();
    ASSERT_EQ(store->store("app.tandro.locked", "a", Bytes{1}), SecretStatus::ok);
    ASSERT_EQ(store->read("app.tandro.locked", "a").data, Bytes{1});
    lockDefaultCollection();
    // The unlock prompt cannot show here, so the lookup comes back empty-handed.
    auto read = store->read("app.tandro.locked", "a");
    EXPECT_EQ(read.status, SecretStatus::locked);
    EXPECT_TRUE(read.data.empty());
    EXPECT_EQ(store->read("app.tandro.locked", "never-written").status, SecretStatus::notFound);
}

TEST(FakeSecretStore, AFailedStoreKeepsTheEarlierItem) {
    FakeSecretStore store;
    ASSERT_EQ(store.store("s", "a", Bytes{1}), SecretStatus::ok);
    store.failStores(SecretStatus::locked);
    EXPECT_EQ(store.store("s", "a", Bytes{2}), SecretStatus::locked);
    store.failStores(std::nullopt);
    EXPECT_EQ(store.read("s", "a").data, Bytes{1});
}

} // namespace

// Every Secret Service call is a D-Bus round trip (a prompt may be up): never on the main queue.
TEST(LinuxSecretStoreDeathTest, ACallOnTheMainQueueStopsTheProgram) {
    if (!tandro::rt::checksBlockingCalls()) {
        GTEST_SKIP() << "a Release build has no thread checks";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::shared_ptr<SecretStore> store = makeLinuxSecretStore();
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Bytes data{1};
    const Case cases[] = {
        {"Secret Service read", [&] { (void)store->read("app.tandro.test", "a"); }},
        {"Secret Service store", [&] { (void)store->store("app.tandro.test", "a", data); }},
        {"Secret Service remove", [&] { (void)store->remove("app.tandro.test", "a"); }},
    };
    for (const auto& c : cases) {
        EXPECT_DEATH(
            {
                tandro::rt::test::World world;
                world.run([](std::function<void()> call) -> tandro::rt::Task<void> {
                    call();
                    co_return;
                }(c.call));
            },
            std::string("blocking call ") + c.what + " on the main queue")
            << c.what;
    }
}
