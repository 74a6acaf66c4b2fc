#pragma once

#include "platform/permissions/permission_probing.hpp"

#include <map>
#include <vector>

namespace tandro::platform {

/// Statuses the test sets; a request answers `afterRequest` when one is set for the kind (and keeps it as
/// the new status), else the status. Records every call in order.
class FakePermissionProbing final : public PermissionProbing {
public:
    std::map<MacPermission, PermissionStatus> statuses;
    std::map<MacPermission, PermissionStatus> afterRequest;
    std::vector<MacPermission> read;
    std::vector<MacPermission> requested;

    rt::Task<PermissionStatus> status(MacPermission permission) override {
        read.push_back(permission);
        co_return current(permission);
    }
    rt::Task<PermissionStatus> request(MacPermission permission) override {
        requested.push_back(permission);
        if (auto it = afterRequest.find(permission); it != afterRequest.end())
            statuses[permission] = it->second;
        co_return current(permission);
    }

private:
    PermissionStatus current(MacPermission permission) const {
        auto it = statuses.find(permission);
        return it != statuses.end() ? it->second : PermissionStatus::notAsked;
    }
};

} // namespace tandro::platform
