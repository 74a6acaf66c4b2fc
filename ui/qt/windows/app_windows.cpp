#include "ui/qt/windows/app_windows.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScreen>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWindow>

#include <xcb/xcb.h>

#include "ui/qt/accessibility/accessibility.hpp"
#include "ui/qt/desktop/first_paint.hpp"
#include "ui/qt/desktop/quit.hpp"
#include "ui/qt/desktop/window_fit.hpp"
#include "ui/qt/keyboard/menus.hpp"
#include "ui/qt/keyboard/shortcuts.hpp"
#include "ui/qt/look/color_resolver.hpp"
#include "ui/qt/node/styling.hpp"
#include "ui/qt/windows/popup_grab.hpp"
#include "ui/qt/windows/view_host.hpp"

namespace tandro::ui::qt {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

QSize sizeOf(Size s) {
    return {static_cast<int>(s.width), static_cast<int>(s.height)};
}

// A scene's sizes are its content's: a window with a menu bar is that much taller.
QSize withBars(const QWidget& window, QSize content) {
    if (content.isEmpty())
        return {};
    if (const auto* main = qobject_cast<const QMainWindow*>(&window);
        main && main->menuWidget() && !main->menuWidget()->isHidden())
        content.rheight() += main->menuWidget()->sizeHint().height();
    return content;
}

// The headless platform of the tests: no window stacking, no tray.
bool offscreen() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// A window of a window scene. Closing it ends its content.
class SceneWindow : public QMainWindow {
public:
    SceneWindow(SceneRuntime& scenes, std::string id) : scenes_(scenes), id_(std::move(id)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        scenes_.close(id_);
    }
    // A window other than the main one closes from the keyboard too (its title bar may be out of reach).
    void keyPressEvent(QKeyEvent* event) override {
        if (id_ != kMainWindow && closesWindow(*event)) {
            event->accept();
            close();
            return;
        }
        QMainWindow::keyPressEvent(event);
    }

private:
    SceneRuntime& scenes_;
    std::string id_;
};

// Whether the first button is down as the X server has it now (on Wayland, as the program last heard).
bool firstButtonDown() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return QGuiApplication::mouseButtons() & Qt::LeftButton;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
    const bool down = reply && (reply->mask & XCB_BUTTON_MASK_1);
    std::free(reply);
    return down;
}

