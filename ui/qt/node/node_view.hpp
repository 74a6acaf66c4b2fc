#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/async/spawn.hpp"
#include "base/async/task.hpp"
#include "ui/qt/node/accessible_facts.hpp"
#include "ui/qt/node/chain_layout.hpp"
#include "ui/qt/node/render_context.hpp"
#include "ui/runtime/instance.hpp"

namespace tandro::ui::qt {

class NodeView;
class PaintLayer;

// The part of a node's widget that depends on its kind: a text, a stack of children, a button...
class Content {
public:
    virtual ~Content() = default;
    [[nodiscard]] virtual QWidget* widget() = 0;
    virtual void sync(Instance& inst, const Inherit& in) = 0;
    // The directions the content takes all the room offered in (shapes, spacers, scroll views).
    [[nodiscard]] virtual Qt::Orientations expanding() const { return {}; }
    // Whether the content's own widget reacts to the pointer (then a tap handler on the node is not needed).
    [[nodiscard]] virtual bool interactive() const { return false; }
    // Called when a keyboard shortcut on the node is pressed; buttons and toggles act, others tap.
    virtual bool activate() { return false; }
    // Whether the content draws itself inside `clip` (in its node's widget's coordinates), antialiased, or
    // none: a picture cut by a mask would have its curved edges cut by whole pixels.
    virtual bool clipsItself(const std::optional<QPainterPath>& /*clip*/) { return false; }
};

// The widget of one mounted node: its content inside the layout steps of its modifiers, with backgrounds,
// overlays, borders, effects, tooltips, accessibility and pointer handlers. It lives as long as the node's
// identity, so focus, typed text and scroll positions inside it survive rebuilds.
class NodeView : public QWidget {
    Q_OBJECT
public:
    NodeView(RenderContext& ctx, Kind kind, QWidget* parent);
    ~NodeView() override;

    void sync(Instance& inst, const Inherit& in);

    // The instance last synced, or null when it is gone from the tree (a rebuild ran and the widget has not
    // been synced since).
    [[nodiscard]] Instance* instance() const;
    // Whether this widget shows that identity: the same instance, never a new one at the same address.
    [[nodiscard]] bool matches(const Instance& inst) const { return inst_.is(inst) && inst.kind() == kind_; }
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] Content* content() const { return content_.get(); }
    [[nodiscard]] Qt::Orientations expanding() const { return expanding_; }
    [[nodiscard]] ChainLayout* chain() const { return layout_; }
    [[nodiscard]] RenderContext& context() const { return ctx_; }
    // The test id of the node, if any (also the widget's object name).
    [[nodiscard]] const std::string& testId() const { return testId_; }
    [[nodiscard]] const AccessibleFacts& accessibleFacts() const { return facts_; }
    // Marks the node as a row of a list; `selected` is set when the list has a selection.
    void setListRow(std::optional<bool> selected);
    // Runs the node's tap handler, as a click would.
    void tap();
    // What a key does to the view (Space, Return, its shortcut): its tap, or for a view that takes only
    // presses (push to talk) its accessibility action.
    void keyTap();
    // How a row of a list with a selection is chosen, as a click or Space chooses it; none elsewhere.
    void setRowChoice(std::function<void()> choose) { rowChoice_ = std::move(choose); }
    // Whether a screen reader's press does anything: an accessibility action, a tap, a row's choice.
    [[nodiscard]] bool pressable() const {
        return facts_.tappable || static_cast<bool>(facts_.action) || static_cast<bool>(rowChoice_);
    }
    // Runs the node's accessibility action, else its tap handler, else a row's choice, as Space does (what a
    // screen reader's press does).
    void performAccessibilityAction();
    // Whether a point of the widget is inside its content shape (the whole widget without one).
    [[nodiscard]] bool hits(QPointF point) const;
    // Its layout priority: a stack gives its room to higher ones first.
    [[nodiscard]] double layoutPriority() const { return priority_; }
    // What draws its look (opacity, scale, blend, shadow), once it has had one.
    [[nodiscard]] PaintLayer* paintLayer() const { return layer_; }
    // The modifiers of the last sync that this widget honoured, by their index in `Modifier`.
    [[nodiscard]] const std::bitset<std::variant_size_v<Modifier>>& seenModifiers() const { return seen_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Plan;
    void syncModifiers(Instance& inst, const Inherit& in);
    Plan readModifiers(Instance& inst);
    void readHandler(const Modifier& m, Plan& plan);
    void syncAttachments(const Plan& plan, const Inherit& in);
    void syncDecorations(const Plan& plan);
    void syncEffects(const Plan& plan);
    [[nodiscard]] QPointF edgeShift(Edge edge, bool slide) const;
    void syncPaste();
    // Tells a screen reader of a selected trait gained or lost since the last sync (`was`).
    void tellSelected(bool was);
    void syncKeyDown();
    void syncShortcuts(Instance& inst);
    void syncRefresh(Instance& inst);
    void updateMask();
    // Whether nothing but the content's own widget draws in the view.
    [[nodiscard]] bool contentDrawsAlone() const;

    RenderContext& ctx_;
    Kind kind_;
    Kept<Instance> inst_;
    std::uint64_t synced_ = 0; // the instance's change stamp when last synced
    Inherit in_{};
    std::unique_ptr<Content> content_;
    ChainLayout* layout_;
    QWidget* decorations_ = nullptr;
    PaintLayer* layer_ = nullptr;
    std::vector<std::pair<Instance*, NodeView*>> attached_;
    std::vector<QShortcut*> shortcuts_;
    QShortcut* refresh_ = nullptr;
    std::function<rt::Task<void>()> refreshAction_;
    rt::TaskHandle<void> refreshing_;
    Qt::Orientations expanding_;
    std::string testId_;
    AccessibleFacts facts_;

    std::function<void()> onTap_;
    std::function<void()> rowChoice_;
    std::function<void()> pressBegan_;
    std::function<void()> pressEnded_;
    std::function<void(bool)> onHover_;
    std::function<bool(const KeyDown&)> onKeyDown_;
    QObject* keyFilter_ = nullptr;
    MenuBuilder contextMenu_;
    std::optional<mod::OnDrop> onDrop_;
    std::optional<mod::OnPaste> onPaste_;
    std::function<DropItem()> onDrag_;
    std::optional<QPoint> dragFrom_;
    QShortcut* paste_ = nullptr;
    std::optional<ShapeSpec> clip_;
    size_t clipLevel_ = 0;
    std::optional<ShapeSpec> contentShape_;
    size_t contentShapeLevel_ = 0;
    double priority_ = 0;
    AnyValue animatedValue_;
    std::optional<Animation> heldAnimation_;
    bool appeared_ = false;
    bool modifiersSynced_ = false;
    std::bitset<std::variant_size_v<Modifier>> seen_;
    bool pressed_ = false;
};

// Makes the content for a node kind.
std::unique_ptr<Content> makeContent(RenderContext& ctx, Kind kind, NodeView& owner);

} // namespace tandro::ui::qt
