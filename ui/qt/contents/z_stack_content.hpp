#pragma once

#include <QLayout>
#include <QWidget>

#include <memory>
#include <vector>

#include "ui/qt/node/child_list.hpp"
#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

// Lays children over each other in one rectangle as big as the largest; children that grow fill it, the
// others keep their size at the stack's alignment. Later children (and higher z-indexes) are in front.
class ZStackLayout : public QLayout {
public:
    explicit ZStackLayout(QWidget* owner) : QLayout(owner) { setContentsMargins(0, 0, 0, 0); }
    ~ZStackLayout() override;

    void setChildren(const std::vector<NodeView*>& views, Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

private:
    std::vector<std::unique_ptr<QLayoutItem>> items_;
    Alignment alignment_;
};

class ZStackContent : public Content {
public:
    explicit ZStackContent(RenderContext& ctx);

    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return expanding_; }

private:
    QWidget* widget_;
    ZStackLayout* layout_;
    ChildList children_;
    Qt::Orientations expanding_;
};

} // namespace tandro::ui::qt
