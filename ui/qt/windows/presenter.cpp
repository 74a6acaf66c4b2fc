#include "ui/qt/windows/presenter.hpp"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWindow>

#include "ui/qt/accessibility/accessibility.hpp"
#include "ui/qt/desktop/quit.hpp"
#include "ui/qt/desktop/window_fit.hpp"
#include "ui/qt/focus/dialog_return.hpp"
#include "ui/qt/focus/focus_marks.hpp"
#include "ui/qt/keyboard/keyboard_return.hpp"
#include "ui/qt/keyboard/shortcuts.hpp"
#include "ui/qt/look/shape_path.hpp"
#include "ui/qt/node/accessible_facts.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/node/styling.hpp"
#include "ui/qt/windows/file_chooser.hpp"
#include "ui/qt/windows/popup_grab.hpp"
#include "ui/qt/windows/toolbar_strip.hpp"

namespace tandro::ui::qt {

namespace {

// Qt's Wayland platform sends what the program asked of the compositor as its event loop is about to wait,
// after everything else the turn does; a pop-up asks for its grab with the input's serial, which weston
// refuses once a newer input (a quick tap's release) has reached it, so the request goes now.
void sendToTheCompositorNow() {
    if (!onWayland())
        return;
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
        Q_EMIT loop->aboutToBlock();
}

Layer* layerBySerial(Tree& tree, std::uint64_t serial) {
    for (const auto& l : tree.layers())
        if (l->serial == serial)
            return l.get();
    return nullptr;
}

// What a question's or a picker's answers are connected through: a child of its dialog, which goes as the
// presentation does, so that no answer reaches the tree after.
const QString kAnswers = QStringLiteral("tandro-answers");

QObject* answersFor(QWidget& dialog) {
    auto* answers = new QObject(&dialog);
    answers->setObjectName(kAnswers);
    return answers;
}

QObject* answersOf(QWidget& dialog) {
    return dialog.findChild<QObject*>(kAnswers, Qt::FindDirectChildrenOnly);
}

void syncColumn(StackContent& column, ChainLayout& layout, Layer& layer) {
    if (!layer.root)
        return;
    column.syncChildren(layoutChildren(*layer.root), Inherit{}, 0, Qt::AlignHCenter);
    layout.setBody(column.widget(), column.expanding());
}

// Where a popover of `length` starts along one axis: centred on the anchor's span, kept within the room.
int alongSide(int anchorStart, int anchorLength, int length, int roomStart, int roomLength) {
    const int centred = anchorStart + (anchorLength - length) / 2;
    return std::clamp(centred, roomStart, std::max(roomStart, roomStart + roomLength - length));
}

// File type names as the views give them, as file dialog filters.
QStringList filtersFor(const std::vector<std::string>& types) {
    QStringList out;
    for (const auto& t : types) {
        if (t == "public.image" || t == "public.jpeg" || t == "public.png")
            out << QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.heic *.webp *.bmp *.tif *.tiff)");
        else if (t == "public.pdf" || t == "com.adobe.pdf")
            out << QStringLiteral("PDF documents (*.pdf)");
        else if (t == "public.text" || t == "public.plain-text")
            out << QStringLiteral("Text (*.txt *.md *.csv)");
        else if (t == "public.spreadsheet")
            out << QStringLiteral("Spreadsheets (*.csv *.xlsx *.xls *.ods *.numbers)");
        else if (t == "public.presentation")
            out << QStringLiteral("Presentations (*.pptx *.ppt *.odp *.key)");
        else if (t == "public.movie" || t == "public.video")
            out << QStringLiteral("Videos (*.mp4 *.mov *.m4v *.webm)");
    }
    out.removeDuplicates();
    if (out.size() > 1)
        out.prepend(QStringLiteral("Supported files (") + [&] {
            QStringList patterns;
            for (const auto& f : out) {
                const auto open = f.indexOf('('), close = f.indexOf(')');
                patterns << f.mid(open + 1, close - open - 1);
            }
            return patterns.join(' ');
        }() + QStringLiteral(")"));
    out << QStringLiteral("All files (*)");
    return out;
}

// Keeps a presented window over the window it belongs to. The window manager stacks a window above the one
// its transient-for hint names, and Qt writes that hint (the native window of the parent's window) when the
// window is shown. So the window is shown once that window is on screen, not before, and shown again when
// the hint goes stale: when the parent moves into another window (a host presents before it is placed in
// its window) or Qt makes the window's native window anew (it does when the first OpenGL view, such as the
// web view, joins it).
class OverParent : public QObject {
public:
    static QString name() { return QStringLiteral("tandro-over-parent"); }
    // Presents `shown` over `parent`'s window by `show`.
    static void start(QWidget* shown, QWidget* parent, std::function<void()> show) {
        new OverParent(shown, parent, std::move(show));
    }
    // Shows the window no more (it is going away).
    static void stop(QWidget* shown) {
        delete shown->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly);
    }

private:
    OverParent(QWidget* shown, QWidget* parent, std::function<void()> show)
        : QObject(shown), shown_(shown), parent_(parent), show_(std::move(show)) {
        setObjectName(name());
        parent->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (watched == parent_ && type == QEvent::ParentChange)
            follow();
        else if (watched == top_ && (type == QEvent::WinIdChange || type == QEvent::Show))
            follow();
        else if (watched == window_ && window_) {
            if (type == QEvent::PlatformSurface &&
                static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                    QPlatformSurfaceEvent::SurfaceCreated)
                stale();
            else if (type == QEvent::Expose && window_->isExposed() && waiting_)
                // After the window has drawn itself.
                QMetaObject::invokeMethod(this, &OverParent::present, Qt::QueuedConnection);
        }
        return false;
    }

private:
    // Watches the parent's window as it is now.
    void follow() {
        if (!parent_)
            return;
        QWidget* top = parent_->window();
        if (top != top_) {
            if (top_)
                top_->removeEventFilter(this);
            top_ = top;
            top_->installEventFilter(this);
            stale();
        }
        QWindow* window = top_->windowHandle();
        if (window != window_) {
            if (window_)
                window_->removeEventFilter(this);
            window_ = window;
            if (window_)
                window_->installEventFilter(this);
            stale();
        }
    }
    // The window is to be shown (again) once its parent's window is on screen.
    void stale() {
        waiting_ = true;
        if (window_ && window_->isExposed())
            QMetaObject::invokeMethod(this, &OverParent::present, Qt::QueuedConnection);
    }
    void present() {
        if (!waiting_ || !window_ || !window_->isExposed())
            return;
        waiting_ = false;
        if (shown_->isVisible())
            shown_->hide();
        if (QWindow* mine = shown_->windowHandle())
            mine->setTransientParent(window_);
        // A window presented from the one with the keyboard, or from a window under that one (a sheet a
        // person's key or click in a sheet opened), takes it: the window manager gives it only to a window
        // over the one that has it.
        bool fromFocus = false;
        int depth = 0;
        for (QWindow* w = QGuiApplication::focusWindow(); w && !fromFocus && depth < 32;
             w = shownOver(*w), ++depth)
            fromFocus = w == window_.data();
        keyboardOnShow(*shown_);
        show_();
        if (QWindow* mine = shown_->windowHandle(); mine && fromFocus && shown_->isVisible())
            takeKeyboard(*mine);
    }

