#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdlib>
#include <string>

#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/desktop/quit.hpp"

namespace tandro::ui::qt {
namespace {

class Counted final : public QWidget {
public:
    explicit Counted(int& closes) : closes_(closes) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes_;
        event->accept();
    }

private:
    int& closes_;
};

// Runs the program's loop, quitting under a loop that does not end when asked; the process ends with 0 when
// the loop returned 0 and both windows got their close.
[[noreturn]] void quitUnderAStuckLoop() {
    testing::app();
    int closes = 0;
    Counted a(closes);
    Counted b(closes);
    a.show();
    b.show();
    QTimer::singleShot(0, [] {
        QTimer::singleShot(0, [] { quitApplication(); });
        QEventLoop stuck; // nothing but the program's end ends it
        stuck.exec();
    });
    const int code = runApplication();
    std::_Exit(code == 0 && closes == 2 ? 0 : 1 + closes);
}

// Quitting under a loop that does not end when asked (a drag's) ends it with the program's loop a moment
// later, and every window still gets its close. Quitting happens once a process: the run is a process of its
// own.
TEST(QuitDeathTest, AfterALoopThatWouldNotEndEveryWindowStillGetsItsClose) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(quitUnderAStuckLoop(), ::testing::ExitedWithCode(0), "");
}

// A window holding a draft no one saved: its close keeps it, as a closing window's content does.
class Draft final : public QWidget {
public:
    explicit Draft(std::string& kept) : kept_(kept) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        kept_ = "draft";
        event->accept();
    }

private:
    std::string& kept_;
};

enum class End { quit, signal, sessionEnd, signalUnderADialog, ownExit };

// Ends the program's loop one way; the process ends with 0 when both windows got their close before the end
// job ran, and the end job found the draft kept.
[[noreturn]] void endBy(End end) {
    testing::app();
    int closes = 0;
    std::string kept;
    Counted plain(closes);
    Draft draft(kept);
    plain.show();
    draft.show();
    QTimer::singleShot(0, [end] {
        switch (end) {
        case End::quit:
            quitApplication();
            break;
        case End::signal:
            ::raise(SIGTERM);
            break;
        case End::sessionEnd: {
            // What the session manager's end of the session sends.
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
            break;
        }
        case End::signalUnderADialog: {
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
            QDialog dialog;
            dialog.exec();
            break;
        }
        case End::ownExit:
            QCoreApplication::exit(0);
            break;
        }
    });
    int closedBeforeTheEnd = -1;
    std::string keptAtTheEnd;
    const int code = runApplication([&] {
        closedBeforeTheEnd = closes + (kept.empty() ? 0 : 1);
        keptAtTheEnd = kept;
    });
    std::_Exit(code == 0 && closedBeforeTheEnd == 2 && keptAtTheEnd == "draft" ? 0 : 10 + closedBeforeTheEnd);
}

// However the program ends (Quit, SIGTERM, the session's end, a signal under a dialog's loop, a loop ended by
// itself), its windows get their close first and what they keep is there when the end job writes what the
// program keeps. Each end is a process of its own.
TEST(QuitDeathTest, EveryEndClosesTheWindowsBeforeWhatTheProgramKeepsIsWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const End end : {End::quit, End::signal, End::sessionEnd, End::signalUnderADialog, End::ownExit})
        EXPECT_EXIT(endBy(end), ::testing::ExitedWithCode(0), "") << static_cast<int>(end);
}

} // namespace
} // namespace tandro::ui::qt
