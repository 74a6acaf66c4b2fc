#pragma once

#include <QStringList>

#include <optional>
#include <string>

#include "ui/core/styles.hpp"

namespace tandro::ui::qt {

// What the desktop's settings portal would answer, read at once from where the desktop keeps it, for a start
// before the portal runs: KDE's window colour (kdeglobals) on KDE, GSettings' "color-scheme" elsewhere
// (GNOME and the GTK desktops). None when the desktop keeps no preference.
std::optional<ColorScheme> storedColorScheme();

// "org.gnome.desktop.interface" "color-scheme" ("prefer-dark", "prefer-light"; "default" is none), through
// the desktop's own settings backend, or through a key file's when `keyfile` names one.
std::optional<ColorScheme> gnomeStoredScheme(const std::string& keyfile = {});

// The window background `files` give (kdeglobals, the person's before the system's), read as KDE reads them
// (`ui::KdeConfig`, an immutable entry of the system's winning): dark when its colour is dark.
std::optional<ColorScheme> kdeStoredScheme(const QStringList& files);

} // namespace tandro::ui::qt
