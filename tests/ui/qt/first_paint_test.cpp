#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <memory>
#include <string>

#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/desktop/first_paint.hpp"

namespace tandro::ui::qt {
namespace {

constexpr int noDeadline = 600'000;

void runPosted() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// What waits for the first paint runs once the paint is done, in the order it was asked for, and only
// while its owner lives; what is asked for later waits for the next paint.
TEST(FirstPaint, WaitingActionsRunAfterThePaintInTheOrderAskedFor) {
    testing::app();
    QWidget window;
    window.resize(80, 60);
    window.show();
    runPosted();

    std::string ran;
    QObject owner;
    auto gone = std::make_unique<QObject>();
    afterFirstPaint(
        &owner, [&] { ran += "a"; }, noDeadline);
    afterFirstPaint(
        gone.get(), [&] { ran += "x"; }, noDeadline);
    afterFirstPaint(
        &owner,
        [&] {
            ran += "b";
            afterFirstPaint(
                &owner, [&] { ran += "d"; }, noDeadline);
        },
        noDeadline);
    afterFirstPaint(
        &owner, [&] { ran += "c"; }, noDeadline);
    gone.reset();
    runPosted();
    EXPECT_EQ(ran, "") << "nothing runs before a paint";

    window.repaint();
    EXPECT_EQ(ran, "") << "nothing runs in the middle of the paint";
    runPosted();
    EXPECT_EQ(ran, "abc");

    window.repaint();
    runPosted();
    EXPECT_EQ(ran, "abcd");
    window.repaint();
    runPosted();
    EXPECT_EQ(ran, "abcd") << "each runs once";
}

} // namespace
} // namespace tandro::ui::qt
