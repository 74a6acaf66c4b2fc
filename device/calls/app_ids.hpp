#pragma once

#include "platform/audio/audio_process_source.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandro::device {

/// The bundle id of an app given its Flatpak id and executable name: the bundle id the Linux app ids
/// (device/linux_app_ids.hpp) give the Flatpak id, else the executable's, else the Flatpak id itself.
std::optional<std::string> bundleIDFor(const std::optional<std::string>& flatpakId,
                                       const std::optional<std::string>& executable);

/// The facts of an audio client's pid: bundle id as labelled, executable name, whether it is ours.
std::optional<platform::AudioProcessFacts> describeAudioProcess(std::int32_t pid);

} // namespace tandro::device
