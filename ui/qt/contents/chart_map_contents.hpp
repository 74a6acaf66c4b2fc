#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "ui/core/props.hpp"
#include "ui/qt/contents/painted_contents.hpp"
#include "ui/qt/node/child_list.hpp"
#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

// A chart drawn with QPainter: bars and lines over the categories in the order first seen, a value axis
// from zero with a few round marks, and labels at the chosen category marks.
class ChartContent : public WidgetContent {
public:
    explicit ChartContent(RenderContext& ctx);
    void sync(Instance& inst, const Inherit& in) override;

private:
    RenderContext& ctx_;
};

// A map on Web Mercator: the base map's tiles in view (from the environment's `mapTilesKey`, with its credit
// in a corner and a line when tiles could not load; plain ground without a source), the annotations'
// contents at their places over it, stacked by their z-index, and a camera that frames them all until the
// person pans (drag) or zooms (wheel), and reports the camera it moved to.
class MapContent : public WidgetContent {
public:
    explicit MapContent(RenderContext& ctx);
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] bool interactive() const override { return true; }

private:
    RenderContext& ctx_;
    ChildList children_;
};

} // namespace tandro::ui::qt
