#include "device/calls/audio_processes.hpp"

#include "core/kit_brand.hpp"
#include "device/calls/audio_process_monitor.hpp"
#include "platform/process/process_info.hpp"

#include <algorithm>

namespace tandro::device::AudioProcesses {
namespace {

bool others(const AudioProcessInfo& row, std::int32_t ownPID) {
    return !row.ours && row.pid != ownPID;
}

template <class Keep>
std::set<std::string> appsOf(const std::vector<AudioProcessInfo>& rows, std::int32_t ownPID, Keep keep) {
    std::set<std::string> out;
    for (const AudioProcessInfo& row : rows) {
        if (!others(row, ownPID) || !keep(row)) {
            continue;
        }
        if (std::optional<CallApp> app =
                CallApp::matching(row.bundleID, row.processName, KitBrand::current().id)) {
            out.insert(app->id);
        }
    }
    return out;
}

} // namespace

std::vector<AudioProcessInfo> list(AudioProcessMonitor& monitor) {
    return monitor.snapshot();
}

std::vector<AudioProcessInfo> othersUsingMic(const std::vector<AudioProcessInfo>& rows, std::int32_t ownPID) {
    std::vector<AudioProcessInfo> out;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(out),
                 [&](const AudioProcessInfo& row) { return others(row, ownPID) && row.runningInput; });
    return out;
}

std::set<std::string> appsUsingMic(const std::vector<AudioProcessInfo>& rows, std::int32_t ownPID) {
    return appsOf(rows, ownPID, [](const AudioProcessInfo& row) { return row.runningInput; });
}

std::set<std::string> appsPlaying(const std::vector<AudioProcessInfo>& rows, std::int32_t ownPID) {
    return appsOf(rows, ownPID, [](const AudioProcessInfo& row) { return row.runningOutput; });
}

std::vector<AudioProcessInfo> processes(const CallApp& app, const std::vector<AudioProcessInfo>& rows,
                                        std::int32_t ownPID) {
    std::vector<AudioProcessInfo> out;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(out), [&](const AudioProcessInfo& row) {
        return others(row, ownPID) && app.matches(row.bundleID, row.processName);
    });
    return out;
}

std::optional<std::string> name(std::int32_t pid) {
    return platform::process::executableName(pid);
}

} // namespace tandro::device::AudioProcesses
