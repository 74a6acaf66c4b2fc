/*
 * Decides audio routing from plain flags: whether to force the speaker, what to call the Bluetooth
 * mode, and when to act on a route change. The functions are pure, so they can be called in any
 * order.
 */
#pragma once

#include <optional>
#include <string>

namespace tandro::voice {

/// Audio route rules kept for the voice engine's toolkit.
struct LiveAudioSessionPolicy {
    enum class Output { speaker, none };
    enum class RouteChange {
        override,
        newDevice,
        oldDeviceGone,
        categoryChange,
        routeConfigurationChange,
        wakeFromSleep,
        noSuitableRoute,
        unknown
    };

    bool allowBluetoothHFP = false;
    bool allowBluetoothA2DP = false;
    bool bluetoothHighQuality = false;

    bool operator==(const LiveAudioSessionPolicy&) const = default;

    static LiveAudioSessionPolicy decide(bool hqSupported) { return {true, false, hqSupported}; }
    static Output output(bool nearEar, bool builtInRoute) {
        return builtInRoute && !nearEar ? Output::speaker : Output::none;
    }
    static std::optional<std::string> bluetoothMode(bool inputIsBluetooth, bool outputIsA2DP,
                                                    bool hqEnabled) {
        // Input is checked first: with Bluetooth input, A2DP output and no high quality, the
        // answer is "hfp", not "a2dp".
        if (inputIsBluetooth) {
            return hqEnabled ? "hq" : "hfp";
        }
        if (outputIsA2DP) {
            return "a2dp";
        }
        return std::nullopt;
    }
    // The override's own change is left out, since answering it with another override could go
    // round in a loop.
    static bool reapplyOverride(RouteChange after) { return after != RouteChange::override; }
    static bool mayDeactivate(bool callInProgress) { return !callInProgress; }
};

} // namespace tandro::voice
