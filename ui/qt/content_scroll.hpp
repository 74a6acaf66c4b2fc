#pragma once

#include <QScrollArea>

namespace tandro::ui::qt {

// A window's content, which scrolls where the window is smaller than the content needs: on a screen too
// small for it. Where there is room it asks for what the content asks for, and fills the window.
class ContentScroll final : public QScrollArea {
public:
    explicit ContentScroll(QWidget* content);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the screen has room for beside the rest of the window (its menu bar).
    [[nodiscard]] QSize room() const;
    // The content's least size; content that scrolls up and down keeps its width beside the scroll bar.
    [[nodiscard]] QSize needs() const;
};

} // namespace tandro::ui::qt
