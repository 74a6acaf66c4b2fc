#pragma once

#include <QDialog>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/qt/contents/stack_content.hpp"
#include "ui/qt/node/chain_layout.hpp"
#include "ui/qt/node/render_context.hpp"

namespace tandro::ui::qt {

class NodeView;

// What a presenter shows its tree's presentations from, handed by its host: the host's widget (the anchor of
// what no view of the tree presents), the host's context, and the widget showing an instance.
class PresentationHost {
public:
    PresentationHost(QWidget& widget, RenderContext& ctx, std::function<NodeView*(const Instance*)> viewFor)
        : widget_(widget), ctx_(ctx), viewFor_(std::move(viewFor)) {}
    [[nodiscard]] QWidget& widget() const { return widget_; }
    [[nodiscard]] RenderContext& context() const { return ctx_; }
    [[nodiscard]] Tree& tree() const { return ctx_.tree; }
    [[nodiscard]] NodeView* viewFor(const Instance* inst) const { return viewFor_(inst); }

private:
    QWidget& widget_;
    RenderContext& ctx_;
    std::function<NodeView*(const Instance*)> viewFor_;
};

// Where the photo picker opens: the XDG pictures folder (`xdg-user-dir PICTURES`), the home folder when
// none is set or it is not there.
QString picturesFolder();

// A sheet: a window-modal dialog over the window of the view that presents it. Escape and the close button
// ask the tree to dismiss it, which a sheet whose content turns interactive dismissal off refuses; it goes
// away only when the tree drops the presentation.
class SheetDialog : public QDialog {
    Q_OBJECT
public:
    SheetDialog(RenderContext& ctx, Layer& layer, QWidget* parent);
    ~SheetDialog() override;

    void sync(Layer& layer);
    [[nodiscard]] std::uint64_t serial() const { return serial_; }
    // Closes the dialog for good (the presentation is gone), its content kept, hidden, for a screen reader
    // that still asks of the control it was on.
    void finish();
    // Then goes: its content at once, the empty dialog later.
    void drop();

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void dropContent();

    RenderContext& ctx_;
    Layer* layer_;
    std::uint64_t serial_;
    QWidget* body_;
    ChainLayout* layout_;
    std::unique_ptr<StackContent> column_;
    class ToolbarStrip* toolbar_;
    std::optional<Color> background_;
    bool finished_ = false;
    bool sized_ = false;
    bool focusStarted_ = false;
};

// Where a popover of `size` opens beside its anchor (both in screen coordinates) within `room`, the screen's
// free area: on the anchor's side that its arrow edge names (top: above, bottom: below, leading and
// trailing: beside it in the reading direction), `gap` away and centred on the anchor; on the opposite side
// only when the named side has too little room and the other more; moved along the side to stay on the
// screen, and never over the anchor. With room on neither side it takes the larger and is cut to it.
QRect popoverGeometry(const QRect& anchor, QSize size, Edge arrowEdge, const QRect& room,
                      Qt::LayoutDirection direction = Qt::LeftToRight, int gap = 4);

// A popover: a popup window next to the view that presents it, on the side its arrow edge says; a click
// outside dismisses it.
class PopoverWindow : public QWidget {
    Q_OBJECT
public:
    PopoverWindow(RenderContext& ctx, Layer& layer, QWidget* anchor);
    ~PopoverWindow() override;

    void sync(Layer& layer);
    // The control it opens from, when a sync has drawn it anew.
    void follow(QWidget* anchor);
    // As the sheet's.
    void finish();
    void drop();
    // Beside the control it opens from, at its own size or at `size`.
    void place(std::optional<QSize> size = std::nullopt);
    // Makes its content and shows it, with the keyboard, as soon as it can.
    void open();

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The rounded outline, `inset` within the window's edges.
    [[nodiscard]] QPainterPath outline(double inset) const;
    void giveFocusBack();
    void dropContent();

    RenderContext& ctx_;
    Layer* layer_;
    std::uint64_t serial_;
    QPointer<QWidget> anchor_;
    ChainLayout* layout_;
    std::unique_ptr<StackContent> column_;
    bool finished_ = false;
};

// Shows the tree's presentations: sheets, popovers, confirmation dialogs and alerts, file and photo pickers.
// Each lives as long as its presentation in the tree, and no longer than the host: what draws a layer goes in
// the sync that finds it gone, and every presentation goes with the host.
class Presenter {
public:
    explicit Presenter(PresentationHost host);
    ~Presenter();

    void sync();
    // Opens now the popovers the tree just presented from a control already drawn, ahead of the rest of
    // the window's sync (which names them after, as their control may change with it): on Wayland a
    // pop-up's grab must reach the compositor before the input that opened it is followed by another.
    void openPopovers();
    [[nodiscard]] std::vector<QWidget*> windows() const;
    [[nodiscard]] class NodeView* findTestId(const QString& id) const;
    // The window showing a presentation, if any.
    [[nodiscard]] QWidget* windowFor(const Layer& layer) const;

private:
    QWidget* open(Layer& layer);
    QWidget* openPopover(Layer& layer, QWidget* anchor);
    QWidget* anchorFor(const Layer& layer) const;
    // A presentation whose layer goes (or whose host does): what reads the tree goes with it at once, but
    // the content of a sheet or a popover, kept hidden until the next is shown or closes (see `closed_`).
    void retire(QWidget& shown);
    // The last sheet or popover closed drops its content now.
    void dropClosed();

    PresentationHost host_;
    std::map<std::uint64_t, QPointer<QWidget>> shown_;
    // The sheet or popover closed last, its content kept, hidden: the control it had the keyboard on is
    // the one a screen reader asks of as the keyboard goes back, and one already gone it cannot place.
    // A menu that closed stays so too.
    QPointer<QWidget> closed_;
};

} // namespace tandro::ui::qt