    QWidget* shown_;
    QPointer<QWidget> parent_;
    QPointer<QWidget> top_;
    QPointer<QWindow> window_;
    std::function<void()> show_;
    bool waiting_ = false;
};

} // namespace

QString picturesFolder() {
    // Qt names ~/Pictures whether or not it is there, and a dialog given a missing folder opens in the
    // program's working folder.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

SheetDialog::SheetDialog(RenderContext& ctx, Layer& layer, QWidget* parent)
    : QDialog(parent), ctx_(ctx), layer_(&layer), serial_(layer.serial), body_(new QWidget(this)),
      layout_(new ChainLayout(body_)), column_(std::make_unique<StackContent>(ctx, Qt::Vertical)),
      toolbar_(new ToolbarStrip(ctx, true, this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(body_, 1);
    // A sheet's confirmation and cancellation sit along its bottom edge.
    outer->addWidget(toolbar_);
    setWindowModality(Qt::WindowModal);
    setModal(true);
    setPalette(widgetPalette(ctx_.colors));
    column_->widget()->setParent(body_);
    layout_->setBody(column_->widget(), {});
    // Content shorter than the sheet starts at its top, where its title is.
    layout_->setPlacement(Alignment::top());
    const auto& opts = layer.record.sheet.get();
    const auto size = [](const std::optional<Size>& s) {
        return s ? QSize(static_cast<int>(s->width), static_cast<int>(s->height)) : QSize();
    };
    sync(layer);
    // Without an ideal size of its own, a sheet is as large as its content asks, once that is built.
    openOnScreen(*this, size(opts.minSize), size(opts.idealSize));
    sized_ = opts.idealSize.has_value();
}

SheetDialog::~SheetDialog() {
    dropContent();
}

void SheetDialog::dropContent() {
    delete toolbar_;
    toolbar_ = nullptr;
    if (column_) {
        delete column_->widget();
        column_.reset();
    }
}

void SheetDialog::sync(Layer& layer) {
    layer_ = &layer;
    setPalette(widgetPalette(ctx_.colors));
    background_ = layer.record.sheet->background;
    syncColumn(*column_, *layout_, layer);
    if (layer.root) {
        toolbar_->sync(ToolbarStrip::collect(*layer.root));
        // The dialog's title bar says what the sheet is ("New message", "Record a payment").
        const QString title = QString::fromStdString(sheetTitle(*layer.root).value_or(std::string()));
        setWindowTitle(title);
        // A screen reader names the window as its title bar does.
        if (accessibleName() != title)
            setAccessibleName(title);
    }
    if (!sized_ && isVisible()) {
        resizeOnScreen(*this, sizeHint().expandedTo(minimumSize()));
        sized_ = true;
    }
    update();
}

void SheetDialog::finish() {
    finished_ = true;
    OverParent::stop(this);
    QDialog::reject();
    layer_ = nullptr;
}

void SheetDialog::drop() {
    // Only the empty dialog waits (its own key may be what runs).
    dropContent();
    deleteLater();
}

void SheetDialog::reject() {
    if (finished_) {
        QDialog::reject();
        return;
    }
    // The tree decides: a sheet that turns interactive dismissal off stays open.
    if (Layer* l = layerBySerial(ctx_.tree, serial_))
        ctx_.tree.dismissInteractively(*l);
}

void SheetDialog::keyPressEvent(QKeyEvent* event) {
    // Escape is the dialog's own; the key that closes a window asks the same.
    if (closesWindow(*event) && event->key() != Qt::Key_Escape) {
        event->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SheetDialog::closeEvent(QCloseEvent* event) {
    if (finished_ || quitting()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    reject();
}

void SheetDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!focusStarted_ && layer_->root) {
        focusStarted_ = true;
        startFocus(*this, layer_->root.get());
    }
}

void SheetDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ctx_.colors.color(background_.value_or(Color(role::background))));
}

QRect popoverGeometry(const QRect& anchor, QSize size, Edge arrowEdge, const QRect& room,
                      Qt::LayoutDirection direction, int gap) {
    const bool vertical = arrowEdge != Edge::leading && arrowEdge != Edge::trailing;
    // Before: above or to the left of the anchor; after: below or to its right.
    bool after = arrowEdge != Edge::top;
    if (!vertical)
        after = (arrowEdge == Edge::trailing) == (direction == Qt::LeftToRight);
    const int anchorStart = vertical ? anchor.top() : anchor.left();
    const int anchorEnd = anchorStart + (vertical ? anchor.height() : anchor.width());
    const int roomStart = vertical ? room.top() : room.left();
    const int roomEnd = roomStart + (vertical ? room.height() : room.width());
    const int spaceBefore = anchorStart - gap - roomStart;
    const int spaceAfter = roomEnd - anchorEnd - gap;
    int length = vertical ? size.height() : size.width();
    const int wanted = after ? spaceAfter : spaceBefore;
    const int other = after ? spaceBefore : spaceAfter;
    if (length > wanted && other > wanted)
        after = !after;
    length = std::min(length, std::max(0, after ? spaceAfter : spaceBefore));
    const int start = after ? anchorEnd + gap : anchorStart - gap - length;
    if (vertical) {
        const int x = alongSide(anchor.left(), anchor.width(), size.width(), room.left(), room.width());
        return {x, start, size.width(), length};
    }
    const int y = alongSide(anchor.top(), anchor.height(), size.height(), room.top(), room.height());
    return {start, y, length, size.height()};
}

PopoverWindow::PopoverWindow(RenderContext& ctx, Layer& layer, QWidget* anchor)
    : QWidget(anchor ? anchor->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint), ctx_(ctx),
      layer_(&layer), serial_(layer.serial), anchor_(anchor), layout_(new ChainLayout(this)),
      column_(std::make_unique<StackContent>(ctx, Qt::Vertical)) {
    setPalette(widgetPalette(ctx_.colors));
    markPopover(*this);
    column_->widget()->setParent(this);
    layout_->setBody(column_->widget(), {});
}

void PopoverWindow::follow(QWidget* anchor) {
    if (anchor && anchor != anchor_ && anchor->window() == parentWidget())
        anchor_ = anchor;
}

PopoverWindow::~PopoverWindow() {
    dropContent();
}

void PopoverWindow::dropContent() {
    if (column_) {
        delete column_->widget();
        column_.reset();
    }
}

void PopoverWindow::sync(Layer& layer) {
    layer_ = &layer;
    setPalette(widgetPalette(ctx_.colors));
    syncColumn(*column_, *layout_, layer);
    layout_->setSteps({ChainStep{ChainStep::Type::padding, EdgeInsets::all(1), {}, false, false, 0, 0}});
    adjustSize();
    if (isVisible())
        place();
    if (layer.root) {
        orderTabChain(*this, layer.root.get());
        // A screen reader names the popover's window by its own title, else by the control that opened it.
        auto name = navigationTitle(*layer.root);
        const QString shown = name      ? QString::fromStdString(*name)
                              : anchor_ ? anchor_->accessibleName()
                                        : QString();
        if (accessibleName() != shown)
            setAccessibleName(shown);
    }
    update();
}

// The arrows move through what takes the keyboard, as Tab does.
void PopoverWindow::keyPressEvent(QKeyEvent* event) {
    if (!(event->modifiers() & ~Qt::KeypadModifier) &&
        (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    }
    QWidget::keyPressEvent(event);
}

void PopoverWindow::place(std::optional<QSize> at) {
    const QSize size = at.value_or(sizeHint().expandedTo(minimumSizeHint()));
    if (!anchor_) {
        resize(size);
        return;
    }
    const QRect a(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    QScreen* screen = QGuiApplication::screenAt(a.center());
    if (!screen)
        screen = anchor_->screen();
    if (!screen) {
        resize(size);
        return;
    }
    setGeometry(popoverGeometry(a, size, layer_->record.popover.arrowEdge, screen->availableGeometry(),
                                anchor_->layoutDirection()));
}

void PopoverWindow::finish() {
    finished_ = true;
    hide();
    layer_ = nullptr;
}

void PopoverWindow::drop() {
    dropContent();
    deleteLater();
}

// Open, a popover holds the keyboard: on its field where it has one, else on its first control, the arrows
// moving on from there.
void PopoverWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (layer_->root && column_ && !column_->widget()->isHidden())
        startFocus(*this, layer_->root.get(), StartWithout::firstControl);
}

// Its window goes to the compositor before its content is shown, which Qt's show would lay out first: the
// grab is asked for as soon as the window is. Opened from a control that opened one before, its window goes
// even before its content is made, at the size that one had.
void PopoverWindow::open() {
    static const char* const kOpenedAt = "tandroPopoverSize";
    const QVariant before = anchor_ ? anchor_->property(kOpenedAt) : QVariant();
    QWidget* content = column_->widget();
    content->hide();
    if (before.isValid()) {
        place(before.toSize());
        show();
        sendToTheCompositorNow();
        sync(*layer_);
    } else {
        sync(*layer_);
        place();
        show();
        sendToTheCompositorNow();
    }
    content->show();
    if (layer_->root)
        startFocus(*this, layer_->root.get(), StartWithout::firstControl);
    if (anchor_)
        anchor_->setProperty(kOpenedAt, size());
}

// Closed, a popover leaves the keyboard where it was opened from when nothing else holds it there.
void PopoverWindow::giveFocusBack() {
    if (!anchor_ || !anchor_->isVisible())
        return;
    const QWidget* held = anchor_->window()->focusWidget();
    if (held && held->isVisible() && !isAncestorOf(held))
        return;
    const auto takes = [](const QWidget* w) {
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    };
    QWidget* target = takes(anchor_) ? anchor_.data() : nullptr;
    for (QWidget* w : anchor_->findChildren<QWidget*>())
        if (!target && takes(w))
            target = w;
    if (target)
        target->setFocus(Qt::PopupFocusReason);
}

void PopoverWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Shown again at once without a grab, the compositor having refused it, it is still open to its tree.
    if (reshowingWithoutGrab(*this))
        return;
    giveFocusBack();
    if (finished_)
        return;
    if (Layer* l = layerBySerial(ctx_.tree, serial_))
        ctx_.tree.dismissInteractively(*l);
}

QPainterPath PopoverWindow::outline(double inset) const {
    return shapePath(ShapeKind::roundedRectangle, 10, true,
                     QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

void PopoverWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The corners are cut out of the window itself (a shape, not transparent pixels of a window with an
    // alpha channel, which show black where no compositing manager runs).
    setMask(QRegion(outline(0).toFillPolygon().toPolygon()));
}

void PopoverWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ctx_.colors.color(Color(role::raised)));
    p.setRenderHint(QPainter::Antialiasing);
    p.strokePath(outline(0.5), QPen(ctx_.colors.color(Color(role::border)), 1));
}

Presenter::Presenter(PresentationHost host) : host_(std::move(host)) {}

Presenter::~Presenter() {
    for (auto& [serial, w] : shown_)
        if (w)
            retire(*w);
    dropClosed();
    // A sheet or a popover draws the tree: it goes with the host, once the questions and pickers over it
    // have left it.
    for (auto& [serial, w] : shown_)
        if (w && (qobject_cast<SheetDialog*>(w.data()) || qobject_cast<PopoverWindow*>(w.data())))
            delete w.data();
}

void Presenter::dropClosed() {
    if (auto* s = qobject_cast<SheetDialog*>(closed_.data()))
        s->drop();
    else if (auto* p = qobject_cast<PopoverWindow*>(closed_.data()))
        p->drop();
    closed_ = nullptr;
}

void Presenter::retire(QWidget& shown) {
    OverParent::stop(&shown);
    if (qobject_cast<SheetDialog*>(&shown) || qobject_cast<PopoverWindow*>(&shown)) {
        dropClosed();
        if (auto* s = qobject_cast<SheetDialog*>(&shown))
            s->finish();
        else
            static_cast<PopoverWindow&>(shown).finish();
        closed_ = &shown;
        // Kept only for a screen reader.
        if (!QAccessible::isActive())
            dropClosed();
    } else {
        // A question or a picker: its answers reach the tree no more, and the empty dialog goes later, as a
        // box it shows over itself may still run a loop under it.
        delete answersOf(shown);
        retireWindow(shown);
    }
}

QWidget* Presenter::anchorFor(const Layer& layer) const {
    if (layer.owner)
        if (QWidget* w = host_.viewFor(layer.owner))
            return w;
    return &host_.widget();
}

QWidget* Presenter::openPopover(Layer& layer, QWidget* anchor) {
    dropClosed();
    auto* p = new PopoverWindow(host_.context(), layer, anchor);
    p->open();
    return p;
}

QWidget* Presenter::open(Layer& layer) {
    RenderContext& ctx = host_.context();
    QWidget* anchor = anchorFor(layer);
    QWidget* parent = anchor->window();
    const std::uint64_t serial = layer.serial;
    switch (layer.kind) {
    case mod::PresentationKind::sheet: {
        dropClosed();
        auto* d = new SheetDialog(ctx, layer, parent);
        OverParent::start(d, parent, [d] { d->open(); });
        return d;
    }
    case mod::PresentationKind::popover:
        return openPopover(layer, anchor);
    case mod::PresentationKind::confirmationDialog:
    case mod::PresentationKind::alert: {
        const DialogOptions& o = layer.record.dialog.get();
        auto* box = new QMessageBox(parent);
        box->setPalette(widgetPalette(ctx.colors));
        box->setWindowModality(Qt::WindowModal);
        box->setIcon(layer.kind == mod::PresentationKind::alert ? QMessageBox::Warning : QMessageBox::NoIcon);
        box->setText(QString::fromStdString(
            o.titleVisible || layer.kind == mod::PresentationKind::alert ? o.title : o.message));
        if (o.titleVisible || layer.kind == mod::PresentationKind::alert)
            box->setInformativeText(QString::fromStdString(o.message));
        // Its window is titled by the question it asks.
        if (!o.title.empty())
            box->setWindowTitle(QString::fromStdString(o.title));
        QPushButton* cancel = nullptr;
        bool destructive = false;
        std::vector<QPushButton*> buttons;
        for (const auto& a : o.actions) {
            QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
            if (a.role == ButtonRole::cancel) {
                role = QMessageBox::RejectRole;
            } else if (a.role == ButtonRole::destructive) {
                // Answers that cannot be undone keep the view's order on every desktop, before Cancel: the
                // desktops' button orders reverse the destructive role (GNOME's), never the action role.
                role = QMessageBox::ActionRole;
                destructive = true;
            }
            buttons.push_back(box->addButton(QString::fromStdString(a.title), role));
            if (a.role == ButtonRole::cancel && !cancel)
                cancel = buttons.back();
        }
        if (!cancel)
            buttons.push_back(cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
        // The row of answers, which a screen reader meets as the keyboard comes round to it, is named by the
        // question it answers.
        if (auto* answers = box->findChild<QDialogButtonBox*>())
            setAccessibleNameOf(*answers, box->windowTitle().isEmpty() ? box->text() : box->windowTitle());
        // Return never does what cannot be undone: a question with a destructive answer has no default
        // button (a dialog makes the first button it focuses the default), and starts on Cancel.
        if (destructive) {
            for (QPushButton* b : buttons)
                b->setAutoDefault(false);
            giveKeyboard(*cancel);
        }
        QObject* answers = answersFor(*box);
        QObject::connect(box, &QMessageBox::buttonClicked, answers, [this, serial, box](QAbstractButton* b) {
            Layer* l = layerBySerial(host_.tree(), serial);
            if (!l)
                return;
            const std::string title = b->text().toStdString();
            std::function<void()> action;
            for (const auto& a : l->record.dialog->actions)
                if (a.title == title)
                    action = a.action;
            auto dismiss = l->record.dismiss;
            if (dismiss)
                dismiss();
            if (action)
                action();
            box->setProperty("answered", true);
        });
        QObject::connect(box, &QDialog::finished, answers, [this, serial, box](int) {
            if (box->property("answered").toBool())
                return;
            if (Layer* l = layerBySerial(host_.tree(), serial))
                host_.tree().dismissInteractively(*l);
        });
        openOnScreen(*box, {}, {});
        OverParent::start(box, parent, [box] { box->open(); });
        return box;
    }
    case mod::PresentationKind::fileImporter:
    case mod::PresentationKind::photoPicker: {
        const bool photos = layer.kind == mod::PresentationKind::photoPicker;
        const bool multiple = photos ? layer.record.photos.maxCount != 1 : layer.record.files.multiple;
        ChooserRequest request;
        // Its title says what it is for, in the desktop's own chooser too.
        request.title = photos
                            ? (multiple ? QStringLiteral("Choose photos") : QStringLiteral("Choose a photo"))
                        : multiple ? QStringLiteral("Choose files")
                                   : QStringLiteral("Choose a file");
        request.filters =
            filtersFor(photos ? std::vector<std::string>{"public.image"} : layer.record.files.contentTypes);
        // The desktop keeps no photo library: photos are chosen from the person's pictures folder; other
        // files from the home folder, not the program's working folder.
        request.folder = photos ? picturesFolder() : QDir::homePath();
        request.multiple = multiple;
        auto* d = new FileChooser(std::move(request), parent);
        QObject* answers = answersFor(*d);
        QObject::connect(d, &FileChooser::filesSelected, answers,
                         [this, serial, photos, d](const QByteArrayList& files) {
                             d->setProperty("answered", true);
                             Layer* l = layerBySerial(host_.tree(), serial);
                             if (!l)
                                 return;
                             auto dismiss = l->record.dismiss;
                             if (photos) {
                                 auto opts = l->record.photos;
                                 std::vector<PhotoItem> items;
                                 for (const auto& f : files)
                                     items.push_back(PhotoItem{f.toStdString(), f.toStdString()});
                                 if (opts.maxCount > 0 && items.size() > static_cast<size_t>(opts.maxCount))
                                     items.resize(static_cast<size_t>(opts.maxCount));
                                 if (dismiss)
                                     dismiss();
                                 if (opts.onPicked)
                                     opts.onPicked(std::move(items));
                             } else {
                                 auto opts = l->record.files;
                                 std::vector<std::string> paths;
                                 for (const auto& f : files)
                                     paths.push_back(f.toStdString());
                                 if (!opts.multiple && paths.size() > 1)
                                     paths.resize(1);
                                 if (dismiss)
                                     dismiss();
                                 if (opts.onPicked)
                                     opts.onPicked(std::move(paths));
                             }
                         });
        QObject::connect(d, &QDialog::finished, answers, [this, serial, d](int) {
            if (d->property("answered").toBool())
                return;
            if (Layer* l = layerBySerial(host_.tree(), serial))
                host_.tree().dismissInteractively(*l);
        });
        d->open();
        return d;
    }
    }
    return nullptr;
}

void Presenter::sync() {
    Tree& tree = host_.tree();
    std::map<std::uint64_t, QPointer<QWidget>> next;
    for (const auto& l : tree.layers()) {
        auto it = shown_.find(l->serial);
        QPointer<QWidget> w;
        if (it != shown_.end() && it->second) {
            w = it->second;
            if (auto* s = qobject_cast<SheetDialog*>(w.data()))
                s->sync(*l);
            else if (auto* p = qobject_cast<PopoverWindow*>(w.data())) {
                if (l->owner)
                    p->follow(host_.viewFor(l->owner));
                p->sync(*l);
            }
            shown_.erase(it);
        } else {
            w = open(*l);
            if (auto* dialog = qobject_cast<QDialog*>(w.data()))
                returnKeyboardOnEnd(*dialog, *anchorFor(*l));
        }
        next[l->serial] = w;
    }
    // Those whose layer went.
    for (auto& [serial, w] : shown_)
        if (w)
            retire(*w);
    shown_ = std::move(next);
}

void Presenter::openPopovers() {
    for (const auto& l : host_.tree().layers()) {
        if (l->kind != mod::PresentationKind::popover || !l->owner)
            continue;
        if (auto it = shown_.find(l->serial); it != shown_.end() && it->second)
            continue;
        if (QWidget* anchor = host_.viewFor(l->owner))
            shown_[l->serial] = openPopover(*l, anchor);
    }
}

std::vector<QWidget*> Presenter::windows() const {
    std::vector<QWidget*> out;
    for (const auto& [serial, w] : shown_)
        if (w)
            out.push_back(w);
    return out;
}

NodeView* Presenter::findTestId(const QString& id) const {
    for (const auto& [serial, w] : shown_)
        if (w)
            if (auto* v = w->findChild<NodeView*>(id))
                return v;
    return nullptr;
}

QWidget* Presenter::windowFor(const Layer& layer) const {
    auto it = shown_.find(layer.serial);
    return it == shown_.end() ? nullptr : it->second.data();
}

} // namespace tandro::ui::qt
