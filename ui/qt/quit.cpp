#include "ui/qt/quit.hpp"

#include <QApplication>

namespace tandro::ui::qt {

namespace {
bool quittingNow = false;
} // namespace

void quitApplication() {
    if (quittingNow)
        return;
    quittingNow = true;
    // The windows close first, so their content ends as a closed window's does.
    QApplication::quit();
    QCoreApplication::exit(0);
}

bool quitting() {
    return quittingNow;
}

} // namespace tandro::ui::qt
