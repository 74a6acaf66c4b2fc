#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The web browsers the device layer recognises, by application id, with their names and engine families.
namespace tandro::device {

namespace BrowserCatalog {

enum class Family { safari, chromium, firefox };
std::string_view rawValue(Family family);
/// Exact raw values only ("Safari" is none).
std::optional<Family> familyFrom(std::string_view raw);

struct Browser {
    std::string name{};
    Family family = Family::chromium;
    bool operator==(const Browser&) const = default;
};

/// The table, by application id.
const std::map<std::string, Browser, std::less<>>& browsers();
/// The family of a known browser: an exact id, else one equal ignoring letter case, else the bundle id a
/// Linux app id stands for (device/linux_app_ids.hpp); never a partial match.
std::optional<Family> family(const std::optional<std::string>& appId);
bool isBrowser(const std::optional<std::string>& appId);

} // namespace BrowserCatalog

} // namespace tandro::device
