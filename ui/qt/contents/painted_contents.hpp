#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "ui/qt/node/child_list.hpp"
#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

// Widgets that draw a node themselves: images, shapes, spinners, dividers, spacers and the stand-in for
// kinds that have no renderer yet.

/// A content that is one widget, made with the content; `expanding_` says which ways it grows (a content
/// whose growth follows its node sets it in `sync`).
class WidgetContent : public Content {
public:
    QWidget* widget() override { return widget_; }
    [[nodiscard]] Qt::Orientations expanding() const override { return expanding_; }

protected:
    explicit WidgetContent(QWidget* widget, Qt::Orientations expanding = Qt::Horizontal | Qt::Vertical)
        : widget_(widget), expanding_(expanding) {}

    QWidget* widget_;
    Qt::Orientations expanding_;
};

class ImageContent : public WidgetContent {
public:
    explicit ImageContent(RenderContext& ctx);
    void sync(Instance& inst, const Inherit& in) override;
    bool clipsItself(const std::optional<QPainterPath>& clip) override;

private:
    RenderContext& ctx_;
};

class ShapeContent : public WidgetContent {
public:
    explicit ShapeContent(RenderContext& ctx);
    void sync(Instance& inst, const Inherit& in) override;
};

class SpinnerContent : public WidgetContent {
public:
    explicit SpinnerContent(RenderContext& ctx);
    void sync(Instance& inst, const Inherit& in) override;

private:
    RenderContext& ctx_;
};

class SpacerContent : public WidgetContent {
public:
    SpacerContent();
    void sync(Instance& inst, const Inherit& in) override;
};

class DividerContent : public WidgetContent {
public:
    explicit DividerContent(RenderContext& ctx);
    void sync(Instance& inst, const Inherit& in) override;

private:
    RenderContext& ctx_;
};

// Web views, maps and charts until their subsystems bring real renderers: a quiet box naming what goes there.
class PlaceholderContent : public WidgetContent {
public:
    explicit PlaceholderContent(RenderContext& ctx);
    void sync(Instance& inst, const Inherit& in) override;

private:
    RenderContext& ctx_;
};

// A label: its icon and title side by side, or one of them as the label style says.
class LabelContent : public WidgetContent {
public:
    explicit LabelContent(RenderContext& ctx);
    void sync(Instance& inst, const Inherit& in) override;

private:
    ChildList children_;
};

} // namespace tandro::ui::qt
