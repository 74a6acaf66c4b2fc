// GTK's accessibility bridge kept out of the process while the application object is made, and the reader of
// other programs' word on whether libatspi's one connection is shared.
#include "platform/accessibility/toolkit_bridges.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <optional>
#include <string>

namespace {

using tandro::platform::atspiConnectionShared;
using tandro::platform::OtherBridgesKeptOut;

std::optional<std::string> noBridge() {
    const char* v = std::getenv("NO_AT_BRIDGE");
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// While it lives the bridge is told to stay out; after, the variable is as the program found it (programs it
// starts keep their bridges), a value of the person's own untouched throughout.
TEST(ToolkitBridges, TheBridgeIsKeptOutWhileTheGuardLivesAndTheEnvironmentIsAsItWas) {
    const std::optional<std::string> before = noBridge();
    struct Case {
        const char* what;
        std::optional<std::string> given;
        std::string during;
    };
    const Case cases[] = {
        {"unset", std::nullopt, "1"}, {"the person's 1", "1", "1"}, {"the person's 0", "0", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.given)
            ::setenv("NO_AT_BRIDGE", c.given->c_str(), 1);
        else
            ::unsetenv("NO_AT_BRIDGE");
        {
            OtherBridgesKeptOut guard;
            EXPECT_EQ(noBridge(), c.during);
        }
        EXPECT_EQ(noBridge(), c.given);
    }
    if (before)
        ::setenv("NO_AT_BRIDGE", before->c_str(), 1);
    else
        ::unsetenv("NO_AT_BRIDGE");
}

// NO_AT_BRIDGE read as GTK's bridge reads it as it starts: its number, as C's atoi takes it, is 1.
TEST(ToolkitBridges, NoBridgeIsReadAsTheBridgeReadsIt) {
    struct Case {
        const char* value;
        bool keptOut;
    };
    const Case cases[] = {
        {nullptr, false}, {"1", true},   {"0", false},         {"2", false}, {"", false},
        {"yes", false},   {" 1", true},  {"+1", true},         {"01", true}, {"1 yes", true},
        {"-1", false},    {"1.5", true}, {"4294967297", true}, // cut to an int, as atoi does
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? std::string("\"") + c.value + "\"" : std::string("unset"));
        EXPECT_EQ(tandro::platform::bridgeKeptOut(c.value), c.keptOut);
    }
}

// The connection is shared only once GTK's bridge is loaded without having been kept out.
TEST(ToolkitBridges, TheConnectionIsSharedOnlyWithABridgeThatWasNotKeptOut) {
    const std::optional<std::string> before = noBridge();
    ::unsetenv("NO_AT_BRIDGE");
    if (void* loaded = ::dlopen("libatk-bridge-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
        ::dlclose(loaded);
        GTEST_SKIP() << "the bridge is loaded in the test program already";
    }
    EXPECT_FALSE(atspiConnectionShared()) << "no bridge in the process";
    void* bridge = nullptr;
    {
        // Loaded while the guard lives (as the platform theme loads GTK): it starts without a connection.
        OtherBridgesKeptOut guard;
        bridge = ::dlopen("libatk-bridge-2.0.so.0", RTLD_LAZY);
    }
    if (!bridge)
        GTEST_SKIP() << "at-spi2's ATK bridge is not installed";
    EXPECT_FALSE(atspiConnectionShared()) << "kept out as it started";
    ::dlclose(bridge);
    if (before)
        ::setenv("NO_AT_BRIDGE", before->c_str(), 1);
}

} // namespace
