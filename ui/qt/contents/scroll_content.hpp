#pragma once

#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ui/qt/contents/stack_content.hpp"
#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

// Tells the tree which rows of the lazy stacks and lists in a scroll area are in view, so that rows that
// scroll out disappear (their tasks stop) and rows that scroll in appear again.
void trackRowsInView(QScrollArea& area, Tree& tree);
// Calls trackRowsInView after scrolling, resizing and every sync of the area's content.
void watchRowsInView(QScrollArea& area, Tree& tree);
// Scrolls the views' scroll areas that hold `control` so that it shows, along the axes each of them scrolls.
void bringIntoView(QWidget& control);

// A scroll view: its content in a column on a scroll area along the axes asked for. The content widgets
// live as long as their nodes, so the scroll position stays where the person left it across rebuilds; a
// scroll proxy brings a child with a given identity into view.
class ScrollContent : public Content {
public:
    explicit ScrollContent(RenderContext& ctx);
    ~ScrollContent() override;

    QWidget* widget() override { return area_; }
    void sync(Instance& inst, const Inherit& in) override;
    // A strip that scrolls only sideways is as tall as its content.
    [[nodiscard]] Qt::Orientations expanding() const override {
        return strip_ ? Qt::Horizontal : Qt::Horizontal | Qt::Vertical;
    }
    [[nodiscard]] bool interactive() const override { return true; }
    [[nodiscard]] QScrollArea* area() const { return area_; }

    // Scrolls so that the node with `key` shows at `anchor` (0 top, 1 bottom); false when no such node shows.
    bool scrollTo(const std::string& key, UnitPoint anchor);

private:
    class Watcher;
    class MoreMark;
    // Follows the content and the visible room: the strip's one line and its marks, the page's height.
    void fit();

    QScrollArea* area_;
    Watcher* watcher_;
    MoreMark* before_;
    MoreMark* after_;
    bool strip_ = false;
    bool stripIndicators_ = false;
    int idealHeight_ = -1;
    // The page that fills the visible height, if one asks to.
    QPointer<NodeView> filled_;
    StackContent column_;
    std::shared_ptr<ScrollProxy> proxy_;
    RenderContext& ctx_;
    Kept<Instance> inst_;
    // The last scroll asked for, kept to while the content grows until the person scrolls themselves.
    void follow(const ScrollProxy::Request& request);
    void keepFollowing();

    // A scroll asked for before the rows it needs were built.
    std::optional<ScrollProxy::Request> pending_;
    std::uint64_t pendingSerial_ = 0;
    std::optional<ScrollProxy::Request> following_;
    bool followQueued_ = false;
    // Following ends once the queued scroll is done.
    bool lastFollow_ = false;
};

// Lists, forms and sections: rows in a scrolling column, sections with their header and footer; in a list
// the rows tagged for selection highlight the chosen one and choose on a click.
class ListContent : public Content, public QObject {
public:
    ListContent(RenderContext& ctx, Kind kind);
    ~ListContent() override;

    QWidget* widget() override { return outer_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override;
    [[nodiscard]] bool interactive() const override { return true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Rows;
    // The tagged rows, in order, through the sections.
    void collectRows(std::vector<NodeView*>& out) const;
    void syncRows();
    bool rowKey(NodeView& row, const QKeyEvent& key);
    // Chooses the row, as a click on it does.
    void choose(NodeView& row);

    RenderContext& ctx_;
    Kind kind_;
    QWidget* outer_;
    QScrollArea* area_ = nullptr;
    Rows* rows_;
    std::optional<Binding<std::optional<std::string>>> selection_;
    std::vector<QPointer<NodeView>> rowViews_;
};

} // namespace tandro::ui::qt
