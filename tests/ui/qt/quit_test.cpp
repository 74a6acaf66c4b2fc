#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/quit.hpp"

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

} // namespace
} // namespace tandro::ui::qt
