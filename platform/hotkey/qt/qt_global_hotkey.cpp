#include "platform/hotkey/qt/qt_global_hotkey.hpp"

#include "platform/hotkey/xcb_global_hotkey.hpp"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

namespace tandro::platform::hotkey {

namespace {

class QtX11GlobalHotkey final : public GlobalHotkey, public QAbstractNativeEventFilter {
public:
    explicit QtX11GlobalHotkey(xcb_connection_t* connection) : grab_(XcbGlobalHotkey::make(connection)) {
        grab_->setHandlers([this](std::uint32_t t) { firePressed(t); },
                           [this](std::uint32_t t) { fireReleased(t); });
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~QtX11GlobalHotkey() override {
        if (auto* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    bool grab(StoredKey key) override { return grab_->grab(key); }
    void release() override { grab_->release(); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        // Qt sees the hot key's event too: it finds no window of its own for it, but takes its time as the
        // time of the last user action, without which activating a window afterwards is refused.
        (void)grab_->handle(static_cast<const xcb_generic_event_t*>(message));
        return false;
    }

private:
    std::unique_ptr<XcbGlobalHotkey> grab_;
};

} // namespace

std::unique_ptr<GlobalHotkey> makeQtGlobalHotkey() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app) {
        if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
            if (auto* connection = x11->connection())
                return std::make_unique<QtX11GlobalHotkey>(connection);
    }
    return makeUnavailableGlobalHotkey();
}

} // namespace tandro::platform::hotkey
