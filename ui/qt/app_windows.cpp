#include "ui/qt/app_windows.hpp"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWindow>

#include "ui/qt/accessibility.hpp"
#include "ui/qt/color_resolver.hpp"
#include "ui/qt/command_keys.hpp"
#include "ui/qt/first_paint.hpp"
#include "ui/qt/menus.hpp"
#include "ui/qt/quit.hpp"
#include "ui/qt/shortcuts.hpp"
#include "ui/qt/styling.hpp"
#include "ui/qt/view_host.hpp"

namespace tandro::ui::qt {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// The free area of the screen a window is on (before it is shown, the one it opens on).
QRect freeArea(const QWidget& w) {
    const QScreen* s = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

// What the window manager's frame takes around a window: as it is once the window has been shown, else the
// style's title bar.
QMargins frameOf(const QWidget& w) {
    if (w.isVisible() && w.windowHandle())
        if (const QMargins m = w.windowHandle()->frameMargins(); !m.isNull())
            return m;
    if (w.windowFlags() & Qt::FramelessWindowHint)
        return {};
    return {0, w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w), 0, 0};
}

// The largest a window can be on its screen, its frame included.
QSize roomFor(const QWidget& w) {
    const QRect area = freeArea(w);
    if (!area.isValid())
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QMargins m = frameOf(w);
    return area.size().shrunkBy(m).expandedTo({1, 1});
}

// Keeps a window, frame and all, inside its screen's free area.
void keepOnScreen(QWidget& w) {
    const QRect area = freeArea(w);
    if (!area.isValid())
        return;
    const QMargins m = frameOf(w);
    const QRect frame = w.geometry().marginsAdded(m);
    const int x = std::clamp(frame.x(), area.x(), std::max(area.x(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), area.y(), std::max(area.y(), area.bottom() + 1 - frame.height()));
    if (x != frame.x() || y != frame.y())
        w.move(x, y);
}

// A window opens in the middle of its screen's free area, and never larger than that area.
void centre(QWidget& w, QSize size) {
    const QSize room = roomFor(w);
    w.resize(size.boundedTo(room));
    const QRect area = freeArea(w);
    if (!area.isValid())
        return;
    const QMargins m = frameOf(w);
    const QSize frame = w.size().grownBy(m);
    w.move(area.x() + std::max(0, (area.width() - frame.width()) / 2),
           area.y() + std::max(0, (area.height() - frame.height()) / 2));
}

// Once a window shows with the window manager's frame around it, the frame as it is (not as it was guessed)
// fits the screen's free area, with the window's minimum. Each showing, once.
class FitOnScreen final : public QObject {
public:
    explicit FitOnScreen(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        // As soon as the window is on the screen, and again when the window manager has framed it (it moves
        // then, in a window system that frames windows after they are shown).
        if (event->type() == QEvent::Show) {
            armed_ = true;
            QMetaObject::invokeMethod(
                this, [this] { fit(); }, Qt::QueuedConnection);
        } else if (armed_ && event->type() == QEvent::Move && window_.isVisible()) {
            armed_ = false;
            fit();
        }
        return false;
    }

private:
    void fit() {
        if (!window_.isVisible())
            return;
        const QSize room = roomFor(window_);
        if (window_.minimumWidth() > room.width() || window_.minimumHeight() > room.height())
            window_.setMinimumSize(window_.minimumSize().boundedTo(room));
        if (window_.width() > room.width() || window_.height() > room.height())
            window_.resize(window_.size().boundedTo(room));
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            keepOnScreen(window_);
    }

    QWidget& window_;
    bool armed_ = false;
};

// A window's content, which scrolls where the window is smaller than the content needs: on a screen too
// small for it. Where there is room it asks for what the content asks for, and fills the window.
class ContentScroll final : public QScrollArea {
public:
    explicit ContentScroll(QWidget* content) {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
        const bool fills = content->autoFillBackground();
        setWidget(content);
        content->setAutoFillBackground(fills);
        content->installEventFilter(this);
    }

    [[nodiscard]] QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QSize(); }
    [[nodiscard]] QSize minimumSizeHint() const override {
        if (!widget())
            return QScrollArea::minimumSizeHint();
        return needs().boundedTo(room()).expandedTo(QScrollArea::minimumSizeHint());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The content needs another size: the window's minimum follows.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent* event) override {
        // Only a screen too narrow for the content scrolls it sideways.
        if (widget())
            setHorizontalScrollBarPolicy(needs().width() > room().width() ? Qt::ScrollBarAsNeeded
                                                                          : Qt::ScrollBarAlwaysOff);
        QScrollArea::resizeEvent(event);
    }

private:
    // What the screen has room for beside the rest of the window (its menu bar).
    [[nodiscard]] QSize room() const {
        const QWidget* win = window();
        QSize beside;
        if (const auto* main = qobject_cast<const QMainWindow*>(win);
            main && main->menuWidget() && !main->menuWidget()->isHidden())
            beside.setHeight(main->menuWidget()->sizeHint().height());
        return (roomFor(*win) - beside).expandedTo({1, 1});
    }
    // The content's least size; content that scrolls up and down keeps its width beside the scroll bar.
    [[nodiscard]] QSize needs() const {
        QSize content = widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
        if (content.height() > room().height())
            content.rwidth() += verticalScrollBar()->sizeHint().width();
        return content;
    }
};

QSize sizeOf(Size s) {
    return {static_cast<int>(s.width), static_cast<int>(s.height)};
}

// A Wayland compositor puts every window together with its alpha channel, and places top-level windows
// itself. On X11 a window's clear pixels show black where no compositing manager runs, so there a clear
// panel stays opaque, and the program places its windows.
bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The headless platform of the tests: no window stacking, no tray.
bool offscreen() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// A window the program resizes keeps its top-left corner (as Qt does) where that keeps it on its screen, and
// is never larger than the screen's free area. Where the display server places windows and does not say
// where (Wayland), a shown window that grows is placed by it again, whole on its screen.
void resizeOnScreen(QWidget& w, QSize size) {
    const QSize before = w.size();
    w.resize(size.boundedTo(roomFor(w)));
    if (!w.isVisible())
        return;
    if (!onWayland()) {
        keepOnScreen(w);
        return;
    }
    if (w.width() > before.width() || w.height() > before.height()) {
        w.hide();
        w.show();
    }
}

// The bar's menus.
const QString kBarMenu = QStringLiteral("tandroMenu");
// On a window that is none of the scenes': the commands' keys it took last (a count of the rebuilds).
constexpr const char* kKeysServed = "tandroKeysServed";
// On a window: the program follows its hiding, to give the keyboard back.
constexpr const char* kFollowed = "tandroFollowed";

// A window of a window scene. Closing it ends its content.
class SceneWindow : public QMainWindow {
public:
    SceneWindow(SceneRuntime& scenes, std::string id) : scenes_(scenes), id_(std::move(id)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        scenes_.close(id_);
    }

private:
    SceneRuntime& scenes_;
    std::string id_;
};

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
    // A panel without a frame moves by dragging its background (presses no view took).
    void mousePressEvent(QMouseEvent* event) override {
        if ((windowFlags() & Qt::FramelessWindowHint) && event->button() == Qt::LeftButton &&
            windowHandle()) {
            windowHandle()->startSystemMove();
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        scenes_.noteSize(id_, Size{static_cast<double>(event->size().width()),
                                   static_cast<double>(event->size().height())});
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            scenes_.hide(id_);
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    SceneRuntime& scenes_;
    std::string id_;
};

} // namespace

AppWindows::AppWindows(SceneRuntime& scenes, AppearanceMonitor& appearance, Options options)
    : scenes_(scenes), appearance_(appearance), options_(std::move(options)), symbols_(options_.logger) {
    // Qt's raster engine fills large areas on the global thread pool: let its threads go soon after a
    // paint instead of keeping a dozen idle for half a minute.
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
    QObject::connect(&appearance_, &AppearanceMonitor::schemeChanged, this, [this](ColorScheme scheme) {
        applyPalette();
        for (auto& [id, s] : shown_)
            if (s.host)
                s.host->setColorScheme(scheme);
        refresh();
    });
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        floatPanels(focus);
        noteFocus(focus);
        // A window with nothing in it that takes the keyboard takes the keys all the same.
        if (focus)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->windowHandle() == focus)
                    keysFor(w);
    });
    QObject::connect(qApp, &QApplication::focusChanged, this,
                     [this](QWidget*, QWidget* now) { keysFor(now); });
    // The first picture waits for the desktop's appearance (a moment at most).
    QObject::connect(&appearance_, &AppearanceMonitor::settled, this, [this] { sync(); });
    scenes_.onChange([this] { sync(); });
    scenes_.onClosing([this](const std::string& id) { retire(id); });
    sync();
}

