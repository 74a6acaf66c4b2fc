#include "ui/qt/desktop/quit.hpp"

#include "base/async/qt/posted_events.hpp"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <functional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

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

// The windows' close as at the end of a session: a panel or a sheet refuses nothing then.
void closeWindows() {
    windowsClosing = true;
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
}

// The signals that end a program from outside reach the loop through a pipe, the only thing a handler may
// safely do; a second one ends the process at once, as when the first found the loop stuck.
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t signalled = 0;

void onEndSignal(int signal) {
    if (signalled) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    signalled = 1;
    const int saved = errno;
    const char byte = 1;
    (void)!::write(signalPipe[1], &byte, 1);
    errno = saved;
}

// A quit that did not come through quitApplication (the session manager's end of the session, the last
// window closed) takes its path, so that every end ends the same way.
class QuitRouter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        rt::qt::takeOver(event);
        if (watched == qApp && event->type() == QEvent::Quit && !windowsClosing) {
            quitApplication();
            return true;
        }
        return false;
    }
};

void followEnds() {
    static QuitRouter* router = nullptr;
    if (!router) {
        router = new QuitRouter;
        router->setParent(qApp);
        qApp->installEventFilter(router);
    }
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        quitApplication();
    });
    struct sigaction action {};
    action.sa_handler = &onEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

int runApplication(const std::function<void()>& atEnd) {
    followEnds();
    outermost = QThread::currentThread()->loopLevel() + 1;
    const int code = QApplication::exec();
    outermost = QThread::currentThread()->loopLevel();
    // A loop that did not end when asked ended with the program's: what waited for it goes now.
    runWaiting();
    // A loop ended without quitApplication (a mode of the program that ends by itself): its windows get
    // their close all the same.
    if (!windowsClosing) {
        quittingNow = true;
        closeWindows();
    }
    if (atEnd)
        atEnd();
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
        // The windows close first, so their content ends as a closed window's does: what Qt's quit does,
        // here also where the loop has already ended (a loop that would not end ended it), and then quit does
        // nothing.
        closeWindows();
        QCoreApplication::exit(0);
    });
}

bool quitting() {
    return quittingNow;
}

namespace {
constexpr const char* kRetired = "tandroRetired";
} // namespace

bool retired(const QWidget& window) {
    return window.property(kRetired).toBool();
}

void retireWindow(QWidget& window) {
    window.setProperty(kRetired, true);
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
