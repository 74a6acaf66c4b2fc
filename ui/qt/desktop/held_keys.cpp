#include "ui/qt/desktop/held_keys.hpp"

#include <array>
#include <cstring>
#include <vector>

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

class KeyHold final : public QObject, public QAbstractNativeEventFilter {
public:
    KeyHold(xcb_connection_t* c, QWindow& window, int ms)
        : QObject(&window), c_(c), window_(static_cast<xcb_window_t>(window.winId())) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        QTimer::singleShot(ms, this, [this] { give(); });
    }
    ~KeyHold() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    [[nodiscard]] bool given() const { return given_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || given_)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // What the window system gives, not what this hold gives again (sent, so marked).
        const auto kind = event->response_type;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        if (key->event != window_)
            return false;
        std::array<char, 32> copy{};
        std::memcpy(copy.data(), key, sizeof(xcb_key_press_event_t));
        held_.push_back(copy);
        return true;
    }

    void give() {
        if (given_)
            return;
        given_ = true;
        QCoreApplication::instance()->removeNativeEventFilter(this);
        // Sent to the window, the X server hands them to the program that made it: this one.
        for (const auto& event : held_)
            xcb_send_event(c_, 0, window_, XCB_EVENT_MASK_NO_EVENT, event.data());
        xcb_flush(c_);
        held_.clear();
        deleteLater();
    }

private:
    xcb_connection_t* c_;
    xcb_window_t window_;
    std::vector<std::array<char, 32>> held_;
    bool given_ = false;
};

KeyHold* holdOf(QWindow& window) {
    for (QObject* child : window.children())
        if (auto* hold = dynamic_cast<KeyHold*>(child); hold && !hold->given())
            return hold;
    return nullptr;
}

} // namespace

void holdKeysOf(QWindow& window, int ms) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window.handle() || holdOf(window))
        return;
    new KeyHold(c, window, ms);
}

void giveHeldKeys(QWindow& window) {
    if (KeyHold* hold = holdOf(window))
        hold->give();
}

} // namespace tandro::ui::qt