AppWindows::~AppWindows() {
    scenes_.onChange({});
    scenes_.onClosing({});
    for (auto& [id, s] : shown_) {
        delete s.host.data();
        delete s.window.data();
    }
}

void AppWindows::retire(const std::string& id) {
    auto it = shown_.find(id);
    if (it == shown_.end())
        return;
    const Shown gone = it->second;
    shown_.erase(it);
    QWidget* window = gone.window.data();
    if (window) {
        releasePanels(*window);
        window->hide();
    }
    // What draws the tree (its views, sheets, popovers and questions) goes now, as the tree goes next. The
    // empty window goes later: its own close may be what is running.
    delete gone.host.data();
    if (window)
        window->deleteLater();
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
        fillCommands(*panel);
        window = panel;
    } else {
        auto* main = new SceneWindow(scenes_, w.id);
        main->setCentralWidget(new ContentScroll(host));
        fillMenuBar(*main);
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
    if (w.minSize.width > 0 || w.minSize.height > 0)
        window->setMinimumSize(sizeOf(w.minSize).boundedTo(roomFor(*window)));
    QSize size = sizeOf(w.size);
    if (size.isEmpty())
        size = window->sizeHint();
    centre(*window, size.expandedTo(window->minimumSize()));
    new FitOnScreen(*window);
    shown_[w.id] = Shown{window, host};
    return window;
}

