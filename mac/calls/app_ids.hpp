#pragma once

#include "platform/audio/audio_process_source.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::mac {

/// A Linux app id (an executable name or a Flatpak id) and the bundle id the call apps know it by.
struct LabelledAppId {
    std::string linuxId;
    std::string bundleID;
    bool operator==(const LabelledAppId&) const = default;
};

/// The call apps' Linux ids.
const std::vector<LabelledAppId>& callAppIds();

/// The bundle id of an app given its Flatpak id and executable name: the Flatpak id's label, else the
/// executable's, else the Flatpak id itself.
std::optional<std::string> bundleIDFor(const std::optional<std::string>& flatpakId,
                                       const std::optional<std::string>& executable);

/// The facts of an audio client's pid: bundle id as labelled, executable name, whether it is ours.
std::optional<platform::AudioProcessFacts> describeAudioProcess(std::int32_t pid);

} // namespace tandro::mac
