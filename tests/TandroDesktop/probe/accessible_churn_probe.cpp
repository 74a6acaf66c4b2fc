// A window whose accessible tree changes many times a second: its boxes are checked and unchecked, enabled
// and disabled, shown and hidden and renamed on a short timer, so that a screen reader walking it meets a
// stream of events while it reads.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Churn");
    auto* layout = new QVBoxLayout(&window);
    std::vector<QCheckBox*> boxes;
    std::vector<QLabel*> labels;
    for (int i = 0; i < 24; ++i) {
        boxes.push_back(new QCheckBox(QString("Box %1").arg(i)));
        labels.push_back(new QLabel(QString("Label %1").arg(i)));
        layout->addWidget(boxes.back());
        layout->addWidget(labels.back());
    }
    layout->addWidget(new QPushButton("Still"));
    int tick = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++tick;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            boxes[i]->setChecked((tick + i) % 2 == 0);
            boxes[i]->setEnabled((tick + i) % 3 != 0);
            labels[i]->setVisible((tick + i) % 4 != 0);
            labels[i]->setText(QString("Label %1 at %2").arg(i).arg(tick));
        }
        if (tick % 2 == 0)
            boxes[static_cast<std::size_t>(tick) % boxes.size()]->setFocus();
    });
    timer.start(20);
    window.show();
    return app.exec();
}
