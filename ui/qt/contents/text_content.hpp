#pragma once

#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

// A text node: its runs (bold, italic, monospaced, links, colours) in the font, colour, line limit,
// alignment, tracking, case and selectability in force.
class TextContent : public Content {
public:
    explicit TextContent(RenderContext& ctx);

    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] TextWidget* text() const { return widget_; }

private:
    RenderContext& ctx_;
    TextWidget* widget_;
};

} // namespace tandro::ui::qt
