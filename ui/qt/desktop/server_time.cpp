#include "ui/qt/desktop/server_time.hpp"
#include "ui/qt/desktop/x11_atom.hpp"

#include <utility>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

namespace tandro::ui::qt {

namespace {

constexpr int kAnswerMs = 1000;

// Waits for the X server's note of a change to one of the window's properties: Qt takes the note's time as
// its own as it handles it, so `then` runs after that, in a turn of its own.
class ServerNow final : public QObject, public QAbstractNativeEventFilter {
public:
    ServerNow(xcb_connection_t* c, QWindow& window, xcb_atom_t atom, std::function<void()> then)
        : c_(c), shown_(&window), window_(static_cast<xcb_window_t>(window.winId())), atom_(atom),
          then_(std::move(then)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        QTimer::singleShot(kAnswerMs, this, [this] { finish(); });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* note = static_cast<const xcb_property_notify_event_t*>(message);
            if (note->window == window_ && note->atom == atom_)
                QMetaObject::invokeMethod(
                    this, [this] { finish(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void finish() {
        if (!then_)
            return;
        auto then = std::exchange(then_, nullptr);
        // The note has done its work: the window keeps no property of it (a window gone has none to keep).
        if (shown_ && shown_->handle() && static_cast<xcb_window_t>(shown_->winId()) == window_) {
            xcb_delete_property(c_, window_, atom_);
            xcb_flush(c_);
        }
        deleteLater();
        then();
    }

    xcb_connection_t* c_;
    QPointer<QWindow> shown_;
    xcb_window_t window_;
    xcb_atom_t atom_;
    std::function<void()> then_;
};

// Notes the time of each key and button the X server gives the program, before Qt (or anything it hands
// the events to) reads them.
class InputTime final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            // Not a key no client took (given the root window): it was typed in no window of the program.
            const auto* key = static_cast<const xcb_key_press_event_t*>(message);
            if (key->event != key->root)
                last = key->time;
            break;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            // All four start alike: the time after the detail and the sequence.
            last = static_cast<const xcb_key_press_event_t*>(message)->time;
            break;
        default:
            break;
        }
        return false;
    }
    std::uint32_t last = 0;
};

InputTime* inputTime = nullptr;

xcb_atom_t noteAtom(xcb_connection_t* c) {
    static const xcb_atom_t atom = x11Atom(c, "_TANDRO_SERVER_TIME");
    return atom;
}

} // namespace

void afterServerNow(QWindow& window, std::function<void()> then) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    const xcb_atom_t atom = c ? noteAtom(c) : xcb_atom_t(XCB_ATOM_NONE);
    if (atom == XCB_ATOM_NONE || !window.handle()) {
        then();
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    new ServerNow(c, window, atom, std::move(then));
    // Appending nothing changes nothing, and the server still notes the change, with its time.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, atom, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
}

void followInputTime() {
    if (inputTime || !qGuiApp || !qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return;
    // For the process's life, as the application's own filters are.
    inputTime = new InputTime;
    QCoreApplication::instance()->installNativeEventFilter(inputTime);
}

std::uint32_t lastInputTime() {
    return inputTime ? inputTime->last : 0;
}

} // namespace tandro::ui::qt
