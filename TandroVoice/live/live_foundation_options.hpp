#pragma once

#include "TandroVoice/live/live_echo_memory.hpp"
#include "base/async/time.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro::voice {

class LiveLine;

/// How a live conversation came to be started, made by the controller and read by the session. Copies
/// share the echo memory and the adopt callback.
struct LiveFoundationOptions {
    std::optional<rt::Instant> triggerAt;
    std::optional<std::string> route;
    std::optional<std::string> bluetooth;
    std::optional<double> inputRate;
    std::optional<bool> agc;
    bool coldLaunch = false;
    bool prewarmed = false;
    /// Called on the main thread at most once, on a first connect that is not a resume: an open line to use
    /// instead of a new one (a standby line), or null.
    std::function<std::shared_ptr<LiveLine>()> adoptSocket;
    /// A fresh memory without a store for every set of options unless one is given.
    std::shared_ptr<LiveEchoMemory> echoMemory = std::make_shared<LiveEchoMemory>();
    bool watchNetwork = true;
};

} // namespace tandro::voice
