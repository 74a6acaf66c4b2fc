#include "ui/qt/windows/floating_panels.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QGuiApplication>
#include <QVariant>

#include "ui/qt/desktop/x11_atom.hpp"
#include "ui/qt/keyboard/keyboard_return.hpp"

namespace tandro::ui::qt {

namespace {
// On a panel's window: typed a normal window while another comes over it, and the types it had before.
constexpr const char* kTypedNormal = "tandroTypedNormal";
constexpr const char* kOwnTypes = "tandroOwnTypes";
} // namespace

std::vector<QWidget*> FloatingPanels::shown() const {
    std::vector<QWidget*> out;
    for (const SceneRuntime::Window* w : scenes_.windows())
        if (QWidget* window = windowOf_(w->id))
            out.push_back(window);
    return out;
}

bool FloatingPanels::opensAtLaunch(const std::string& id) const {
    const auto& scenes = scenes_.app().windows;
    return std::any_of(scenes.begin(), scenes.end(),
                       [&](const WindowScene& s) { return s.id == id && s.opensAtLaunch; });
}

void FloatingPanels::belongToPanel(const SceneRuntime::Window& w, QWidget& window) {
    // A window the person opens or brings forward from a floating panel (the settings from its keys or its
    // palette) belongs to it, until it is opened from elsewhere; the program's own windows, which open at
    // launch, never do, as the panel floats over them.
    std::erase_if(fromPanel_, [&window](const QPointer<QWidget>& p) { return p.isNull() || p == &window; });
    // A dialog of the panel (its file dialog) stands for it.
    QWindow* focus = QGuiApplication::focusWindow();
    if (!focus || opensAtLaunch(w.id))
        return;
    for (int depth = 0; shownOver(*focus) && depth < 32; ++depth)
        focus = shownOver(*focus);
    for (QWidget* panel : shown())
        if (panel != &window && (panel->windowFlags() & Qt::WindowStaysOnTopHint) &&
            panel->windowHandle() == focus) {
            fromPanel_.emplace_back(&window);
            return;
        }
}

void FloatingPanels::floatPanels(QWindow* focus) {
    // A question, a sheet or a window opened from a floating panel comes over the panel while it has the
    // keyboard; any other window of the program (the main window) leaves the panel floating over it.
    // Menus and the program going to the background change nothing.
    if (!focus || focus->type() == Qt::Popup || focus->type() == Qt::ToolTip)
        return;
    const bool dialog = focus->type() == Qt::Dialog || focus->type() == Qt::Sheet;
    QWindow* root = rootOf(*focus);
    bool over = dialog && root == focus;
    for (const auto& w : fromPanel_)
        over = over || (w && w->windowHandle() == root);
    const std::vector<QWidget*> windows = shown();
    for (QWidget* panel : windows)
        if (panel->windowHandle() == root && root != focus)
            over = over || (panel->windowFlags() & Qt::WindowStaysOnTopHint);
    bool floated = false;
    for (QWidget* panel : windows) {
        if (!(panel->windowFlags() & Qt::WindowStaysOnTopHint) || !panel->windowHandle())
            continue;
        QWindow* handle = panel->windowHandle();
        const bool floating = !over || focus == handle;
        if (handle->flags().testFlag(Qt::WindowStaysOnTopHint) != floating)
            handle->setFlag(Qt::WindowStaysOnTopHint, floating);
        typeAsFloating(*handle, floating && !liftedShows());
        if (!floating)
            focus->raise();
        floated = floated || (floating && handle->isVisible());
    }
    if (dialog && !over && floated && root != focus) {
        lift(*focus);
    } else if (!floated) {
        panelHidden();
    } else if (focus->type() != Qt::Tool) {
        // The window under a sheet kept over the panels has the keyboard (the window manager gave it, or it
        // was brought forward): the sheet, which holds that window, shows over the panels again.
        for (const QPointer<QWindow>& w : lifted_)
            if (w && w != focus && w->isVisible() && rootOf(*w) == root)
                w->raise();
    } else {
        // A floating panel has the keyboard (brought forward as the program starts on it): a sheet or
        // question of a window beneath, which blocks that window, comes or stays over the panel.
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->isVisible() && underPanels(*w))
                lift(*w);
    }
}

void FloatingPanels::typeAsFloating(QWindow& panel, bool floating) {
    // On X11 a window manager keeps a utility window (Qt's tool window) that is transient for none of the
    // program's windows, or for all of them, above every one of them (mutter does): while a window it lets
    // come over it is in front, the panel is typed a normal window, and its own type comes back as it floats
    // again.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || panel.property(kTypedNormal).toBool() == !floating)
        return;
    const auto id = static_cast<xcb_window_t>(panel.winId());
    const xcb_atom_t type = x11Atom(c, "_NET_WM_WINDOW_TYPE");
    std::vector<xcb_atom_t> types;
    if (floating) {
        for (const QVariant& t : panel.property(kOwnTypes).toList())
            types.push_back(t.toUInt());
    } else {
        auto* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, type, XCB_ATOM_ATOM, 0, 16), nullptr);
        if (reply && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            QVariantList own;
            for (int k = 0; k < xcb_get_property_value_length(reply) / 4; ++k)
                own.push_back(QVariant::fromValue(atoms[k]));
            panel.setProperty(kOwnTypes, own);
        }
        std::free(reply);
        types.push_back(x11Atom(c, "_NET_WM_WINDOW_TYPE_NORMAL"));
    }
    panel.setProperty(kTypedNormal, !floating);
    if (types.empty())
        xcb_delete_property(c, id, type);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(types.size()), types.data());
    xcb_flush(c);
}

