#pragma once

#include "platform/permissions/desktop_facts.hpp"
#include "platform/permissions/permission_probing.hpp"

#include <filesystem>
#include <memory>

namespace tandro::platform {

/// The bus names the permissions are read from.
namespace PermissionBus {
inline constexpr const char* notifications = "org.freedesktop.Notifications";
inline constexpr const char* addressBook = "org.gnome.evolution.dataserver.AddressBook10";
inline constexpr const char* calendar = "org.gnome.evolution.dataserver.Calendar8";
} // namespace PermissionBus

/// Each permission read from the service that really grants it on this desktop:
///
/// | permission | allowed when | otherwise |
/// |---|---|---|
/// | notifications | a program owns org.freedesktop.Notifications | denied |
/// | microphone | the sound server has a source | denied |
/// | contacts, calendars | Evolution Data Server's address book / calendar is reachable | denied |
/// | local network | always not needed | |
/// | full disk access | the messages database is readable within 2 s | not asked |
/// | accessibility | the AT-SPI bus runs and answers (its status and address; the read never starts it) | not
/// asked | | screen recording | an X11 session | not asked (Wayland) | | automation | always unknown | |
///
/// Nothing here can be granted by a prompt, so a request reads the status again. The blocking reads run
/// one at a time on the probe's own queue, each with a 2-second limit (past it: the "otherwise" column).
std::shared_ptr<PermissionProbing> makeLinuxPermissions(std::shared_ptr<DesktopFacts> facts,
                                                        std::filesystem::path messagesDatabase);

} // namespace tandro::platform
