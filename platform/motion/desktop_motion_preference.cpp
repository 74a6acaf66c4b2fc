/*
 * Follows the desktop's animation switch and reports it inverted, as a wish for reduced motion. A
 * follow connects to the bus without blocking, subscribes to the portal's changes and then asks
 * for the current value; a failed connection or an answer without a flag leads to GSettings
 * instead. The values a follow finds go through `tell`, which drops repeats. Bus callbacks reach
 * the follow through a shared cell that its destructor empties without a lock, so a follow must be
 * destroyed on the thread whose main loop runs them.
 */
#include "platform/motion/motion_preference.hpp"
#include "platform/portal/desktop_portal.hpp"

#include <gio/gio.h>

#include <utility>

namespace tandro::platform {
namespace {

constexpr const char* interfaceSchema = "org.gnome.desktop.interface";
constexpr const char* animationsKey = "enable-animations";

// The flag inside a value of the portal, which wraps it in one or two variants depending on its version.
std::optional<bool> flagOf(GVariant* value) {
    // Takes a reference of its own, so the loop can drop each layer as it opens the next while the
    // caller's value stays intact. A boolean false inside two variants takes two turns and gives
    // false; anything that ends in another type gives none.
    GVariant* v = g_variant_ref(value);
    while (g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(v);
        g_variant_unref(v);
        v = inner;
    }
    std::optional<bool> out;
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_BOOLEAN))
        out = g_variant_get_boolean(v) != FALSE;
    g_variant_unref(v);
    return out;
}

// The desktop's interface settings, where their schema knows the key (asking GSettings for a schema or key it
// lacks would end the program); none otherwise.
GSettings* interfaceSettings(const DesktopMotionOptions& options) {
    GSettingsSchemaSource* source = nullptr;
    // A folder's source is newly made and owned here, while the default one is only lent; the
    // added reference lets the single unref below serve both. The folder has no parent source, so
    // the installed schemas are not searched with it.
    if (options.schemaFolder)
        source = g_settings_schema_source_new_from_directory(options.schemaFolder->c_str(), nullptr, FALSE,
                                                             nullptr);
    else if (GSettingsSchemaSource* installed = g_settings_schema_source_get_default())
        source = g_settings_schema_source_ref(installed);
    if (!source)
        return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, interfaceSchema, TRUE);
    g_settings_schema_source_unref(source);
    if (!schema)
        return nullptr;
    GSettings* settings = nullptr;
    if (g_settings_schema_has_key(schema, animationsKey))
        settings = g_settings_new_full(schema, nullptr, nullptr);
    // The GSettings object holds its own reference to the schema, so this one is dropped whether
    // or not the key was found.
    g_settings_schema_unref(schema);
    return settings;
}

class DesktopFollow;

// What GIO's callbacks hold: the follow while it lasts. A callback that comes after the follow ended (a
// cancelled call still answers) finds it empty.
struct Cell {
    DesktopFollow* owner = nullptr;
};
using CellRef = std::shared_ptr<Cell>;

// GIO carries one plain pointer, so a pending call gets a heap-allocated CellRef that keeps the
// cell alive even after the follow is gone. It must be freed once with `release`: the callbacks of
// one-time calls do so themselves, and GIO does it for the subscription.
gpointer hold(const CellRef& cell) {
    return new CellRef(cell);
}
void release(gpointer data) {
    delete static_cast<CellRef*>(data);
}

class DesktopFollow final : public MotionFollow {
public:
    DesktopFollow(DesktopMotionOptions options, std::function<void(bool)> changed)
        : options_(std::move(options)), changed_(std::move(changed)),
          cell_(std::make_shared<Cell>(Cell{this})), cancellable_(g_cancellable_new()) {
        if (options_.busAddress) {
            g_dbus_connection_new_for_address(
                options_.busAddress->c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, cancellable_, &DesktopFollow::connected, hold(cell_));
        } else {
            g_bus_get(G_BUS_TYPE_SESSION, cancellable_, &DesktopFollow::connected, hold(cell_));
        }
    }

    ~DesktopFollow() override {
        // Comes before the cancel and the unsubscribe, so a callback that still arrives finds no
        // owner and only cleans up.
        cell_->owner = nullptr;
        g_cancellable_cancel(cancellable_);
        g_object_unref(cancellable_);
        // The session connection is shared within the process and can outlive this follow, so
        // dropping the reference alone would leave the subscription in place.
        if (connection_) {
            if (subscription_)
                g_dbus_connection_signal_unsubscribe(connection_, subscription_);
            g_object_unref(connection_);
        }
        if (settings_) {
            // This handler was connected with a bare `this` instead of a cell, so it must be gone
            // before the object is.
            g_signal_handlers_disconnect_by_data(settings_, this);
            g_object_unref(settings_);
        }
    }

    DesktopFollow(const DesktopFollow&) = delete;
    DesktopFollow& operator=(const DesktopFollow&) = delete;

private:
    static DesktopFollow* owner(gpointer data) { return (*static_cast<CellRef*>(data))->owner; }