void AppWindows::sync() {
    if (syncing_)
        return;
    syncing_ = true;
    const auto open = scenes_.windows(); // front first
    bool bringing = false;               // the front window was asked for
    for (SceneRuntime::Window* w : open) {
        auto it = shown_.find(w->id);
        QWidget* window = it == shown_.end() ? create(*w) : it->second.window.data();
        if (!window)
            continue;
        if (w->resized) {
            w->resized = false;
            resizeOnScreen(*window, sizeOf(w->size).expandedTo(window->minimumSize()));
        }
        if (w->activated) {
            w->activated = false;
            bringing = bringing || w == open.front();
            if (window->isMinimized())
                window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            if (!w->panel && !onWayland() && window->isVisible())
                belongToPanel(*w, *window);
        }
        if (w->visible && !window->isVisible() && appearance_.isSettled()) {
            if (w->recentre) {
                w->recentre = false;
                centre(*window, sizeOf(w->size).expandedTo(window->minimumSize()));
            }
            if (w->panel && onWayland())
                placeOver(*window, nullptr);
            else if (!w->panel && !onWayland())
                belongToPanel(*w, *window);
            window->show();
        } else if (!w->visible && window->isVisible()) {
            releasePanels(*window);
            window->hide();
        }
    }
    if (!offscreen() && !open.empty() && open.front()->visible)
        if (QWidget* front = window(open.front()->id)) {
            // A floating panel with the keyboard gets it back once what the program brings forward over it
            // (a tray's item) is done with.
            QWindow* focus = QGuiApplication::focusWindow();
            if (bringing && focus && front->windowHandle() && focus != front->windowHandle())
                for (const auto& [id, s] : shown_)
                    if (QWidget* panel = s.window.data(); panel && panel->windowHandle() == focus &&
                                                          (panel->windowFlags() & Qt::WindowStaysOnTopHint)) {
                        brought_ = front->windowHandle();
                        broughtFrom_ = focus;
                    }
            front->raise();
            front->activateWindow();
        }
    syncing_ = false;
}

bool AppWindows::opensAtLaunch(const std::string& id) const {
    const auto& scenes = scenes_.app().windows;
    return std::any_of(scenes.begin(), scenes.end(),
                       [&](const WindowScene& s) { return s.id == id && s.opensAtLaunch; });
}

void AppWindows::belongToPanel(const SceneRuntime::Window& w, QWidget& window) {
    // A window the person opens or brings forward from a floating panel (the settings from its keys or its
    // palette) belongs to it, until it is opened from elsewhere; the program's own windows, which open at
    // launch, never do, as the panel floats over them.
    std::erase_if(fromPanel_, [&window](const QPointer<QWidget>& p) { return p.isNull() || p == &window; });
    QWindow* focus = QGuiApplication::focusWindow();
    if (!focus || opensAtLaunch(w.id))
        return;
    for (auto& [id, s] : shown_)
        if (QWidget* panel = s.window.data(); panel && panel != &window &&
                                              (panel->windowFlags() & Qt::WindowStaysOnTopHint) &&
                                              panel->windowHandle() == focus) {
            fromPanel_.emplace_back(&window);
            return;
        }
}