QWindow* FloatingPanels::rootOf(QWindow& window) {
    QWindow* root = &window;
    for (int depth = 0; root->transientParent() && depth < 32; ++depth)
        root = root->transientParent();
    return root;
}

bool FloatingPanels::underPanels(const QWindow& dialog) const {
    // A sheet or question of a window that is not a panel, while a panel shows.
    if (dialog.type() != Qt::Dialog && dialog.type() != Qt::Sheet)
        return false;
    const QWindow* root = rootOf(const_cast<QWindow&>(dialog));
    if (root == &dialog)
        return false;
    bool panelShows = false;
    for (QWidget* panel : shown()) {
        if (!(panel->windowFlags() & Qt::WindowStaysOnTopHint) || !panel->windowHandle())
            continue;
        if (panel->windowHandle() == root)
            return false;
        panelShows = panelShows || panel->isVisible();
    }
    return panelShows;
}

void FloatingPanels::dialogShown(QWindow& dialog) {
    // Whether or not the window manager gives it the keyboard (it may not, for a sheet of a window behind the
    // panel), a sheet of a window under a floating panel shows over the panel.
    if (underPanels(dialog))
        lift(dialog);
}

void FloatingPanels::lift(QWindow& dialog) {
    // The window manager keeps a dialog in its window's layer and raises the window with it, so the dialog
    // floats itself.
    std::erase_if(lifted_, [](const QPointer<QWindow>& w) { return w.isNull(); });
    if (!dialog.flags().testFlag(Qt::WindowStaysOnTopHint)) {
        dialog.setFlag(Qt::WindowStaysOnTopHint, true);
        lifted_.emplace_back(&dialog);
    }
    // A floating panel lets it come over: no window manager keeps the panel above it by its type.
    for (QWidget* panel : shown())
        if ((panel->windowFlags() & Qt::WindowStaysOnTopHint) && panel->windowHandle())
            typeAsFloating(*panel->windowHandle(), false);
    dialog.raise();
}

bool FloatingPanels::liftedShows() const {
    return std::any_of(lifted_.begin(), lifted_.end(), [](const QPointer<QWindow>& w) {
        return w && w->isVisible() && w->flags().testFlag(Qt::WindowStaysOnTopHint);
    });
}

void FloatingPanels::panelHidden() {
    for (QWidget* panel : shown())
        if ((panel->windowFlags() & Qt::WindowStaysOnTopHint) && panel->isVisible())
            return;
    // Above every other program no longer, once nothing floats to come over.
    for (QWidget* panel : shown())
        if (panel->windowHandle())
            typeAsFloating(*panel->windowHandle(), true);
    for (const QPointer<QWindow>& w : lifted_)
        if (w && w->flags().testFlag(Qt::WindowStaysOnTopHint))
            w->setFlag(Qt::WindowStaysOnTopHint, false);
    lifted_.clear();
}

void FloatingPanels::placeOver(QWidget& panel, const QWidget* going) {
    // A compositor keeps a window that belongs to another above that one: a panel shown belongs to the
    // program's main window (one that opens at launch), else to the front window shown; never to one that
    // is going, so that closing the window it was opened over leaves the panel.
    QWindow* parent = nullptr;
    QWindow* front = nullptr;
    for (const SceneRuntime::Window* w : scenes_.windows()) {
        QWidget* other = w->panel || !w->visible ? nullptr : windowOf_(w->id);
        if (!other || other == going || !other->isVisible() || !other->windowHandle())
            continue;
        if (!front)
            front = other->windowHandle();
        if (opensAtLaunch(w->id)) {
            parent = other->windowHandle();
            break;
        }
    }
    if (!parent)
        parent = front;
    panel.winId();
    QWindow* handle = panel.windowHandle();
    if (!handle || handle->transientParent() == parent)
        return;
    // A shown window takes another parent only when it is shown again.
    const bool shown = panel.isVisible();
    if (shown)
        panel.hide();
    handle->setTransientParent(parent);
    if (shown)
        panel.show();
}

void FloatingPanels::releasePanels(QWidget& going) {
    QWindow* handle = going.windowHandle();
    if (!handle)
        return;
    for (const SceneRuntime::Window* w : scenes_.windows()) {
        QWidget* panel = w->panel ? windowOf_(w->id) : nullptr;
        if (panel && panel != &going && panel->windowHandle() &&
            panel->windowHandle()->transientParent() == handle)
            placeOver(*panel, &going);
    }
}

} // namespace tandro::ui::qt
