#pragma once

#include "base/async/one_shot.hpp"
#include "platform/permissions/permission_probing.hpp"

#include <map>
#include <vector>

namespace tandro::platform {

/// Statuses the test sets; a request answers `afterRequest` when one is set for the kind (and keeps it as
/// the new status), else the status. Records every call in order.
class FakePermissionProbing final : public PermissionProbing {
public:
    std::map<DesktopPermission, PermissionStatus> statuses;
    std::map<DesktopPermission, PermissionStatus> afterRequest;
    std::vector<DesktopPermission> read;
    std::vector<DesktopPermission> requested;

    rt::Task<PermissionStatus> status(DesktopPermission permission) override {
        read.push_back(permission);
        co_return current(permission);
    }
    rt::Task<PermissionStatus> request(DesktopPermission permission) override {
        requested.push_back(permission);
        if (auto it = afterRequest.find(permission); it != afterRequest.end())
            statuses[permission] = it->second;
        co_return current(permission);
    }

private:
    PermissionStatus current(DesktopPermission permission) const {
        auto it = statuses.find(permission);
        return it != statuses.end() ? it->second : PermissionStatus::notAsked;
    }
};

/// A probe whose requests wait until the test answers them, and answer no at once when their reader is
/// cancelled, as the desktop's own do. Local network reads as not needed, the rest as never asked.
class HeldPermissionRequests final : public PermissionProbing {
public:
    rt::OneShot<PermissionStatus> answer;

    rt::Task<PermissionStatus> status(DesktopPermission permission) override {
        co_return permission == DesktopPermission::localNetwork ? PermissionStatus::notNeeded
                                                                : PermissionStatus::notAsked;
    }
    rt::Task<PermissionStatus> request(DesktopPermission) override {
        const auto why = co_await answer.waitUntil(std::nullopt, true);
        if (why != rt::detail::Woke::signal)
            co_return PermissionStatus::denied;
        co_return co_await answer.wait();
    }
};

} // namespace tandro::platform
