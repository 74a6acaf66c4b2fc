/*
 * Answers each call with the name given at construction, or with nothing, so no system bus or host
 * is asked.
 */
#pragma once

#include "platform/host_name/host_name.hpp"

namespace tandro::platform {

class FakeHostName final : public HostNaming {
public:
    explicit FakeHostName(std::optional<std::string> name) : name_(std::move(name)) {}
    std::optional<std::string> computerName() override { return name_; }

private:
    std::optional<std::string> name_;
};

} // namespace tandro::platform
