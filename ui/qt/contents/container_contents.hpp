#pragma once

#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>

#include <memory>
#include <optional>
#include <vector>

#include "ui/qt/contents/stack_content.hpp"
#include "ui/qt/node/child_list.hpp"
#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

// A label on the leading side and its content on the trailing side.
class LabeledRowContent : public Content {
public:
    explicit LabeledRowContent(RenderContext& ctx);
    QWidget* widget() override { return row_.widget(); }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return Qt::Horizontal | row_.expanding(); }

private:
    StackContent row_;
};

// A header that opens and closes the content below it.
class DisclosureContent : public Content {
public:
    explicit DisclosureContent(RenderContext& ctx);
    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return expanding_; }
    [[nodiscard]] bool interactive() const override { return true; }

private:
    QWidget* widget_;
    QToolButton* toggle_;
    StackContent header_;
    StackContent body_;
    std::function<void(bool)> setExpanded_;
    bool expanded_ = false;
    Qt::Orientations expanding_;
};

// A sidebar beside the detail (and a middle column when there is one) on a splitter.
class SplitContent : public Content {
public:
    explicit SplitContent(RenderContext& ctx);
    QWidget* widget() override { return splitter_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return Qt::Horizontal | Qt::Vertical; }
    [[nodiscard]] bool interactive() const override { return true; }

private:
    RenderContext& ctx_;
    QSplitter* splitter_;
    std::vector<std::unique_ptr<StackContent>> panes_;
    bool sized_ = false;
};

// Tabs over the selected tab's content.
class TabContent : public Content, public QObject {
public:
    explicit TabContent(RenderContext& ctx);
    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return Qt::Horizontal | Qt::Vertical; }
    [[nodiscard]] bool interactive() const override { return true; }

private:
    QWidget* widget_;
    QTabBar* bar_;
    StackContent body_;
    std::vector<std::string> tags_;
    std::function<void(std::string)> select_;
    bool syncing_ = false;
};

// The top page of a navigation stack (its root when nothing is pushed), with a way back.
class NavigationContent : public Content {
public:
    explicit NavigationContent(RenderContext& ctx);
    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return Qt::Horizontal | Qt::Vertical; }

private:
    QWidget* widget_;
    QWidget* bar_;
    QToolButton* back_;
    QLabel* title_;
    StackContent page_;
    RenderContext& ctx_;
    Kept<Instance> inst_;
    // A page shown, and the view it was led on from.
    struct Led {
        Kept<Instance> page;
        Kept<Instance> from;
    };
    std::vector<Led> led_;
    // The way back was taken by the person (a click on Back, or Escape): the row it returns to takes the
    // keyboard from wherever in the window it was, as after a key on Back.
    bool backByPerson_ = false;
    void returnTo(const Kept<Instance>& row, bool byPerson);
};

// Columns as many as fit, each at least the minimum width.
class GridContent : public Content {
public:
    explicit GridContent(RenderContext& ctx);
    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return Qt::Horizontal; }

private:
    QWidget* widget_;
    ChildList children_;
};

// Children at the frames the node computes from the size it is offered; a new size rebuilds it.
class PlacedContent : public Content {
public:
    explicit PlacedContent(RenderContext& ctx);
    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return Qt::Horizontal | Qt::Vertical; }

private:
    RenderContext& ctx_;
    QWidget* widget_;
    ChildList children_;
};

// The first child that fits: shows the chosen child and moves to the next one when it does not fit, back
// when there is room again.
class FirstFittingContent : public Content {
public:
    explicit FirstFittingContent(RenderContext& ctx);
    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return column_.expanding() | Qt::Horizontal; }

private:
    void refit();

    RenderContext& ctx_;
    QWidget* widget_;
    StackContent column_;
    Kept<Instance> inst_;
    Axis axis_ = Axis::horizontal;
    size_t options_ = 0;
    // The size along the axis each option asked for when it was last shown; an option never shown is tried.
    std::vector<std::optional<int>> needs_;
    // The option the widgets show: a choice just made is measured only once it has been built.
    size_t shown_ = 0;
    bool queued_ = false;
};

} // namespace tandro::ui::qt
