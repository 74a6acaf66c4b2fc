#include "platform/accessibility/toolkit_bridges.hpp"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>

namespace tandro::platform {

namespace {

// The variable the ATK bridge reads as it starts, GTK's call of it too: a value whose number is 1 keeps
// it out.
constexpr const char* kNoBridge = "NO_AT_BRIDGE";
constexpr const char* kBridgeLibrary = "libatk-bridge-2.0.so.0";

// The bridge was loaded while it was kept out: it started without a connection of its own.
std::atomic<bool> keptOutAtLoad{false};

bool bridgeLoaded() {
    void* handle = ::dlopen(kBridgeLibrary, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

bool keptOutNow() {
    return bridgeKeptOut(std::getenv(kNoBridge));
}

} // namespace

bool bridgeKeptOut(const char* value) {
    // The number as C's atoi takes it: glibc's strtol, base 10, cut to an int.
    return value && static_cast<int>(std::strtol(value, nullptr, 10)) == 1;
}

OtherBridgesKeptOut::OtherBridgesKeptOut() : loadedBefore_(bridgeLoaded()) {
    // Set by the person's own environment, it stays as it is. Set here, it is the environment's last entry
    // (no thread runs yet), which its removal moves no other entry for.
    if (keptOutNow() || std::getenv(kNoBridge))
        return;
    set_ = ::setenv(kNoBridge, "1", 1) == 0;
}

OtherBridgesKeptOut::~OtherBridgesKeptOut() {
    if (!loadedBefore_ && bridgeLoaded())
        keptOutAtLoad = keptOutNow();
    if (set_)
        ::unsetenv(kNoBridge);
}

bool atspiConnectionShared() {
    return bridgeLoaded() && !keptOutAtLoad && !keptOutNow();
}

} // namespace tandro::platform
