#include "ui/qt/windows/popup_grab.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <QWindow>

#include "ui/qt/desktop/window_fit.hpp"

namespace tandro::ui::qt {

namespace {

constexpr const char* kReshowing = "tandroPopupReshowing";

void setType(QWindow& window, Qt::WindowType type) {
    window.setFlags((window.flags() & ~Qt::WindowType_Mask) | type);
}

// Until the pop-up shown without a grab hides: its window a pop-up with a grab again for its next opening,
// and the program going to the background ends it.
class WithoutGrab final : public QObject {
public:
    explicit WithoutGrab(QWidget& popup) : QObject(&popup), popup_(&popup) {
        popup.installEventFilter(this);
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                         [this](Qt::ApplicationState s) {
                             if (s != Qt::ApplicationActive && popup_ && popup_->isVisible())
                                 popup_->close();
                         });
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && popup_ && !popup_->property(kReshowing).toBool()) {
            if (QWindow* handle = popup_->windowHandle())
                setType(*handle, Qt::Popup);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> popup_;
};

// The compositor ends a pop-up through its window (Qt closes the window), where the program closes the
// widget: a close the window is asked for is the compositor's.
class RefusedPopups final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || !watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        QWidget* w = window->handle() ? QWidget::find(window->winId()) : nullptr;
        if (!w || w->windowHandle() != window || !grabRefused(*w))
            return false;
        event->ignore();
        showWithoutGrab(*w);
        return true;
    }
};

} // namespace

bool grabRefused(const QWidget& popup) {
    const QWindow* handle = popup.windowHandle();
    return onWayland() && popup.windowType() == Qt::Popup && handle && handle->type() == Qt::Popup &&
           popup.isVisible() && !handle->isExposed();
}

bool reshowingWithoutGrab(const QWidget& popup) {
    return popup.property(kReshowing).toBool();
}

void showWithoutGrab(QWidget& popup) {
    QWindow* handle = popup.windowHandle();
    if (!handle)
        return;
    popup.setProperty(kReshowing, true);
    popup.hide();
    // Qt makes a pop-up of a window's tool tip without a grab; the widget stays Qt's popup.
    setType(*handle, Qt::ToolTip);
    popup.show();
    popup.setProperty(kReshowing, false);
    new WithoutGrab(popup);
}

void reopenRefusedPopups() {
    constexpr const char* kWatched = "tandroRefusedPopupsWatched";
    if (qApp->property(kWatched).toBool())
        return;
    qApp->setProperty(kWatched, true);
    qApp->installEventFilter(new RefusedPopups(qApp));
}

} // namespace tandro::ui::qt
