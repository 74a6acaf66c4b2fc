#pragma once

#include "device/calls/shared_monitor.hpp"
#include "platform/audio/default_input.hpp"
#include "platform/power/power_source.hpp"

#include <memory>

namespace tandro::device {

/// The lid (true: closed), watched through the power service.
namespace ClamshellMonitor {
/// The one lid monitor: made once by the composition root, queue labelled with the brand id and ".clamshell".
std::shared_ptr<SharedMonitor<bool>> make(std::shared_ptr<platform::PowerService> power);
} // namespace ClamshellMonitor

/// The default audio input and whether it is a Bluetooth device.
namespace DefaultInputMonitor {
using platform::DefaultInputInfo;
/// The one default-input monitor, queue labelled with the brand id and ".defaultinput".
std::shared_ptr<SharedMonitor<DefaultInputInfo>> make(std::shared_ptr<platform::DefaultInputSource> source);
/// Whether a device's bus ("device.bus") is Bluetooth.
bool isBluetooth(std::string_view bus);
} // namespace DefaultInputMonitor

} // namespace tandro::device
