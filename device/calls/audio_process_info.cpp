#include "device/calls/audio_process_info.hpp"

#include "core/kit_brand.hpp"
#include "device/calls/call_app.hpp"
#include "platform/process/process_info.hpp"

namespace tandro::device {

std::string AudioProcessInfo::displayName() const {
    if (std::optional<CallApp> app = CallApp::matching(bundleID, processName, KitBrand::current().id)) {
        return app->name;
    }
    if (processName) {
        return *processName;
    }
    if (bundleID) {
        return *bundleID;
    }
    return "another app";
}

namespace ProcessFamily {

bool isOurs(std::int32_t pid, std::int32_t own, const Lookup& parent, const Lookup& responsible) {
    if (pid == own) {
        return true;
    }
    if (responsible) {
        const std::optional<std::int32_t> r = responsible(pid);
        if (r && *r == own) {
            return true;
        }
    }
    std::int32_t current = pid;
    for (int step = 0; step < 16; ++step) {
        const std::optional<std::int32_t> up = parent ? parent(current) : std::nullopt;
        if (!up || *up < 2 || *up == current) {
            return false;
        }
        if (*up == own) {
            return true;
        }
        current = *up;
    }
    return false;
}

std::optional<std::int32_t> parent(std::int32_t pid) {
    return platform::process::parent(pid);
}

std::optional<std::int32_t> responsible(std::int32_t) {
    return std::nullopt;
}

} // namespace ProcessFamily

} // namespace tandro::device
