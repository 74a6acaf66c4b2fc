#pragma once

#include <QHBoxLayout>
#include <QWidget>

#include <cstdint>
#include <unordered_map>

#include <utility>
#include <vector>

#include "ui/qt/node/child_list.hpp"
#include "ui/qt/node/render_context.hpp"

namespace tandro::ui::qt {

// The toolbar items of the views in a window, gathered in one bar: navigation items on the leading side,
// status items in the middle, actions on the trailing side (cancellation before confirmation).
class ToolbarStrip : public QWidget {
    using Quiet = std::unordered_map<const Instance*, std::pair<Kept<const Instance>, std::uint64_t>>;

    Q_OBJECT
public:
    ToolbarStrip(RenderContext& ctx, bool atBottom, QWidget* parent = nullptr);

    // The toolbar items of the views shown under `root` (not inside presentations), in reading order.
    static std::vector<std::pair<Instance*, ToolbarPlacement>> collect(Instance& root);
    // As `collect`, passing over the parts of the tree that held no items at the last call and have not
    // changed since (a window's tree is walked at every change).
    std::vector<std::pair<Instance*, ToolbarPlacement>> collectChanged(Instance& root);

    void sync(const std::vector<std::pair<Instance*, ToolbarPlacement>>& items);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RenderContext& ctx_;
    bool atBottom_;
    QHBoxLayout* box_;
    QWidget* leading_;
    QWidget* middle_;
    QWidget* trailing_;
    ChildList leadingItems_;
    ChildList middleItems_;
    ChildList trailingItems_;
    // The subtrees found without items by `collectChanged`: the change stamp and serial each had then.
    Quiet quiet_;
    size_t quietKept_ = 0;
};

} // namespace tandro::ui::qt
