#pragma once

#include <QBoxLayout>
#include <QWidget>

#include "ui/qt/node/child_list.hpp"
#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

// Lays children out in a row or a column on a box layout: the platform's spacing unless set, children that do
// not grow across the stack aligned as the stack says, and spare room along it going to spacers and other
// growing children. Also the content of a view with several children (a column without spacing).
class StackContent : public Content {
public:
    StackContent(RenderContext& ctx, Qt::Orientation orientation);

    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return expanding_; }

    // Lays out a given list of children (lists and forms use it for their rows).
    void syncChildren(const std::vector<Instance*>& children, const Inherit& in, double spacing,
                      Qt::Alignment crossAlignment);

    [[nodiscard]] std::vector<NodeView*> views() const { return children_.views(); }

    // Spare room along the stack goes after the children rather than around them.
    void setTrailingStretch(bool on);

private:
    void relayout();

    Qt::Orientation orientation_;
    bool trailingStretch_ = false;
    QWidget* widget_;
    QBoxLayout* box_;
    ChildList children_;
    Qt::Orientations expanding_;
};

// The platform's spacing between stacked views.
inline constexpr double defaultSpacing = 8;

} // namespace tandro::ui::qt
