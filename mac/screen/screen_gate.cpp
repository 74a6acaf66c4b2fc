/*
 * Decides whether an app is blocked by comparing its whole id with three sources: the current
 * brand's own id, a fixed list of system apps, and the caller's list. One hit is enough.
 */
#include "mac/screen/screen_gate.hpp"

#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace tandro::mac {

bool screenAppBlocked(const std::optional<std::string>& appId, const std::vector<std::string>& offLimits) {
    // Answering before any comparison means an empty entry in `offLimits` cannot match an app that
    // has no id.
    if (!appId || appId->empty()) {
        return false;
    }
    static constexpr std::array<std::string_view, 8> kSystem{"com.apple.SecurityAgent",
                                                             "com.apple.keychainaccess",
                                                             "com.apple.Passwords",
                                                             "com.apple.notificationcenterui",
                                                             "com.apple.UserNotificationCenter",
                                                             "com.apple.loginwindow",
                                                             "com.apple.coreservices.uiagent",
                                                             "com.apple.LocalAuthentication.UIAgent"};
    // One comparison serves all three sources, so they share the same rule on case:
    // "COM.APPLE.PASSWORDS" is blocked like "com.apple.Passwords".
    const auto same = [&](std::string_view id) { return text::equalsCaseInsensitive(id, *appId); };
    return same(KitBrand::current().id) || std::any_of(kSystem.begin(), kSystem.end(), same) ||
           std::any_of(offLimits.begin(), offLimits.end(), same);
}

} // namespace tandro::mac
