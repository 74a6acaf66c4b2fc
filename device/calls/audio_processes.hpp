#pragma once

#include "device/calls/audio_process_info.hpp"
#include "device/calls/call_app.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tandro::device {

class AudioProcessMonitor;

/// Which other applications use audio now, and which call apps they are. Every query leaves out this
/// program's own rows (`ours`, or the own pid) and keeps the input's order.
namespace AudioProcesses {

/// The monitor's current list.
std::vector<AudioProcessInfo> list(AudioProcessMonitor& monitor);
std::vector<AudioProcessInfo> othersUsingMic(const std::vector<AudioProcessInfo>& rows, std::int32_t ownPID);
/// The ids of the call apps of the rows running input.
std::set<std::string> appsUsingMic(const std::vector<AudioProcessInfo>& rows, std::int32_t ownPID);
/// The ids of the call apps of the rows running output.
std::set<std::string> appsPlaying(const std::vector<AudioProcessInfo>& rows, std::int32_t ownPID);
/// The rows that belong to the app, running or not.
std::vector<AudioProcessInfo> processes(const CallApp& app, const std::vector<AudioProcessInfo>& rows,
                                        std::int32_t ownPID);
/// The file name of a process's executable.
std::optional<std::string> name(std::int32_t pid);

} // namespace AudioProcesses

} // namespace tandro::device
