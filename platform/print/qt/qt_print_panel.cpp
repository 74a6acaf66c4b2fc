#include "base/async/one_shot.hpp"
#include "base/text/platform_words.hpp"
#include "platform/print/qt/linux_label_printing.hpp"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace tandro::platform {

namespace {

rt::Task<std::optional<PrintChoice>> showPanel(std::string jobName, int pages) {
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setDocName(QString::fromStdString(jobName));
    auto* dialog = new QPrintDialog(printer, QApplication::activeWindow());
    // The dialog owns the printer; its own destructor is done with it when `destroyed` is sent.
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    dialog->setWindowTitle(QString::fromStdString(text::platformWords(jobName)));
    dialog->setOptions(QAbstractPrintDialog::PrintShowPageSize);
    dialog->setMinMax(1, pages);
    co_return co_await rt::awaitCallback<
        std::optional<PrintChoice>>([dialog, printer](rt::OneShot<std::optional<PrintChoice>> closed) {
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, printer, closed](int result) {
            std::optional<PrintChoice> choice;
            if (result == QDialog::Accepted && !printer->printerName().isEmpty())
                choice = PrintChoice{printer->printerName().toStdString(), std::max(1, printer->copyCount())};
            dialog->deleteLater();
            closed.resolve(std::move(choice));
        });
        dialog->open();
    });
}

} // namespace

PrintPanel qtPrintPanel() {
    return [](std::string jobName, int pages) { return showPanel(std::move(jobName), pages); };
}

} // namespace tandro::platform
