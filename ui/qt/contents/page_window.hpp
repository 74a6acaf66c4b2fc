#pragma once

#include <QObject>
#include <QPointer>

class QEvent;
class QWheelEvent;
class QWidget;

namespace tandro::ui::qt {

/// A widget that draws with OpenGL (a web page) shown in the place of a node, in a window of its own. A
/// window of ours that took such a widget in would switch to OpenGL by having its native window made anew
/// (a new X window, placed again). So the widget lives in a child window of ours, over the node and cut to
/// the part of it that shows through the scroll views around it (a clip shape's rounded corners are not cut),
/// and our windows stay as they are. Being a window, it covers whatever is stacked over the node; it shows
/// only while `setShown`.
class PageWindow final : public QObject {
public:
    /// `place` is the node's widget; `page` moves into the window.
    PageWindow(QWidget& place, QWidget& page);
    ~PageWindow() override;
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    void setShown(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void handOn(const QWheelEvent& wheel);

    QWidget& place_;
    QWidget& page_;
    QWidget* window_;
    // Holds the window in ours; a child of our top-level window, not of the node, so that no scroll view
    // around the node gives it (and the views around it) native windows of their own.
    QPointer<QWidget> container_;
    bool shown_ = false;
};

} // namespace tandro::ui::qt
