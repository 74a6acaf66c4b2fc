/*
 * Checks that asking for an assertion with no security key attached ends in an error. The request
 * runs as a coroutine on the main queue, which the test thread pumps for at most ten seconds.
 */
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "platform/fido/security_keys.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace tandro;
using namespace tandro::platform;

namespace {

// Sets done last on either path, so a finished request differs from a pending one; out stays empty
// on success. The pointers must outlive the task.
rt::Task<void> ask(SecurityKeys* keys, std::optional<SecurityKeyError::Kind>* out, bool* done) {
    try {
        auto asking = keys->getAssertion(KeyAssertionRequest{"tandro.app", Bytes(32, 1), {}, true});
        (void)co_await std::move(asking);
    } catch (const SecurityKeyError& e) {
        *out = e.kind();
    }
    *done = true;
}

// The machines that run the tests have no security key: libfido2 finds none, which is "no credentials".
TEST(LinuxSecurityKeys, WithoutAKeyThereAreNoCredentials) {
    rt::test::World world;
    auto keys = makeLinuxSecurityKeys(1);
    std::optional<SecurityKeyError::Kind> kind;
    bool done = false;
    rt::spawn(rt::mainQueue(), ask(keys.get(), &kind, &done));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < limit) {
        world.runUntilIdle();
        std::this_thread::yield();
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(kind, SecurityKeyError::Kind::noCredentials);
}

} // namespace
