#pragma once

#include <QLayout>
#include <QRectF>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/core/node.hpp"

namespace tandro::ui::qt {

// One layout step of a node's modifiers, innermost first.
struct ChainStep {
    enum class Type { padding, frame, fixedSize, offset };
    Type type = Type::padding;
    EdgeInsets insets;
    FrameSpec frame;
    bool horizontal = false;
    bool vertical = false;
    double dx = 0;
    double dy = 0;
};

// A background or overlay view, placed over the rectangle of the steps inside it.
struct ChainAttachment {
    size_t level = 0; // how many steps lie inside it
    QWidget* widget = nullptr;
    Alignment alignment;
    Qt::Orientations expanding;
    bool behind = true;
};

// Lays out a node's widget: its content inside the padding, frames and fixed sizes of its modifiers, with
// backgrounds and overlays over the rectangle of the step they were applied at. Content that does not grow in
// a direction keeps its ideal size there and is aligned in the room it gets, as a frame aligns its content.
class ChainLayout : public QLayout {
public:
    explicit ChainLayout(QWidget* owner);
    ~ChainLayout() override;

    void setBody(QWidget* body, Qt::Orientations expanding);
    void setSteps(std::vector<ChainStep> steps);
    void setAttachments(std::vector<ChainAttachment> attachments);

    [[nodiscard]] Qt::Orientations chainExpanding() const;
    // The rectangle of a level after the last layout: 0 is the content, steps.size() the whole widget.
    [[nodiscard]] QRectF levelRect(size_t level) const;
    [[nodiscard]] size_t levels() const { return steps_.size(); }
    // Whether a step moves the content off its place (an offset, or padding below zero).
    [[nodiscard]] bool shifts() const {
        return !movedByHolder_ && std::any_of(steps_.begin(), steps_.end(), [](const ChainStep& s) {
            const EdgeInsets& i = s.insets;
            return s.type == ChainStep::Type::offset ||
                   (s.type == ChainStep::Type::padding &&
                    (i.top < 0 || i.leading < 0 || i.bottom < 0 || i.trailing < 0));
        });
    }
    // Whether the outermost step is a frame with a least height and no largest: such a page fills the
    // visible height of a scroll view when that is more (setFillsHeight), its flexible parts sharing the
    // rest.
    [[nodiscard]] bool growsToHeight() const;
    void setFillsHeight(bool on);
    // Where the whole chain sits in room it does not fill (centred unless set).
    void setPlacement(Alignment placement);
    // How far the offsets move the content, all together.
    [[nodiscard]] QPointF offsets() const;
    // The holder places the whole widget where its offsets move it (a map's annotation), so they move
    // nothing inside it, where what they move out would be cut at its edge.
    void setMovedByHolder(bool on);
    // Called each time the steps have been placed (their rectangles may have moved).
    void onPlaced(std::function<void()> placed) { placed_ = std::move(placed); }

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

private:
    QSizeF bodyHint() const;
    QSizeF bodyMinimum() const;
    double bodyHeightFor(double width) const;
    Qt::Orientations expandingAt(size_t level) const;
    QSizeF hintAt(size_t level) const;
    QSizeF minimumAt(size_t level) const;
    double heightAt(size_t level, double width) const;
    QRectF place(const QRectF& room, size_t level, QSizeF ideal, Alignment alignment) const;
    void forgetSizes();

    QWidget* body_ = nullptr;
    Qt::Orientations bodyExpanding_;
    std::vector<ChainStep> steps_;
    std::vector<ChainAttachment> attachments_;
    std::vector<std::unique_ptr<QLayoutItem>> items_;
    std::vector<QRectF> rects_;
    bool fillsHeight_ = false;
    bool movedByHolder_ = false;
    Alignment placement_ = Alignment::center();
    std::function<void()> placed_;
    // What it asks for, kept until it is invalidated: each holder asks again for each width it tries, and
    // a page of nested chains would otherwise be measured whole at every level.
    mutable std::optional<QSize> hint_, minimum_;
    mutable std::array<std::pair<int, int>, 4> heights_{};
    mutable size_t heightsKept_ = 0;
};

} // namespace tandro::ui::qt
