#pragma once

#include <string>
#include <string_view>

/// The desktop's portal on the session bus (xdg-desktop-portal): the one place its names and rules are
/// written, for the clients of it on GIO and on QtDBus alike. No library of its own but the standard one.
namespace tandro::platform::portal {

inline constexpr const char* kName = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPath = "/org/freedesktop/portal/desktop";
inline constexpr const char* kSettings = "org.freedesktop.portal.Settings";
inline constexpr const char* kFileChooser = "org.freedesktop.portal.FileChooser";
inline constexpr const char* kRequest = "org.freedesktop.portal.Request";

/// The object the portal makes for a request of `caller` (its unique name, ":1.42") that gave `token` as
/// its "handle_token": "/org/freedesktop/portal/desktop/request/1_42/<token>". Empty where that would be no
/// object path (the caller no unique name, the token not of letters, digits and "_"): the portal makes none.
[[nodiscard]] std::string requestPath(std::string_view caller, std::string_view token);

/// Whether a message on a request's object is the portal's: sent (as the bus says, which no peer can
/// forge) by `owner`, the unique name that owned the portal's name when the request was made. The same
/// path may be answered by any other connection of the bus; a new owner of the name answers nothing it
/// was not asked.
[[nodiscard]] bool fromPortal(std::string_view sender, std::string_view owner);

} // namespace tandro::platform::portal