// A floating panel: a tool window above the others. Closing it (the close button, Escape) only hides it;
// only the end of the program closes it.
class PanelWindow : public QWidget {
public:
    PanelWindow(SceneRuntime& scenes, std::string id, bool floating, bool frameless, bool clear)
        : QWidget(nullptr, Qt::Tool | (floating ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()) |
                               (frameless ? Qt::FramelessWindowHint : Qt::WindowFlags())),
          scenes_(scenes), id_(std::move(id)) {
        // Before the native window is made: its surface takes an alpha channel only then.
        if (clear)
            setAttribute(Qt::WA_TranslucentBackground);
        // A window of the program to a screen reader, as the others are.
        setAccessibleRole(*this, QAccessible::Window);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (quitting()) {
            event->accept();
            return;
        }
        event->ignore();
        scenes_.hide(id_);
    }
    // A panel without a frame moves by dragging its background (presses no view took). The window manager
    // is asked to move it once the pointer moves with the button down, not at the press, and only while the
    // X server still has the button down: a window manager asked after the release (a quick tap, whose
    // release Qt may hand on after a move it made) would hold the panel to the pointer until the next click.
    void mousePressEvent(QMouseEvent* event) override {
        if ((windowFlags() & Qt::FramelessWindowHint) && event->button() == Qt::LeftButton &&
            windowHandle()) {
            pressedAt_ = event->globalPosition().toPoint();
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (pressedAt_ && (event->buttons() & Qt::LeftButton) && windowHandle() &&
            (event->globalPosition().toPoint() - *pressedAt_).manhattanLength() >=
                QApplication::startDragDistance() &&
            firstButtonDown()) {
            pressedAt_.reset();
            windowHandle()->startSystemMove();
            event->accept();
            return;
        }
        QWidget::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            pressedAt_.reset();
        QWidget::mouseReleaseEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        scenes_.noteSize(id_, Size{static_cast<double>(event->size().width()),
                                   static_cast<double>(event->size().height())});
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (closesWindow(*event)) {
            scenes_.hide(id_);
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    SceneRuntime& scenes_;
    std::string id_;
    // Where the left button went down on the background, while it is down and the panel not yet moving.
    std::optional<QPoint> pressedAt_;
};

} // namespace

AppWindows::AppWindows(SceneRuntime& scenes, AppearanceMonitor& appearance, Options options)
    : scenes_(scenes), appearance_(appearance), options_(std::move(options)), symbols_(options_.logger),
      panels_(scenes, [this](const std::string& id) { return window(id); }),
      commands_(scenes, appearance, options_.logger, options_.colors, symbols_) {
    // Qt's raster engine fills large areas on the global thread pool, in bands of 64 lines, while the
    // main thread waits for them. For what a window paints, waking a thread for each band costs more than
    // the fill itself: one thread does them all (a scroll of Home costs about half the processor time it
    // did with a thread per core), and it goes soon after a paint instead of idling for half a minute.
    // Nothing else queues there: the program's own picture work (photos, screen captures) is done on its
    // workers' threads alone, so a paint never waits behind it; neither a second thread nor one per core
    // shortens a scroll's longest gap beside a photo being prepared, and both cost a scroll more.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(2000);
    if (scenes_.app().tray) {
        // The app lives in the tray: closing its last window leaves it running. A desktop without a tray
        // would leave nothing to come back from, so there the last window ends the app.
        // Asking the desktop for its tray goes over the session bus, so the icon comes after the first paint.
        QApplication::setQuitOnLastWindowClosed(false);
        // Its menu, an image for each item, is filled when the icon comes: nothing shows it before.
        trayMenu_ = std::make_unique<QMenu>();
        QObject::connect(trayMenu_.get(), &QMenu::aboutToShow, this, [this] { rebuildTrayMenu(); });
        afterFirstPaint(this, [this] { showTray(); });
    }
    applyPalette();
    closeBoxesByTheWindowKey(*this);
    reopenRefusedPopups();
    QObject::connect(&appearance_, &AppearanceMonitor::schemeChanged, this, [this](ColorScheme scheme) {
        applyPalette();
        for (auto& [id, s] : shown_)
            if (s.host)
                s.host->setColorScheme(scheme);
        refresh();
    });
    // A window's show comes to it before the window manager sees it: a sheet shown then is placed as shown.
    qApp->installEventFilter(this);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        panels_.floatPanels(focus);
        keyboard_.noteFocus(focus);
        // A window with nothing in it that takes the keyboard takes the keys all the same.
        if (QWidget* w = focus ? QWidget::find(focus->winId()) : nullptr; w && w->windowHandle() == focus)
            commands_.keysFor(w, [this](const QWidget& x) { return isScene(x); });
    });
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        commands_.keysFor(now, [this](const QWidget& x) { return isScene(x); });
    });
    // The first picture waits for the desktop's appearance (a moment at most).
    QObject::connect(&appearance_, &AppearanceMonitor::settled, this, [this] { sync(); });
    scenes_.onChange([this] { sync(); });
    scenes_.onClosing([this](const std::string& id) { retire(id); });
    sync();
}

AppWindows::~AppWindows() {
    qApp->removeEventFilter(this);
    scenes_.onChange({});
    scenes_.onClosing({});
    for (auto& [id, s] : shown_) {
        delete s.host.data();
        delete s.window.data();
    }
}

bool AppWindows::eventFilter(QObject* watched, QEvent* event) {
    if (commands_.keyInMenu(watched, event))
        return true;
    if (event->type() == QEvent::Show && watched->isWindowType())
        panels_.dialogShown(*static_cast<QWindow*>(watched));
    return QObject::eventFilter(watched, event);
}

void AppWindows::retire(const std::string& id) {
    auto it = shown_.find(id);
    if (it == shown_.end())
        return;
    const Shown gone = it->second;
    shown_.erase(it);
    QWidget* window = gone.window.data();
    if (window) {
        panels_.releasePanels(*window);
        window->hide();
    }
    // What draws the tree (its views, sheets and popovers) goes now, as the tree goes next. The empty window
    // goes later: its own close, or a box over one of its dialogs, may be what is running.
    delete gone.host.data();
    if (window)
        retireWindow(*window);
}

