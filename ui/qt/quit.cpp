#include "ui/qt/quit.hpp"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace tandro::ui::qt {

namespace {

bool quittingNow = false;
bool windowsClosing = false;
// The loop level of the program's own loop while it runs. Without one (a test), control between events is
// the outermost.
int outermost = 0;

bool underALoop() {
    return QThread::currentThread()->loopLevel() > outermost;
}

// What waits for the loops over the outermost to return. A loop gives no sign as it returns, so the wait
// looks again a moment later for as long as anything waits.
std::vector<std::function<void()>>& waiting() {
    static std::vector<std::function<void()>> jobs;
    return jobs;
}

void runWaiting() {
    auto jobs = std::exchange(waiting(), {});
    for (auto& job : jobs)
        job();
}

void afterLoops(std::function<void()> job) {
    if (!underALoop()) {
        job();
        return;
    }
    waiting().push_back(std::move(job));
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setInterval(20);
        QObject::connect(timer.data(), &QTimer::timeout, [] {
            if (underALoop())
                return;
            timer->stop();
            runWaiting();
        });
    }
    timer->start();
}

// Every popup menu and modal dialog closes, the innermost first, so that each exec under them returns.
void endLoops() {
    for (QWidget *w = QApplication::activePopupWidget(), *last = nullptr; w && w != last;
         last = w, w = QApplication::activePopupWidget())
        w->close();
    for (QWidget *w = QApplication::activeModalWidget(), *last = nullptr; w && w != last;
         last = w, w = QApplication::activeModalWidget())
        if (!w->close())
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->done(QDialog::Rejected);
}

} // namespace

int runApplication() {
    outermost = QThread::currentThread()->loopLevel() + 1;
    const int code = QApplication::exec();
    outermost = QThread::currentThread()->loopLevel();
    // A loop that did not end when asked ended with the program's: what waited for it goes now.
    runWaiting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}

void quitApplication() {
    if (quittingNow)
        return;
    quittingNow = true;
    if (underALoop()) {
        endLoops();
        // A loop that does not end when asked (a drag) ends with all the others a moment later.
        QTimer::singleShot(2000, qApp, [] {
            if (!windowsClosing)
                QCoreApplication::exit(0);
        });
    }
    afterLoops([] {
        windowsClosing = true;
        // The windows close first, so their content ends as a closed window's does: what Qt's quit does,
        // here also where the loop has already ended (a loop that would not end ended it), and then quit does
        // nothing.
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        QCoreApplication::exit(0);
    });
}

bool quitting() {
    return quittingNow;
}

void retireWindow(QWidget& window) {
    const auto dialogs = window.findChildren<QDialog*>();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        if ((*it)->isVisible())
            (*it)->done(QDialog::Rejected);
    window.hide();
    // Under a loop, its parent's end must not take it before its own.
    if (window.parentWidget() && underALoop())
        window.setParent(nullptr, window.windowFlags());
    afterLoops([gone = QPointer<QWidget>(&window)] {
        if (gone)
            gone->deleteLater();
    });
}

} // namespace tandro::ui::qt
