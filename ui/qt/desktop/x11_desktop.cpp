#include "ui/qt/desktop/x11_desktop.hpp"
#include "ui/qt/desktop/x11_atom.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <QByteArray>
#include <QGuiApplication>
#include <QTimer>

#include <QWindow>
#include <xcb/xinput.h>

namespace tandro::ui::qt {

namespace {

constexpr std::uint32_t kKeys = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
// How deep a window may lie below the root window.
constexpr int kDeepest = 32;

X11Desktop* made = nullptr;

} // namespace

std::vector<xcb_window_t> windowList(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                     xcb_atom_t type) {
    auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
    std::vector<xcb_window_t> out;
    if (reply && reply->format == 32) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        out.assign(ids, ids + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return out;
}

X11Desktop* X11Desktop::get() {
    if (made)
        return made;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    const xcb_setup_t* setup = c ? xcb_get_setup(c) : nullptr;
    if (!setup)
        return nullptr;
    // For the application's life, as its own filters are.
    made = new X11Desktop(c, xcb_setup_roots_iterator(setup).data->root);
    return made;
}

X11Desktop::X11Desktop(xcb_connection_t* c, xcb_window_t root)
    : QObject(QCoreApplication::instance()), c_(c), root_(root),
      activeAtom_(x11Atom(c, "_NET_ACTIVE_WINDOW")), clientsAtom_(x11Atom(c, "_NET_CLIENT_LIST")) {
    if (auto* attributes =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, root_), nullptr)) {
        rootMask_ = attributes->your_event_mask & ~kKeys;
        std::free(attributes);
    }
    if (const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c_, &xcb_input_id); xi && xi->present)
        xinput_ = xi->major_opcode;
    selectOnRoot();
    readActive();
    readClients();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Desktop::~X11Desktop() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (made == this)
        made = nullptr;
}

QWindow* X11Desktop::windowOf(xcb_window_t id) {
    if (id == XCB_WINDOW_NONE)
        return nullptr;
    const auto windows = QGuiApplication::allWindows();
    const auto it = std::find_if(windows.begin(), windows.end(), [id](const QWindow* w) {
        return w->handle() && static_cast<xcb_window_t>(w->winId()) == id;
    });
    return it == windows.end() ? nullptr : *it;
}

xcb_window_t X11Desktop::frameOf(xcb_window_t w) {
    if (w == XCB_WINDOW_NONE || w == root_)
        return XCB_WINDOW_NONE;
    if (const auto known = frames_.find(w); known != frames_.end())
        return known->second;
    xcb_window_t top = w;
    for (int depth = 0; depth < kDeepest; ++depth) {
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, top), nullptr);
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root_ || parent == XCB_WINDOW_NONE)
            break;
        top = parent;
    }
    frames_[w] = top;
    return top;
}

xcb_window_t X11Desktop::clientIn(xcb_window_t top) {
    if (top == XCB_WINDOW_NONE)
        return XCB_WINDOW_NONE;
    for (const xcb_window_t client : clients_)
        if (client == top || frameOf(client) == top)
            return client;
    return XCB_WINDOW_NONE;
}

void X11Desktop::follow(QObject& follower, std::function<void(Change, xcb_timestamp_t)> changed) {
    followers_.push_back({&follower, std::move(changed)});
}

void X11Desktop::followUntakenKeys(QObject& follower) {
    std::erase_if(keyFollowers_, [](const QPointer<QObject>& f) { return !f; });
    keyFollowers_.emplace_back(&follower);
    if (keyFollowers_.size() == 1)
        selectOnRoot();
    connect(&follower, &QObject::destroyed, this, [this] {
        // Its pointer is cleared by now.
        std::erase_if(keyFollowers_, [](const QPointer<QObject>& f) { return !f; });
        if (keyFollowers_.empty())
            selectOnRoot();
    });
}

void X11Desktop::keepFromFallback(QWindow& window, int withinMs) {
    if (!window.handle())
        return;
    auto* watch = new QObject(&window);
    QTimer::singleShot(withinMs, watch, [watch] { delete watch; });
    const auto id = static_cast<xcb_window_t>(window.winId());
    follow(*watch, [this, watch, id](Change change, xcb_timestamp_t at) {
        if (change != Change::active || active_ == XCB_WINDOW_NONE)
            return;
        // The first window the window manager names active decides: the program's own, or another's.
        if (!windowOf(active_) && clientIn(active_) == active_ && windowOf(id) && windowOf(id)->isVisible()) {
            xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, id, at);
            xcb_flush(c_);
        }
        watch->deleteLater();
    });
}

