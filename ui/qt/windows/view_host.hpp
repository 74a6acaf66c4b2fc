#pragma once

#include <QDeadlineTimer>
#include <QWidget>

#include <memory>

#include "base/log/logger.hpp"
#include "ui/qt/contents/stack_content.hpp"
#include "ui/qt/node/chain_layout.hpp"
#include "ui/qt/node/render_context.hpp"

namespace tandro::ui::qt {

class FocusMarks;
class Presenter;
class ToolbarStrip;
class NodeView;

// Mounts a view tree into a widget and keeps the widgets in step with it: state and model changes queue
// rebuilds, which run together once per turn of the event loop, and the widgets are then matched to the
// rebuilt nodes by identity. Sheets, popovers, dialogs and pickers of the tree are shown over the window.
class ViewHost : public QWidget {
    Q_OBJECT
public:
    // A host with a tree of its own. `tokens` turns the tree's colour tokens into colours (the app's
    // palette); without it only the renderer's own tokens draw.
    ViewHost(Environment environment, log::Logger logger, QWidget* parent = nullptr,
             TokenResolver tokens = {});
    // A host drawing a tree that lives elsewhere (a scene's window) and outlives the host: whoever frees the
    // tree deletes the host before (see `RenderContext`).
    ViewHost(Tree& tree, log::Logger logger, QWidget* parent = nullptr, TokenResolver tokens = {});
    ~ViewHost() override;

    void mount(Node root);
    [[nodiscard]] Tree& tree() { return *tree_; }
    [[nodiscard]] RenderContext& context() { return *ctx_; }

    // Redraws the tree in a colour scheme (each window may have its own).
    void setColorScheme(ColorScheme scheme);
    [[nodiscard]] ColorScheme colorScheme() const { return ctx_->colors.scheme(); }
    // Leaves what its views do not draw unpainted, for a window with a clear background.
    void setClearBackground(bool clear) { clear_ = clear; }

    // Runs queued rebuilds now and brings the widgets and presentations up to date.
    void flushNow();
    [[nodiscard]] bool flushPending() const { return scheduled_; }

    // The widget of a node with the given test id, here or in a presentation.
    [[nodiscard]] NodeView* findTestId(const std::string& id) const;
    // The widget that shows an instance (or, for an instance laid out as its children, its first child).
    [[nodiscard]] NodeView* viewFor(const Instance* inst) const;
    [[nodiscard]] Presenter& presenter() { return *presenter_; }

Q_SIGNALS:
    // After every flush that changed something.
    void synced();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setUp();
    void schedule();
    void sync();
    bool catchUp();
    // Holds the views' painting after a flush that made or took away widgets until their layouts have come
    // to rest (a few turns of the loop, a bound at most), so that no frame shows part of a new screen at a
    // place it leaves as the rest is laid out.
    void holdUntilLaidOut();
    void settle();

    std::unique_ptr<Tree> owned_;
    Tree* tree_;
    std::unique_ptr<RenderContext> ctx_;
    ToolbarStrip* toolbar_ = nullptr;
    QWidget* body_ = nullptr;
    ChainLayout* layout_ = nullptr;
    std::unique_ptr<StackContent> column_;
    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<FocusMarks> marks_;
    bool scheduled_ = false;
    int flushing_ = 0; // flushes running, one inside another in a nested event loop
    bool drawn_ = false;
    bool focusStarted_ = false;
    bool clear_ = false;
    std::uint64_t tabOrdered_ = 0; // the widgets' change count the Tab order was worked out for
    bool held_ = false;            // the views' painting is held (`holdUntilLaidOut`)
    bool settleQueued_ = false;
    int settleRounds_ = 0;
    QDeadlineTimer heldUntil_;
};

} // namespace tandro::ui::qt
