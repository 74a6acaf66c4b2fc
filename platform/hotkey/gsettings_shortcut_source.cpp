/*
 * Reads GNOME's shortcut settings into plain records through GSettings. Each read picks a schema
 * source, walks the fixed schema list and turns each key holding a string or string list into one
 * record. Nothing is kept between reads but the optional folder, so changes to the settings or the
 * session variable show at the next call. GLib's objects are released by hand or by a small owner
 * type, and their strings are copied out first.
 */
#include "base/async/blocking.hpp"
#include "platform/hotkey/desktop_shortcuts.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>

namespace tandro::platform::hotkey {

// The order here is the order of the results.
const std::vector<std::string>& desktopShortcutSchemas() {
    static const std::vector<std::string> schemas{
        "org.gnome.desktop.wm.keybindings",
        "org.gnome.mutter.keybindings",
        "org.gnome.mutter.wayland.keybindings",
        "org.gnome.shell.keybindings",
        "org.gnome.settings-daemon.plugins.media-keys",
    };
    return schemas;
}

// Takes the list entry by entry: "ubuntu:GNOME" fails on ubuntu, drops it with its colon, then
// matches GNOME. "GNOME-Classic" matches by its prefix, while an empty list matches nothing.
bool gnomeShortcutsApply(std::string_view currentDesktop) {
    while (!currentDesktop.empty()) {
        const auto colon = currentDesktop.find(':');
        // Without a colon the count is npos, which takes all that is left.
        const auto entry = currentDesktop.substr(0, colon);
        if (entry == "GNOME" || entry.starts_with("GNOME-"))
            return true;
        if (colon == std::string_view::npos)
            break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return false;
}

namespace {

// Releases a GLib pointer at the end of its scope. It can still be copied, and a copy would
// release the same pointer twice, so keep it in place.
template <class T, void (*Free)(T*)> struct Owned {
    T* p = nullptr;
    ~Owned() {
        if (p)
            Free(p);
    }
};

// g_object_unref takes an untyped pointer, so this wrapper gives it the signature the owner
// template asks for.
void unrefObject(GSettings* s) {
    g_object_unref(s);
}
void unrefVariant(GVariant* v) {
    g_variant_unref(v);
}

// The accelerators of one value: a string or a list of strings; anything else gives none.
std::optional<std::vector<std::string>> accelerators(GVariant* value) {
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        return std::vector<std::string>{g_variant_get_string(value, nullptr)};
    if (!g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY))
        return std::nullopt;
    std::vector<std::string> out;
    gsize count = 0;
    const gchar** items = g_variant_get_strv(value, &count);
    for (gsize i = 0; i < count; ++i)
        out.emplace_back(items[i]);
    // Only the array is ours to free; its strings belong to the variant, hence the copies above.
    g_free(items);
    return out;
}

// The key's summary, the name the schema gives it (translated where the schema's domain is).
std::string summary(GSettingsSchema* schema, const std::string& key) {
    GSettingsSchemaKey* k = g_settings_schema_get_key(schema, key.c_str());
    if (!k)
        return {};
    const gchar* text = g_settings_schema_key_get_summary(k);
    // The summary belongs to the schema key, so it is copied before the key is released.
    std::string out = text ? text : "";
    g_settings_schema_key_unref(k);
    return out;
}

class GSettingsShortcutSource final : public DesktopShortcutSource {
public:
    explicit GSettingsShortcutSource(std::optional<std::filesystem::path> folder)
        : folder_(std::move(folder)) {}

    std::vector<DesktopShortcut> read() override {
        rt::assertBlockingAllowed("GSettings read");
        GSettingsSchemaSource* source = nullptr;
        if (folder_) {
            // No parent source is given, so the installed schemas stay out of reach; a folder that
            // cannot be loaded leaves the source null.
            source = g_settings_schema_source_new_from_directory(folder_->c_str(), nullptr, FALSE, nullptr);
        } else if (const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
                   !gnomeShortcutsApply(desktop ? desktop : "")) {
            return {};
        } else if (auto* shared = g_settings_schema_source_get_default()) {
            // The default source is only borrowed. Taking a reference lets the release at the end
            // fit both branches.
            source = g_settings_schema_source_ref(shared);
        }
        std::vector<DesktopShortcut> out;
        if (!source)
            return out;
        for (const auto& id : desktopShortcutSchemas()) {
            GSettingsSchema* schema = g_settings_schema_source_lookup(source, id.c_str(), FALSE);
            // Looking the schema up first makes a missing one harmless, where g_settings_new would
            // abort the program.
            if (!schema)
                continue;
            Owned<GSettings, unrefObject> settings{g_settings_new_full(schema, nullptr, nullptr)};
            gchar** listed = g_settings_schema_list_keys(schema);
            std::vector<std::string> keys;
            for (gchar** key = listed; key && *key; ++key)
                keys.emplace_back(*key);
            g_strfreev(listed);
            // GLib promises no order for the keys, so sorting keeps the results the same from read
            // to read.
            std::sort(keys.begin(), keys.end());
            for (const auto& key : keys) {
                Owned<GVariant, unrefVariant> value{g_settings_get_value(settings.p, key.c_str())};
                // Keys of other types are skipped, but an empty list is kept as a shortcut without
                // accelerators.
                if (auto accels = accelerators(value.p))
                    out.push_back(DesktopShortcut{id, key, std::move(*accels), summary(schema, key)});
            }
            g_settings_schema_unref(schema);
        }
        g_settings_schema_source_unref(source);
        return out;
    }

private:
    std::optional<std::filesystem::path> folder_;
};

} // namespace

std::unique_ptr<DesktopShortcutSource>
makeGSettingsShortcutSource(std::optional<std::filesystem::path> schemaFolder) {
    return std::make_unique<GSettingsShortcutSource>(std::move(schemaFolder));
}

} // namespace tandro::platform::hotkey
