#pragma once

#include <QAbstractButton>
#include <QHBoxLayout>

#include <functional>

#include "ui/qt/node/child_list.hpp"
#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

// A clickable bezel that hosts its label's widgets, drawn in the button style in force.
class ButtonWidget : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { bordered, prominent, borderless, plain };

    explicit ButtonWidget(RenderContext& ctx);

    void setLook(Look look, QColor fill, QColor line, QMarginsF padding);
    // As a row of a list that leads to a page: the label starts at the leading edge and a chevron in
    // `mark`'s colour ends the row.
    void setRow(bool row, QColor mark);
    // Space opens it as it goes down, not as it comes up, as a button with a menu does: on Wayland the
    // menu's grab of the keyboard is taken with the key's serial, which some compositors (weston) take only
    // until the key comes up.
    void setOpensOnPress(bool on) { opensOnPress_ = on; }
    [[nodiscard]] bool opensOnPress() const { return opensOnPress_; }
    // Whether the press being answered came from a key (Space or Return), not a click.
    [[nodiscard]] bool pressedByKey() const { return pressedByKey_; }
    [[nodiscard]] QWidget* labelHost() const { return host_; }
    [[nodiscard]] QHBoxLayout* labelLayout() const { return box_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    RenderContext& ctx_;
    QWidget* host_;
    QHBoxLayout* box_;
    Look look_ = Look::bordered;
    QColor fill_;
    QColor line_;
    QMarginsF padding_;
    bool row_ = false;
    QColor mark_;
    bool opensOnPress_ = false;
    bool pressedByKey_ = false;
};

// Buttons, menus (a button that opens its items) and navigation links (a button that pushes a page).
class ButtonContent : public Content {
public:
    ButtonContent(RenderContext& ctx, Kind kind);

    QWidget* widget() override { return button_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return expanding_; }
    [[nodiscard]] bool interactive() const override { return true; }
    bool activate() override;

private:
    void clicked();

    RenderContext& ctx_;
    Kind kind_;
    ButtonWidget* button_;
    ChildList label_;
    Qt::Orientations expanding_;
    std::function<void()> action_;
    Kept<Instance> inst_;
};

} // namespace tandro::ui::qt
