#include "ui/qt/desktop_scheme.hpp"

#include <QColor>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cstdlib>
#include <string_view>

namespace tandro::ui::qt {

namespace {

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
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE) : nullptr;
    if (!schema)
        return std::nullopt;
    std::optional<ColorScheme> scheme;
    if (g_settings_schema_has_key(schema, "color-scheme")) {
        GSettingsBackend* backend =
            keyfile.empty() ? nullptr : g_keyfile_settings_backend_new(keyfile.c_str(), "/", nullptr);
        GSettings* settings = g_settings_new_full(schema, backend, nullptr);
        gchar* value = g_settings_get_string(settings, "color-scheme");
        const std::string_view text = value ? value : "";
        if (text == "prefer-dark")
            scheme = ColorScheme::dark;
        else if (text == "prefer-light")
            scheme = ColorScheme::light;
        g_free(value);
        g_object_unref(settings);
        if (backend)
            g_object_unref(backend);
    }
    g_settings_schema_unref(schema);
    return scheme;
}

std::optional<ColorScheme> kdeStoredScheme(const QStringList& files) {
    for (const QString& file : files) {
        const QSettings globals(file, QSettings::IniFormat);
        const QStringList rgb =
            globals.value(QStringLiteral("Colors:Window/BackgroundNormal")).toStringList();
        if (rgb.size() < 3)
            continue;
        bool ok[3] = {};
        const QColor colour(rgb[0].trimmed().toInt(&ok[0]), rgb[1].trimmed().toInt(&ok[1]),
                            rgb[2].trimmed().toInt(&ok[2]));
        if (!ok[0] || !ok[1] || !ok[2] || !colour.isValid())
            continue;
        return colour.lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
    }
    return std::nullopt;
}

} // namespace tandro::ui::qt
