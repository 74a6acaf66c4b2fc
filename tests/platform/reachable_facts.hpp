#pragma once

#include "platform/permissions/desktop_facts.hpp"

#include <string>

namespace tandro::platform::test {

/// A session whose services (the address book, the calendars) all answer; the last name asked is kept.
struct Reachable final : DesktopFacts {
    bool busNameOwned(const std::string&) override { return true; }
    bool busNameReachable(const std::string& name) override {
        asked = name;
        return true;
    }
    bool soundSource() override { return false; }
    bool readable(const std::filesystem::path&) override { return false; }
    bool accessibilityBus() override { return false; }
    bool x11Session() override { return false; }
    std::string asked;
};

} // namespace tandro::platform::test
