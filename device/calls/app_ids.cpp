#include "device/calls/app_ids.hpp"

#include "device/calls/audio_process_info.hpp"
#include "device/linux_app_ids.hpp"
#include "platform/process/process_info.hpp"

#include <unistd.h>

namespace tandro::device {
namespace {

std::optional<std::string> labelOf(const std::optional<std::string>& id) {
    if (!id) {
        return std::nullopt;
    }
    if (std::optional<std::string_view> bundle = bundleIdFor(*id)) {
        return std::string(*bundle);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> bundleIDFor(const std::optional<std::string>& flatpakId,
                                       const std::optional<std::string>& executable) {
    if (std::optional<std::string> label = labelOf(flatpakId)) {
        return label;
    }
    if (std::optional<std::string> label = labelOf(executable)) {
        return label;
    }
    return flatpakId;
}

std::optional<platform::AudioProcessFacts> describeAudioProcess(std::int32_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    std::optional<std::string> name = platform::process::executableName(pid);
    std::optional<std::string> bundle = bundleIDFor(platform::process::flatpakId(pid), name);
    const bool ours = ProcessFamily::isOurs(pid, static_cast<std::int32_t>(getpid()), ProcessFamily::parent,
                                            ProcessFamily::responsible);
    return platform::AudioProcessFacts{pid, std::move(bundle), std::move(name), ours};
}

} // namespace tandro::device