    static void connected(GObject*, GAsyncResult* result, gpointer data) {
        // The owner is read before `release` frees the holder. The finish call below has to pair
        // with the start call, so it repeats the constructor's test of `busAddress`.
        DesktopFollow* self = owner(data);
        GError* error = nullptr;
        GDBusConnection* connection = nullptr;
        if (self && self->options_.busAddress)
            connection = g_dbus_connection_new_for_address_finish(result, &error);
        else if (self)
            connection = g_bus_get_finish(result, &error);
        release(data);
        if (error)
            g_error_free(error);
        if (!self) {
            if (connection)
                g_object_unref(connection);
            return;
        }
        if (!connection) {
            self->readSettings();
            return;
        }
        self->connection_ = connection;
        self->askPortal();
    }

    // Subscribes before it reads, so a change that falls between the two is not missed. A portal
    // that takes longer than `timeoutMs` reaches `portalRead` as an error, the same way as an
    // absent one.
    void askPortal() {
        // Only the interface's changes: the portal sends every namespace's.
        subscription_ = g_dbus_connection_signal_subscribe(
            connection_, portal::kName, portal::kSettings, "SettingChanged", portal::kPath, interfaceSchema,
            G_DBUS_SIGNAL_FLAGS_NONE, &DesktopFollow::settingChanged, hold(cell_), &release);
        g_dbus_connection_call(connection_, portal::kName, portal::kPath, portal::kSettings, "Read",
                               g_variant_new("(ss)", interfaceSchema, animationsKey), G_VARIANT_TYPE("(v)"),
                               G_DBUS_CALL_FLAGS_NONE, options_.timeoutMs, cancellable_,
                               &DesktopFollow::portalRead, hold(cell_));
    }

    static void portalRead(GObject* source, GAsyncResult* result, gpointer data) {
        DesktopFollow* self = owner(data);
        release(data);
        GError* error = nullptr;
        // Finished even when the follow has ended, so that the reply or the error is taken over
        // and freed.
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (error)
            g_error_free(error);
        std::optional<bool> enabled;
        if (reply) {
            GVariant* value = g_variant_get_child_value(reply, 0);
            enabled = flagOf(value);
            g_variant_unref(value);
            g_variant_unref(reply);
        }
        if (!self)
            return;
        // No portal, or one that does not know the key: the desktop's settings themselves.
        if (!enabled) {
            self->readSettings();
            return;
        }
        self->tell(!*enabled);
    }

    static void settingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GVariant* parameters, gpointer data) {
        DesktopFollow* self = owner(data);
        // The type is checked first because g_variant_get requires a format that fits the value.
        if (!self || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)")))
            return;
        const gchar* group = nullptr;
        const gchar* key = nullptr;
        GVariant* value = nullptr;
        // "&s" borrows the strings from `parameters`, while "v" returns a new reference; that is
        // why only `value` is released.
        g_variant_get(parameters, "(&s&sv)", &group, &key, &value);
        std::optional<bool> enabled;
        // The subscription filters on the namespace alone, so changes of its other keys arrive
        // here as well.
        if (g_strcmp0(group, interfaceSchema) == 0 && g_strcmp0(key, animationsKey) == 0)
            enabled = flagOf(value);
        g_variant_unref(value);
        if (enabled)
            self->tell(!*enabled);
    }

    void readSettings() {
        if (settings_)
            return;
        settings_ = interfaceSettings(options_);
        if (!settings_)
            return;
        // Connected before the read below, because GSettings promises the change signal only for a
        // key that has been read while a handler was in place.
        g_signal_connect(settings_, "changed::enable-animations", G_CALLBACK(&DesktopFollow::settingsChanged),
                         this);
        tell(g_settings_get_boolean(settings_, animationsKey) == FALSE);
    }

    static void settingsChanged(GSettings* settings, const gchar*, gpointer self) {
        static_cast<DesktopFollow*>(self)->tell(g_settings_get_boolean(settings, animationsKey) == FALSE);
    }

    // `told_` starts empty, so the first value passes even when it is false; the values true,
    // true, false then make two calls. The portal subscription stays active after a fallback to
    // GSettings, so one change can arrive both ways and is still told once.
    void tell(bool reduce) {
        if (told_ == reduce)
            return;
        told_ = reduce;
        changed_(reduce);
    }

    DesktopMotionOptions options_;
    std::function<void(bool)> changed_;
    CellRef cell_;
    GCancellable* cancellable_;
    GDBusConnection* connection_ = nullptr;
    guint subscription_ = 0;
    GSettings* settings_ = nullptr;
    std::optional<bool> told_;
};

class DesktopMotionPreference final : public MotionPreference {
public:
    explicit DesktopMotionPreference(DesktopMotionOptions options) : options_(std::move(options)) {}

    std::unique_ptr<MotionFollow> follow(std::function<void(bool)> changed) override {
        // The follow gets its own copy of the options and so does not depend on how long this
        // preference lives.
        return std::make_unique<DesktopFollow>(options_, std::move(changed));
    }

    std::optional<bool> stored() const override {
        // Opens GSettings for this one read and drops it again. An enabled key gives false, and a
        // schema or key that cannot be found gives none.
        GSettings* settings = interfaceSettings(options_);
        if (!settings)
            return std::nullopt;
        const bool reduce = g_settings_get_boolean(settings, animationsKey) == FALSE;
        g_object_unref(settings);
        return reduce;
    }

private:
    DesktopMotionOptions options_;
};

} // namespace

std::shared_ptr<MotionPreference> makeDesktopMotionPreference(DesktopMotionOptions options) {
    return std::make_shared<DesktopMotionPreference>(std::move(options));
}

} // namespace tandro::platform