QWidget* AppWindows::create(SceneRuntime::Window& w) {
    const bool isPanel = w.panel;
    QWidget* window = nullptr;
    auto* host = new ViewHost(*w.tree, options_.logger, nullptr, options_.colors);
    host->setColorScheme(appearance_.scheme());
    if (isPanel) {
        const bool clear = w.clear && onWayland();
        auto* panel = new PanelWindow(scenes_, w.id, w.floating, w.frameless, clear);
        host->setClearBackground(clear);
        auto* box = new QVBoxLayout(panel);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(host);
        commands_.fillCommands(*panel);
        window = panel;
    } else {
        auto* main = new SceneWindow(scenes_, w.id);
        // The content is the window's whole: what of it scrolls is its own to say.
        main->setCentralWidget(host);
        commands_.fillMenuBar(*main);
        window = main;
    }
    window->setWindowTitle(text(w.shownTitle()));
    // The title follows what the window shows (a section's own title).
    const std::string id = w.id;
    QObject::connect(host, &ViewHost::synced, window, [this, id, window] {
        if (SceneRuntime::Window* now = scenes_.window(id))
            if (const QString t = text(now->shownTitle()); window->windowTitle() != t)
                window->setWindowTitle(t);
    });
    // Key-down handlers of the views tell the app's windows apart by this.
    window->setProperty("tandroWindowId", text(w.id));
    const QSize size = sizeOf(w.size);
    openOnScreen(*window, withBars(*window, sizeOf(w.minSize)),
                 size.isEmpty() ? window->sizeHint() : withBars(*window, size));
    shown_[w.id] = Shown{window, host};
    return window;
}

void AppWindows::sync() {
    if (syncing_)
        return;
    syncing_ = true;
    const auto open = scenes_.windows(); // front first
    // The front window comes forward: asked for (opened, shown again, brought), or showing the first time.
    // Nothing else moves the keyboard: a window that grows, or one behind it that closes.
    bool bringing = false;
    // The others that show with a front window that comes forward now come behind it, without the keyboard.
    const auto shownNow = [this](const SceneRuntime::Window& w) {
        const auto it = shown_.find(w.id);
        return it != shown_.end() && it->second.window && it->second.window->isVisible();
    };
    const bool frontComes =
        !open.empty() && open.front()->visible && (open.front()->activated || !shownNow(*open.front()));
    for (SceneRuntime::Window* w : open) {
        auto it = shown_.find(w->id);
        QWidget* window = it == shown_.end() ? create(*w) : it->second.window.data();
        if (!window)
            continue;
        if (w->resized) {
            w->resized = false;
            resizeOnScreen(*window, withBars(*window, sizeOf(w->size)).expandedTo(window->minimumSize()));
        }
        if (w->activated) {
            w->activated = false;
            bringing = bringing || w == open.front();
            if (window->isMinimized())
                window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            if (!w->panel && !onWayland() && window->isVisible())
                panels_.belongToPanel(*w, *window);
        }
        if (w->visible && !window->isVisible() && appearance_.isSettled()) {
            if (w->recentre) {
                w->recentre = false;
                openOnScreen(*window, withBars(*window, sizeOf(w->minSize)),
                             withBars(*window, sizeOf(w->size)));
            }
            if (w->panel && onWayland())
                panels_.placeOver(*window, nullptr);
            else if (!w->panel && !onWayland())
                panels_.belongToPanel(*w, *window);
            // The window manager gives a window that maps the keyboard, unless told it came by itself.
            keyboardOnShow(*window, frontComes && w != open.front());
            window->show();
            bringing = bringing || w == open.front();
        } else if (!w->visible && window->isVisible()) {
            panels_.releasePanels(*window);
            window->hide();
            if (w->panel)
                panels_.panelHidden();
        }
    }
    if (bringing && open.front()->visible)
        if (QWidget* front = window(open.front()->id)) {
            // A floating panel with the keyboard gets it back once what the program brings forward over it
            // (a tray's item) is done with.
            QWindow* focus = QGuiApplication::focusWindow();
            if (focus && front->windowHandle() && focus != front->windowHandle())
                for (const auto& [id, s] : shown_)
                    if (QWidget* panel = s.window.data(); panel && panel->windowHandle() == focus &&
                                                          (panel->windowFlags() & Qt::WindowStaysOnTopHint)) {
                        keyboard_.noteBrought(front->windowHandle(), focus);
                    }
            KeyboardReturn::bringForward(*front);
        }
    syncing_ = false;
}

void AppWindows::applyPalette() {
    // Menu bars, pop-up menus and the desktop's dialogs take the application's palette: the app's scheme.
    ColorResolver colors(options_.logger, options_.colors);
    colors.setScheme(appearance_.scheme());
    appearance_.applyOwnPalette(widgetPalette(colors));
}

