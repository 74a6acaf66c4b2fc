#pragma once

#include "platform/audio/audio_process_source.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tandro::platform {

/// The default audio input: its device (the sound server's source index + 1; 0 for none) and whether it
/// is a Bluetooth device.
struct DefaultInputInfo {
    std::uint32_t device = 0;
    bool bluetooth = false;
    bool operator==(const DefaultInputInfo&) const = default;
};

/// Reads and watches the default input. `read` is synchronous and never fails (device 0 when unknown);
/// the watch's handler runs on the source's own thread whenever the default input or a device may have
/// changed, and after the sound server came back.
class DefaultInputSource {
public:
    virtual ~DefaultInputSource() = default;
    virtual DefaultInputInfo read() = 0;
    virtual std::unique_ptr<AudioListenerToken> watch(std::function<void()> changed) = 0;
};

/// Whether a device's "device.bus" property names Bluetooth.
inline bool isBluetoothBus(std::string_view bus) {
    return bus == "bluetooth";
}

struct PulseDefaultInputOptions {
    std::string applicationName = "tandro";
    std::optional<std::string> server;
    std::string listenerLabel = "tandro.defaultinput.listeners";
};

/// The default source of PulseAudio (or PipeWire's Pulse server). Connects in the background.
std::shared_ptr<DefaultInputSource> makePulseDefaultInput(PulseDefaultInputOptions options);

} // namespace tandro::platform
