#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tandro::platform {

/// This computer's name as the system shows it. Calls may block briefly (a system-bus call): make them off
/// the main thread or once at start-up.
class HostNaming {
public:
    virtual ~HostNaming() = default;
    /// The name people gave the computer, else its host name; nothing when the system has neither.
    virtual std::optional<std::string> computerName() = 0;
};

/// systemd-hostnamed's pretty host name over the system bus (waited for at most a second), else
/// gethostname().
std::unique_ptr<HostNaming> makeLinuxHostName();

} // namespace tandro::platform
