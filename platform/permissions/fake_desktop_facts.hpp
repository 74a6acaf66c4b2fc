#pragma once

#include "platform/permissions/desktop_facts.hpp"

#include <set>
#include <string>

namespace tandro::platform {

/// Facts the test sets; `stallReadable` makes the file check overrun any limit (the test releases it).
class FakeDesktopFacts final : public DesktopFacts {
public:
    std::set<std::string> owned;
    std::set<std::string> activatable;
    bool source = false;
    std::set<std::filesystem::path> readableFiles;
    bool atspi = false;
    bool x11 = false;

    bool busNameOwned(const std::string& name) override { return owned.contains(name); }
    bool busNameReachable(const std::string& name) override {
        return owned.contains(name) || activatable.contains(name);
    }
    bool soundSource() override { return source; }
    bool readable(const std::filesystem::path& file) override { return readableFiles.contains(file); }
    bool accessibilityBus() override { return atspi; }
    bool x11Session() override { return x11; }
};

} // namespace tandro::platform