void AppWindows::floatPanels(QWindow* focus) {
    // A question, a sheet or a window opened from a floating panel comes over the panel while it has the
    // keyboard; any other window of the program (the main window) leaves the panel floating over it.
    // Menus and the program going to the background change nothing.
    if (!focus || focus->type() == Qt::Popup || focus->type() == Qt::ToolTip)
        return;
    const bool dialog = focus->type() == Qt::Dialog || focus->type() == Qt::Sheet;
    QWindow* root = focus;
    while (root->transientParent())
        root = root->transientParent();
    bool over = dialog && root == focus;
    for (const auto& w : fromPanel_)
        over = over || (w && w->windowHandle() == root);
    for (auto& [id, s] : shown_)
        if (QWidget* panel = s.window.data(); panel && panel->windowHandle() == root && root != focus)
            over = over || (panel->windowFlags() & Qt::WindowStaysOnTopHint);
    bool floated = false;
    for (auto& [id, s] : shown_) {
        QWidget* panel = s.window.data();
        if (!panel || !(panel->windowFlags() & Qt::WindowStaysOnTopHint) || !panel->windowHandle())
            continue;
        QWindow* handle = panel->windowHandle();
        const bool floating = !over || focus == handle;
        if (handle->flags().testFlag(Qt::WindowStaysOnTopHint) != floating)
            handle->setFlag(Qt::WindowStaysOnTopHint, floating);
        if (!floating)
            focus->raise();
        floated = floated || (floating && handle->isVisible());
    }
    // A sheet or question of a window the panel floats over comes over the panel alone: the window manager
    // keeps a dialog in its window's layer and raises the window with it, so the dialog floats itself.
    if (dialog && !over && floated && root != focus) {
        if (!focus->flags().testFlag(Qt::WindowStaysOnTopHint))
            focus->setFlag(Qt::WindowStaysOnTopHint, true);
        focus->raise();
    }
}

void AppWindows::noteFocus(QWindow* focus) {
    // Menus, tooltips and the program going to the background change nothing.
    if (!focus || focus->type() == Qt::Popup || focus->type() == Qt::ToolTip)
        return;
    std::erase_if(focusOrder_, [focus](const QPointer<QWindow>& w) { return !w || w == focus; });
    focusOrder_.emplace_back(focus);
    if (brought_ && focus != brought_ && focus->transientParent() != brought_)
        brought_ = nullptr;
    if (focus->property(kFollowed).toBool())
        return;
    focus->setProperty(kFollowed, true);
    QObject::connect(focus, &QWindow::visibleChanged, this,
                     [this, going = QPointer<QWindow>(focus)](bool shown) {
                         if (!shown && going)
                             giveKeyboardBack(*going);
                     });
}

void AppWindows::giveKeyboardBack(QWindow& going) {
    // A window that closes with the keyboard gives it back to the window it came from (the one that had it
    // before), not to whichever the window manager picks: the main window after a dialog of the Ask panel.
    const bool had = !focusOrder_.empty() && focusOrder_.back() == &going;
    std::erase_if(focusOrder_, [&going](const QPointer<QWindow>& w) { return !w || w == &going; });
    if (!had || quitting())
        return;
    // A sheet of a window the program brought forward for it (a tray's item) gives the keyboard back to the
    // window that had it before.
    QPointer<QWindow> from;
    if (brought_ && going.transientParent() == brought_ && broughtFrom_ && broughtFrom_->isVisible())
        from = broughtFrom_;
    brought_ = nullptr;
    for (auto it = focusOrder_.rbegin(); it != focusOrder_.rend(); ++it)
        if ((*it)->isVisible() && (*it)->transientParent() != &going) {
            // Once the closing window has let go of the window it held (a window-modal dialog its parent),
            // unless it only went to be shown again.
            QMetaObject::invokeMethod(
                this,
                [back = from ? from : QPointer<QWindow>(*it), gone = QPointer<QWindow>(&going)] {
                    if (back && back->isVisible() && !(gone && gone->isVisible()) && !quitting())
                        back->requestActivate();
                },
                Qt::QueuedConnection);
            return;
        }
}