void X11Desktop::followRawKeys(QObject& follower) {
    if (!xinput_)
        return;
    std::erase_if(rawFollowers_, [](const QPointer<QObject>& f) { return !f; });
    rawFollowers_.emplace_back(&follower);
    if (rawFollowers_.size() == 1)
        selectRawKeys(true);
    connect(&follower, &QObject::destroyed, this, [this] {
        std::erase_if(rawFollowers_, [](const QPointer<QObject>& f) { return !f; });
        if (rawFollowers_.empty())
            selectRawKeys(false);
    });
}

xcb_window_t X11Desktop::managerWindow() {
    if (!manager_) {
        const auto check = windowList(c_, root_, x11Atom(c_, "_NET_SUPPORTING_WM_CHECK"));
        manager_ = check.empty() ? xcb_window_t(XCB_WINDOW_NONE) : check.front();
    }
    return *manager_;
}

void X11Desktop::followFocusIn(xcb_window_t w) {
    // This connection's own selection on another's window: what the others select there stays theirs.
    const std::uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
}

// The raw keys come from the keyboards themselves (the slave devices): selected for every device, beside
// what Qt selects on the root window for them (its devices' changes), which stays.
void X11Desktop::selectRawKeys(bool on) {
    constexpr std::uint32_t rawKeys =
        XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
    std::uint32_t mask = on ? rawKeys : 0;
    if (auto* selected = xcb_input_xi_get_selected_events_reply(
            c_, xcb_input_xi_get_selected_events(c_, root_), nullptr)) {
        for (auto it = xcb_input_xi_get_selected_events_masks_iterator(selected); it.rem;
             xcb_input_event_mask_next(&it))
            if (it.data->deviceid == XCB_INPUT_DEVICE_ALL && it.data->mask_len > 0)
                mask |= xcb_input_event_mask_mask(it.data)[0] & ~rawKeys;
        std::free(selected);
    }
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } select{{XCB_INPUT_DEVICE_ALL, 1}, mask};
    xcb_input_xi_select_events(c_, root_, 1, &select.head);
    xcb_flush(c_);
}

void X11Desktop::selectOnRoot() {
    // The root window's property notes, beside what Qt selects there itself, which stays.
    const std::uint32_t mask =
        rootMask_ | XCB_EVENT_MASK_PROPERTY_CHANGE | (keyFollowers_.empty() ? 0 : kKeys);
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
}

void X11Desktop::readActive() {
    const auto named = windowList(c_, root_, activeAtom_);
    active_ = named.empty() ? xcb_window_t(XCB_WINDOW_NONE) : named.front();
}

void X11Desktop::readClients() {
    clients_ = windowList(c_, root_, clientsAtom_);
    // Each client's frame is asked for once, as it joins, not as a key comes.
    std::erase_if(frames_, [this](const auto& known) {
        return std::find(clients_.begin(), clients_.end(), known.first) == clients_.end() &&
               !windowOf(known.first);
    });
    for (const xcb_window_t client : clients_)
        (void)frameOf(client);
}

bool X11Desktop::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* note = static_cast<const xcb_property_notify_event_t*>(message);
        if (note->window != root_ || (note->atom != activeAtom_ && note->atom != clientsAtom_))
            return false;
        const Change change = note->atom == activeAtom_ ? Change::active : Change::clients;
        if (change == Change::active) {
            readActive();
            activeSince_ = note->time;
        } else {
            readClients();
            clientsSince_ = note->time;
        }
        std::erase_if(followers_, [](const Follower& f) { return !f.owner; });
        for (const Follower& f : followers_)
            QMetaObject::invokeMethod(
                f.owner.data(), [changed = f.changed, change, time = note->time] { changed(change, time); },
                Qt::QueuedConnection);
        return false;
    }
    case XCB_REPARENT_NOTIFY:
        frames_.erase(static_cast<const xcb_reparent_notify_event_t*>(message)->window);
        return false;
    case XCB_GE_GENERIC: {
        // A raw key nobody took on its way.
        const auto* raw = static_cast<const xcb_input_raw_key_press_event_t*>(message);
        return xinput_ && raw->extension == xinput_ &&
               (raw->event_type == XCB_INPUT_RAW_KEY_PRESS || raw->event_type == XCB_INPUT_RAW_KEY_RELEASE);
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
        // Of a window not the program's, followed by a hold: none of Qt's.
        return !windowOf(static_cast<const xcb_focus_in_event_t*>(message)->event);
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        // No window of the program's took it, and nobody who follows such keys did: none of Qt's.
        return static_cast<const xcb_key_press_event_t*>(message)->event == root_;
    default:
        return false;
    }
}

} // namespace tandro::ui::qt
