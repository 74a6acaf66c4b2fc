#include "ui/qt/own_colormap.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace tandro::ui::qt {

namespace {

xcb_connection_t* xConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Lives as a child of the window: it goes after the window's native window, so its colormap is freed only
// once no window uses it.
class OwnColormap : public QObject {
public:
    explicit OwnColormap(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
        if (window.testAttribute(Qt::WA_WState_Created))
            apply();
    }
    ~OwnColormap() override { release(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::WinIdChange)
            apply();
        return false;
    }

private:
    void apply() {
        // The native window it was made for is gone (or was never made).
        release();
        xcb_connection_t* c = xConnection();
        const auto id = static_cast<xcb_window_t>(window_.internalWinId());
        if (!c || !id)
            return;
        auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        if (attributes && screen) {
            colormap_ = xcb_generate_id(c);
            xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap_, screen->root, attributes->visual);
            xcb_change_window_attributes(c, id, XCB_CW_COLORMAP, &colormap_);
            xcb_flush(c);
        }
        std::free(attributes);
    }
    void release() {
        if (!colormap_)
            return;
        if (xcb_connection_t* c = xConnection()) {
            xcb_free_colormap(c, colormap_);
            xcb_flush(c);
        }
        colormap_ = 0;
    }

    QWidget& window_;
    xcb_colormap_t colormap_ = 0;
};

} // namespace

void giveOwnColormap(QWidget& window) {
    new OwnColormap(window);
}

} // namespace tandro::ui::qt
