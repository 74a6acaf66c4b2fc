// A plain Qt window of the program's shape: a column of section buttons beside a stack of full pages, each
// of many lines and a colour of its own. A click on a button shows its page and titles the window by it, as
// the program's sidebar does; the tests of the screen take it for what any Qt window gets on the desktop.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <array>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1000, 700);
    auto* row = new QHBoxLayout(&window);
    auto* buttons = new QVBoxLayout;
    row->addLayout(buttons);
    auto* stack = new QStackedWidget;
    row->addWidget(stack, 1);
    const std::array<const char*, 8> names{"Home",      "Inbox",    "Website",  "Sales",
                                           "Customers", "Bookings", "Products", "Marketing"};
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        const QString name = QString::fromLatin1(names[static_cast<std::size_t>(i)]);
        auto* button = new QPushButton(name);
        buttons->addWidget(button);
        auto* page = new QWidget;
        auto* lines = new QVBoxLayout(page);
        lines->addWidget(new QLabel(QStringLiteral("<h1>%1</h1>").arg(name)));
        for (int line = 0; line < 28; ++line)
            lines->addWidget(new QLabel(QStringLiteral("%1, line %2 of the page").arg(name).arg(line)));
        page->setAutoFillBackground(true);
        QPalette colours = page->palette();
        colours.setColor(QPalette::Window, QColor::fromHsl(i * 45, 150, 215));
        page->setPalette(colours);
        stack->addWidget(page);
        QObject::connect(button, &QPushButton::clicked, [&window, stack, i, name] {
            stack->setCurrentIndex(i);
            window.setWindowTitle(name);
        });
    }
    buttons->addStretch();
    window.setWindowTitle(QString::fromLatin1(names[0]));
    window.show();
    return app.exec();
}
