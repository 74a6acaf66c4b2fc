#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "ui/qt/child_list.hpp"
#include "ui/qt/node_view.hpp"

namespace tandro::ui::qt {

// Widgets that draw a node themselves: images, shapes, spinners, dividers, spacers and the stand-in for
// kinds that have no renderer yet.

class ImageContent : public Content {
public:
    explicit ImageContent(RenderContext& ctx);
    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return expanding_; }

private:
    RenderContext& ctx_;
    QWidget* widget_;
    Qt::Orientations expanding_;
};

class ShapeContent : public Content {
public:
    explicit ShapeContent(RenderContext& ctx);
    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return Qt::Horizontal | Qt::Vertical; }

private:
    RenderContext& ctx_;
    QWidget* widget_;
};

class SpinnerContent : public Content {
public:
    explicit SpinnerContent(RenderContext& ctx);
    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return expanding_; }

private:
    RenderContext& ctx_;
    QWidget* widget_;
    Qt::Orientations expanding_;
};

class SpacerContent : public Content {
public:
    SpacerContent();
    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return expanding_; }

private:
    QWidget* widget_;
    Qt::Orientations expanding_ = Qt::Horizontal | Qt::Vertical;
};

class DividerContent : public Content {
public:
    explicit DividerContent(RenderContext& ctx);
    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return expanding_; }

private:
    RenderContext& ctx_;
    QWidget* widget_;
    Qt::Orientations expanding_ = Qt::Horizontal;
};

// Web views, maps and charts until their subsystems bring real renderers: a quiet box naming what goes there.
class PlaceholderContent : public Content {
public:
    explicit PlaceholderContent(RenderContext& ctx);
    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return Qt::Horizontal | Qt::Vertical; }

private:
    RenderContext& ctx_;
    QWidget* widget_;
};

// A label: its icon and title side by side, or one of them as the label style says.
class LabelContent : public Content {
public:
    explicit LabelContent(RenderContext& ctx);
    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return expanding_; }

private:
    QWidget* widget_;
    ChildList children_;
    Qt::Orientations expanding_;
};

} // namespace tandro::ui::qt
