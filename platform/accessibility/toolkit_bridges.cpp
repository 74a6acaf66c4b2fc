#include "platform/accessibility/toolkit_bridges.hpp"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace tandro::platform {

namespace {

// The variable the ATK bridge reads as it starts ("1": it does not).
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
    const char* value = std::getenv(kNoBridge);
    return value && std::strcmp(value, "1") == 0;
}

} // namespace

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
