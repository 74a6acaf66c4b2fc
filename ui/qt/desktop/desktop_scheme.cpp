/*
 * Reads the light or dark preference straight from where the desktop stores it, choosing the KDE
 * or the GSettings source by the session's environment. Either path yields no value when no
 * preference can be read.
 */
#include "ui/qt/desktop/desktop_scheme.hpp"

#include "ui/core/kde_config.hpp"

#include <QColor>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::ui::qt {

namespace {

constexpr qint64 mostSettingsFile = 4 << 20;

// Compares each colon-separated entry whole: "X:KDE" matches at its second entry, while "KDE2"
// doesn't match.
bool onKde() {
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    if (!desktops)
        return false;
    std::string_view rest(desktops);
    for (;;) {
        const auto colon = rest.find(':');
        if (rest.substr(0, colon) == "KDE")
            return true;
        if (colon == std::string_view::npos)
            return false;
        rest.remove_prefix(colon + 1);
    }
}

} // namespace

std::optional<ColorScheme> storedColorScheme() {
    if (onKde())
        return kdeStoredScheme(
            QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation, QStringLiteral("kdeglobals")));
    return gnomeStoredScheme();
}

std::optional<ColorScheme> gnomeStoredScheme(const std::string& keyfile) {
    // A desktop without the schema, or with one older than the key, keeps no preference; asking GSettings
    // for either would end the program.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // The lookup returns a reference of our own, released at the end; the default source is only
    // borrowed.
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE) : nullptr;
    if (!schema)
        return std::nullopt;
    std::optional<ColorScheme> scheme;
    if (g_settings_schema_has_key(schema, "color-scheme")) {
        // An empty path leaves the backend null, which makes GSettings use its default one; a path
        // reads that keyfile instead.
        GSettingsBackend* backend =
            keyfile.empty() ? nullptr : g_keyfile_settings_backend_new(keyfile.c_str(), "/", nullptr);
        GSettings* settings = g_settings_new_full(schema, backend, nullptr);
        gchar* value = g_settings_get_string(settings, "color-scheme");
        // The view points into the string GSettings allocated, so the comparisons must come before
        // g_free. Other values leave the scheme unset.
        const std::string_view text = value ? value : "";
        if (text == "prefer-dark")
            scheme = ColorScheme::dark;
        else if (text == "prefer-light")
            scheme = ColorScheme::light;
        g_free(value);
        g_object_unref(settings);
        // The settings object holds its own reference to the backend, so ours is dropped
        // separately.
        if (backend)
            g_object_unref(backend);
    }
    g_settings_schema_unref(schema);
    return scheme;
}

// Keeps the order of the given list, leaving out files that can't be opened. The read is capped as
// well, in case a file grows after its size was checked.
std::optional<ColorScheme> kdeStoredScheme(const QStringList& files) {
    std::vector<std::string> texts;
    for (const QString& name : files) {
        QFile file(name);
        // A file of settings is small: a large one is no kdeglobals.
        if (file.size() <= mostSettingsFile && file.open(QIODevice::ReadOnly))
            texts.push_back(file.read(mostSettingsFile).toStdString());
    }
    return kdeScheme(texts);
}

} // namespace tandro::ui::qt
