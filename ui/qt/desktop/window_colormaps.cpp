#include "ui/qt/desktop/window_colormaps.hpp"

#include "base/async/qt/posted_events.hpp"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <map>

namespace tandro::ui::qt {

namespace {

class ScreenColormaps : public QObject {
public:
    // The colormaps still held when the application ends go with its connection.
    ScreenColormaps(QGuiApplication& app, xcb_connection_t* c) : QObject(&app), c_(c) {
        app.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        rt::qt::takeOver(event); // before reading it: a job posted from another thread passes here too
        if (event->type() != QEvent::PlatformSurface || !watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        // Another client's window is not the application's to change.
        if (window->type() == Qt::ForeignWindow)
            return false;
        switch (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()) {
        case QPlatformSurfaceEvent::SurfaceCreated:
            apply(*window);
            break;
        case QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed:
            release(window);
            break;
        }
        return false;
    }

private:
    // Before the window is first mapped: Qt sends this as soon as it has made the native window.
    void apply(QWindow& window) {
        release(&window);
        const auto id = static_cast<xcb_window_t>(window.winId());
        const auto asked = xcb_get_window_attributes(c_, id);
        const auto placed = xcb_get_geometry(c_, id);
        auto* attributes = xcb_get_window_attributes_reply(c_, asked, nullptr);
        auto* geometry = xcb_get_geometry_reply(c_, placed, nullptr);
        const xcb_screen_t* screen = geometry ? screenWithRoot(geometry->root) : nullptr;
        if (attributes && screen) {
            xcb_colormap_t colormap = screen->default_colormap;
            if (attributes->visual != screen->root_visual) {
                colormap = xcb_generate_id(c_);
                xcb_create_colormap(c_, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, attributes->visual);
                own_[&window] = colormap;
            }
            xcb_change_window_attributes(c_, id, XCB_CW_COLORMAP, &colormap);
            xcb_flush(c_);
        }
        std::free(attributes);
        std::free(geometry);
    }
    // Its native window goes right after.
    void release(QWindow* window) {
        const auto it = own_.find(window);
        if (it == own_.end())
            return;
        xcb_free_colormap(c_, it->second);
        xcb_flush(c_);
        own_.erase(it);
    }
    const xcb_screen_t* screenWithRoot(xcb_window_t root) const {
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c_)); it.rem; xcb_screen_next(&it))
            if (it.data->root == root)
                return it.data;
        return nullptr;
    }

    xcb_connection_t* c_;
    std::map<QWindow*, xcb_colormap_t> own_;
};

} // namespace

void useScreenColormaps(QGuiApplication& app) {
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr)
        new ScreenColormaps(app, c);
}

} // namespace tandro::ui::qt