void AppWindows::placeOver(QWidget& panel, const QWidget* going) {
    // A compositor keeps a window that belongs to another above that one: a panel shown belongs to the
    // program's main window (one that opens at launch), else to the front window shown; never to one that
    // is going, so that closing the window it was opened over leaves the panel.
    QWindow* parent = nullptr;
    QWindow* front = nullptr;
    for (const SceneRuntime::Window* w : scenes_.windows()) {
        QWidget* other = w->panel || !w->visible ? nullptr : window(w->id);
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

void AppWindows::releasePanels(QWidget& going) {
    QWindow* handle = going.windowHandle();
    if (!handle)
        return;
    for (auto& [id, s] : shown_) {
        const SceneRuntime::Window* w = scenes_.window(id);
        QWidget* panel = s.window.data();
        if (w && w->panel && panel && panel != &going && panel->windowHandle() &&
            panel->windowHandle()->transientParent() == handle)
            placeOver(*panel, &going);
    }
}

void AppWindows::fillMenuBar(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();
    // clear() keeps the menus themselves (children of the bar), so each rebuild would leave a set behind.
    // They go later, as a command of theirs may be what asked for the rebuild; their keys go at once.
    for (QMenu* old : bar->findChildren<QMenu*>(kBarMenu, Qt::FindDirectChildrenOnly)) {
        if (auto* keys = old->findChild<QObject*>(kCommandKeys, Qt::FindDirectChildrenOnly))
            forgetKeys(window, *keys);
        old->setObjectName({});
        old->deleteLater();
    }
    bar->clear();
    for (const MenuItem& top : scenes_.commands()) {
        if (top.type != MenuItem::Type::submenu)
            continue;
        QMenu* menu = bar->addMenu(menuTitle(top.title));
        menu->setObjectName(kBarMenu);
        // A start builds only the titles: the window takes the menu's keys until the menu first opens.
        auto* keys = new QObject(menu);
        keys->setObjectName(kCommandKeys);
        addCommandKeys(window, *keys, top.items);
        // Built each time it opens, so it shows the commands as they are now; its actions take the keys.
        const std::string title = top.title;
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, &window, menu, title] {
            if (auto* keys = menu->findChild<QObject*>(kCommandKeys, Qt::FindDirectChildrenOnly)) {
                forgetKeys(window, *keys);
                delete keys;
            }
            // Submenus are the menu's children, which clear() keeps.
            qDeleteAll(menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
            menu->clear();
            ColorResolver c(options_.logger, options_.colors);
            c.setScheme(appearance_.scheme());
            for (const MenuItem& t : scenes_.commands())
                if (t.type == MenuItem::Type::submenu && t.title == title)
                    fillMenu(*menu, t.items, symbols_, c);
        });
    }
    bar->setVisible(!bar->actions().isEmpty());
}

void AppWindows::applyPalette() {
    // Menu bars, pop-up menus and the desktop's dialogs take the application's palette: the app's scheme.
    ColorResolver colors(options_.logger, options_.colors);
    colors.setScheme(appearance_.scheme());
    appearance_.applyOwnPalette(widgetPalette(colors));
}

void AppWindows::fillCommands(QWidget& panel) {
    // A window without a menu bar takes the commands' keys all the same.
    giveCommandKeys(panel, scenes_.commands());
}

void AppWindows::keysFor(QWidget* focus) {
    // Any other window that takes the keyboard (a sheet, a question, a file dialog, a popover) takes the
    // commands' keys as it does; a menu has its own.
    QWidget* window = focus ? focus->window() : nullptr;
    if (!window || qobject_cast<QMenu*>(window) || window->property(kKeysServed).toULongLong() == keysServed_)
        return;
    for (const auto& [id, s] : shown_)
        if (s.window == window)
            return;
    window->setProperty(kKeysServed, QVariant::fromValue<qulonglong>(keysServed_));
    giveCommandKeys(*window, scenes_.commands());
}

void AppWindows::refresh() {
    if (tray_) {
        const int count = options_.trayCount ? options_.trayCount() : 0;
        tray_->setIcon(QIcon(trayPixmap(count)));
        tray_->setToolTip(options_.trayTooltip ? text(options_.trayTooltip()) : text(scenes_.app().name));
    }
    for (auto& [id, s] : shown_) {
        if (auto* main = qobject_cast<QMainWindow*>(s.window.data()))
            fillMenuBar(*main);
        else if (s.window)
            fillCommands(*s.window);
    }
    // The other windows take the commands as they are now the next time they have the keyboard; the one
    // that has it, now.
    ++keysServed_;
    keysFor(QApplication::activeWindow());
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
                             if (const auto& tray = scenes_.app().tray; tray && tray->activate)
                                 tray->activate();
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

QWidget* AppWindows::window(const std::string& id) const {
    auto it = shown_.find(id);
    return it == shown_.end() ? nullptr : it->second.window.data();
}

ViewHost* AppWindows::host(const std::string& id) const {
    auto it = shown_.find(id);
    return it == shown_.end() ? nullptr : it->second.host;
}

} // namespace tandro::ui::qt
