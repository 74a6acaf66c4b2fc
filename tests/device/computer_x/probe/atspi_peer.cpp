// Another program on the accessibility bus for the reader's tests: one window with a button. It says
// "shown" on its standard output once the window is up.
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPushButton window("Peer button");
    window.setWindowTitle("Peer");
    window.resize(240, 120);
    window.show();
    QTimer::singleShot(0, [] {
        std::puts("shown");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
