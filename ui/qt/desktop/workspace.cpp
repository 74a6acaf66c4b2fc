#include "ui/qt/desktop/workspace.hpp"
#include "ui/qt/desktop/x11_atom.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

namespace tandro::ui::qt {

namespace {

constexpr std::uint32_t kEveryWorkspace = 0xFFFFFFFF;

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t w) {
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    const xcb_window_t root = tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(tree);
    return root;
}

std::optional<std::uint32_t> cardinal(xcb_connection_t* c, xcb_window_t w, xcb_atom_t atom) {
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<std::uint32_t> value;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

// Whether the window manager is GNOME's (GNOME Shell, mutter, or metacity before it), by the name its check
// window gives (_NET_SUPPORTING_WM_CHECK). GNOME takes the person to a window's workspace when the window is
// brought, rather than the window to theirs.
bool gnomeWindowManager(xcb_connection_t* c, xcb_window_t root) {
    static const xcb_atom_t check = x11Atom(c, "_NET_SUPPORTING_WM_CHECK");
    static const xcb_atom_t name = x11Atom(c, "_NET_WM_NAME");
    static const xcb_atom_t utf8 = x11Atom(c, "UTF8_STRING");
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t manager = XCB_WINDOW_NONE;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        manager = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    if (manager == XCB_WINDOW_NONE)
        return false;
    reply = xcb_get_property_reply(c, xcb_get_property(c, 0, manager, name, utf8, 0, 64), nullptr);
    std::string named;
    if (reply && reply->format == 8)
        named.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return named == "GNOME Shell" || named.starts_with("Mutter") || named == "Metacity";
}

// A client message to the root window, as EWMH has the window manager's requests sent.
void toWindowManager(xcb_connection_t* c, xcb_window_t root, xcb_window_t w, xcb_atom_t type,
                     std::initializer_list<std::uint32_t> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

std::string& launchToken() {
    static std::string token;
    return token;
}

// The startup notification's "remove" message for `id`, in the pieces of 20 bytes it travels in.
void endStartup(xcb_connection_t* c, xcb_window_t root, xcb_window_t from, const std::string& id) {
    std::string message = "remove: ID=\"";
    for (const char ch : id) {
        if (ch == '"' || ch == '\\')
            message += '\\';
        message += ch;
    }
    message += '"';
    message += '\0';
    const xcb_atom_t begin = x11Atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = x11Atom(c, "_NET_STARTUP_INFO");
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return;
    for (std::size_t at = 0; at < message.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = from;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, message.data() + at, std::min<std::size_t>(20, message.size() - at));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
}

} // namespace

void toCurrentWorkspace(QWindow& window) {
    xcb_connection_t* c = x11Connection();
    if (!c || !window.handle())
        return;
    static const xcb_atom_t current = x11Atom(c, "_NET_CURRENT_DESKTOP");
    static const xcb_atom_t desktop = x11Atom(c, "_NET_WM_DESKTOP");
    if (current == XCB_ATOM_NONE || desktop == XCB_ATOM_NONE)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = rootOf(c, id);
    const auto now = root ? cardinal(c, root, current) : std::nullopt;
    if (!now)
        return; // no workspaces
    const auto on = cardinal(c, id, desktop);
    if (on && (*on == *now || *on == kEveryWorkspace))
        return;
    if (!window.isVisible()) {
        // About to be mapped: the window manager reads where it goes as it takes the window.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &*now);
    } else if (on && !gnomeWindowManager(c, root)) {
        // Source 1: an application's request. GNOME's window manager shows the window's workspace as the
        // window asks for the keyboard next, as GNOME brings every window: it is left where it is.
        toWindowManager(c, root, id, desktop, {*now, 1});
    }
    xcb_flush(c);
}

void noteLaunchToken(std::string token) {
    launchToken() = std::move(token);
}

void useLaunchToken(QWindow& window) {
    std::string token = std::exchange(launchToken(), {});
    if (token.empty())
        return;
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        // Qt's Wayland activation takes the token it finds there, once.
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
        return;
    }
    xcb_connection_t* c = x11Connection();
    if (!c || !window.handle())
        return;
    // The window manager reads the launch's time (and workspace) from the window's startup id.
    static const xcb_atom_t startupId = x11Atom(c, "_NET_STARTUP_ID");
    static const xcb_atom_t utf8 = x11Atom(c, "UTF8_STRING");
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (startupId != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, startupId, utf8, 8,
                            static_cast<std::uint32_t>(token.size()), token.data());
    if (const xcb_window_t root = rootOf(c, id))
        endStartup(c, root, id, token);
    xcb_flush(c);
}

} // namespace tandro::ui::qt
