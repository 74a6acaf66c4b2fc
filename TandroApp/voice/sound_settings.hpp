#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// The command that opens the desktop's sound settings: the first of GNOME's sound panel, pavucontrol and
/// KDE's sound module whose program `find` locates (by default on PATH); none when none is installed.
std::optional<std::vector<std::string>>
soundSettingsCommand(const std::function<bool(const std::string& program)>& find = {});

/// Starts the sound settings without waiting for them; an empty function when there are none. Looked up once.
std::function<void()> soundSettingsOpener();

} // namespace tandro
