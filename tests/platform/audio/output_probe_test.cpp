/*
 * Checks a fake probe that repeats what it was told, and the Linux probe with no sound server to
 * reach. PulseServer changes PULSE_SERVER for its scope and puts the old state back, so it must be
 * alive before the probe is asked.
 */
#include "platform/audio/fake_output_probe.hpp"
#include "platform/audio/output_probe.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace tandro;

namespace {

// Points the sound client library at a server address for one test.
class PulseServer {
public:
    explicit PulseServer(const std::string& address) {
        if (const char* old = std::getenv("PULSE_SERVER")) {
            // Copied before setenv, which may invalidate the pointer getenv gave.
            old_ = old;
        }
        setenv("PULSE_SERVER", address.c_str(), 1);
    }
    ~PulseServer() {
        if (old_) {
            setenv("PULSE_SERVER", old_->c_str(), 1);
        } else {
            unsetenv("PULSE_SERVER");
        }
    }

private:
    std::optional<std::string> old_;
};

} // namespace

TEST(FakeOutputProbe, AnswersWhatItIsTold) {
    platform::FakeOutputProbe probe(true);
    EXPECT_TRUE(probe.outputInUse());
    probe.setInUse(false);
    EXPECT_FALSE(probe.outputInUse());
}

TEST(LinuxOutputProbe, NoServerIsFalse) {
    const auto missing = std::filesystem::temp_directory_path() / "tandro-no-such-pulse-server";
    // A leftover file of that name would spoil the premise.
    std::filesystem::remove(missing);
    const PulseServer server("unix:" + missing.string());
    EXPECT_FALSE(platform::makeLinuxOutputProbe()->outputInUse());
}