void AppWindows::refresh() {
    if (tray_) {
        const int count = options_.trayCount ? options_.trayCount() : 0;
        tray_->setIcon(QIcon(trayPixmap(count)));
        tray_->setToolTip(options_.trayTooltip ? text(options_.trayTooltip()) : text(scenes_.app().name));
    }
    for (auto& [id, s] : shown_) {
        if (auto* main = qobject_cast<QMainWindow*>(s.window.data()))
            commands_.fillMenuBar(*main);
        else if (s.window)
            commands_.fillCommands(*s.window);
    }
    // The other windows take the commands as they are now the next time they have the keyboard; the one
    // that has it, now.
    commands_.renew();
    commands_.keysFor(QApplication::activeWindow(), [this](const QWidget& x) { return isScene(x); });
}

void AppWindows::changeEnvironment(const std::function<void(Environment&)>& change) {
    scenes_.changeEnvironment(change);
    for (auto& [id, s] : shown_)
        if (s.host)
            s.host->flushNow();
}

void AppWindows::showTray() {
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    QApplication::setQuitOnLastWindowClosed(!offscreen() && !available);
    tray_ = std::make_unique<QSystemTrayIcon>();
    rebuildTrayMenu();
    tray_->setContextMenu(trayMenu_.get());
    // A click on the icon (the tray's Activate) does what the item says it does; the menu comes on the
    // other button. A double click is a click first, so it adds nothing.
    QObject::connect(tray_.get(), &QSystemTrayIcon::activated, this,
                     [this](QSystemTrayIcon::ActivationReason r) {
                         if (r == QSystemTrayIcon::Trigger)
                             if (const auto& tray = scenes_.app().tray; tray && tray->activate) {
                                 notePersonAsked();
                                 tray->activate();
                             }
                     });
    refresh();
    if (available)
        tray_->show();
}

void AppWindows::rebuildTrayMenu() {
    if (!trayMenu_)
        return;
    trayMenu_->clear();
    ColorResolver colors(options_.logger, options_.colors);
    colors.setScheme(appearance_.scheme());
    // An item of the tray's menu is the person's ask, from outside the program's windows.
    trayMenu_->setProperty(kMenuOutside, true);
    fillMenu(*trayMenu_, scenes_.trayMenu(), symbols_, colors);
}

QPixmap AppWindows::trayPixmap(int count) const {
    const int side = 22;
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(side, side) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& tray = scenes_.app().tray;
    // The tray sits on the desktop's panel, whose colour follows the desktop's scheme.
    const QColor ink = appearance_.scheme() == ColorScheme::dark ? QColor(255, 255, 255) : QColor(11, 13, 18);
    if (tray && tray->symbol) {
        SymbolImages symbols(options_.logger);
        p.drawPixmap(QPointF(2, 2), symbols.pixmap(*tray->symbol, QSizeF(18, 18), ink, dpr));
    } else if (tray) {
        p.setPen(ink);
        p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, text(tray->title));
    }
    if (count > 0) {
        const QString digits = count > 99 ? QStringLiteral("99+") : QString::number(count);
        QFont f = QApplication::font();
        f.setPixelSize(9);
        f.setBold(true);
        const QFontMetricsF fm(f);
        const double w = std::max(11.0, fm.horizontalAdvance(digits) + 5);
        const QRectF badge(side - w, 0, w, 11);
        QPainterPath path;
        path.addRoundedRect(badge, 5.5, 5.5);
        p.fillPath(path, ColorResolver(options_.logger, options_.colors)
                             .token(role::badge, appearance_.scheme())
                             .value_or(QColor(Qt::red)));
        p.setPen(Qt::white);
        p.setFont(f);
        p.drawText(badge, Qt::AlignCenter, digits);
    }
    return pm;
}

bool AppWindows::isScene(const QWidget& window) const {
    return std::any_of(shown_.begin(), shown_.end(),
                       [&](const auto& s) { return s.second.window == &window; });
}

QWidget* AppWindows::window(const std::string& id) const {
    auto it = shown_.find(id);
    return it == shown_.end() ? nullptr : it->second.window.data();
}

ViewHost* AppWindows::host(const std::string& id) const {
    auto it = shown_.find(id);
    return it == shown_.end() ? nullptr : it->second.host;
}

} // namespace tandro::ui::qt
