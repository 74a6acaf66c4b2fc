#include "platform/session_bus/session_bus_check.hpp"

#include "tests/base/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace tandro::platform {
namespace {

using namespace std::chrono_literals;

// Sets the session bus's address for the test's length, and puts back what was there.
struct BusAddress {
    std::optional<std::string> before;
    explicit BusAddress(const std::string& address) {
        if (const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            before = now;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    ~BusAddress() {
        if (before)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", before->c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
};

// A listener that takes every connection and never says a word, as a stuck bus does.
struct SilentBus {
    TempDir dir;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::string path = (dir.path() / "bus").string();
    SilentBus() {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd, 4), 0);
    }
    ~SilentBus() { ::close(fd); }
};

TEST(SessionBusCheck, ABusThatTakesTheConnectionAndNeverAnswersIsSaidSilent) {
    SilentBus bus;
    BusAddress address("unix:path=" + bus.path);
    const std::string silence = sessionBusSilence(200ms);
    EXPECT_NE(silence.find("did not answer within 200 ms"), std::string::npos) << silence;
    EXPECT_NE(silence.find(bus.path), std::string::npos) << silence;
}

// A bus that answers, one that is not there (its clients fail at once) and an address of no known kind wait
// on nothing.
TEST(SessionBusCheck, ABusThatAnswersOrIsNotThereIsNotWaitedOn) {
    if (const char* real = std::getenv("DBUS_SESSION_BUS_ADDRESS"); real && *real) {
        EXPECT_EQ(sessionBusSilence(5s), "") << "the test run's own bus answers";
    }
    TempDir none;
    for (const std::string& gone :
         {"unix:path=" + (none.path() / "no-bus").string(), std::string("disabled:")}) {
        BusAddress address(gone);
        EXPECT_EQ(sessionBusSilence(5s), "") << gone;
    }
}

// Forgotten, the bus's clients are refused at once.
TEST(SessionBusCheck, AForgottenBusIsOneNoClientConnectsTo) {
    BusAddress address("unix:path=/nowhere");
    forgetSessionBus();
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
    EXPECT_EQ(sessionBusSilence(5s), "");
}

} // namespace
} // namespace tandro::platform
