// The print module: Qt's print dialog, CUPS and the label joiner on qpdf, loaded with the first print.
#include "platform/print/qt/module/label_files.hpp"
#include "platform/print/qt/print_backend.hpp"

#include <cups/cups.h>

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace tandro::platform::print_module {

namespace {

void showPanel(const std::string& jobName, const std::string& title, int pages,
               std::function<void(std::optional<PrintChoice>)> closed) {
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setDocName(QString::fromStdString(jobName));
    // The active window is the dialog's parent, or null when there is none.
    auto* dialog = new QPrintDialog(printer, QApplication::activeWindow());
    // The dialog owns the printer; its own destructor is done with it when `destroyed` is sent.
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    dialog->setWindowTitle(QString::fromStdString(title));
    // Replaces the whole option set, so whatever is not named here is switched off.
    dialog->setOptions(QAbstractPrintDialog::PrintShowPageSize);
    dialog->setMinMax(1, pages);
    // `finished` comes for accepting and rejecting alike, so `closed` is called in both cases;
    // showPanel itself has returned long before.
    QObject::connect(
        dialog, &QDialog::finished, dialog, [dialog, printer, closed = std::move(closed)](int result) {
            std::optional<PrintChoice> choice;
            // Accepting without a printer name counts as cancelled, and a copy count below 1
            // becomes 1.
            if (result == QDialog::Accepted && !printer->printerName().isEmpty())
                choice = PrintChoice{printer->printerName().toStdString(), std::max(1, printer->copyCount())};
            // The dialog is still sending this signal, so it is deleted later, from the event
            // loop, and takes the printer with it.
            dialog->deleteLater();
            closed(std::move(choice));
        });
    dialog->open();
}

int printFile(const std::string& printer, const std::string& file, const std::string& title,
              const CupsOptions& options) {
    cups_option_t* list = nullptr;
    int count = 0;
    // cupsAddOption may move the list and returns its new length, so both are carried along: two
    // different names end with a count of 2.
    for (const auto& [name, value] : options)
        count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
    const int job =
        cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.c_str(), file.c_str(), title.c_str(), count, list);
    cupsFreeOptions(count, list);
    return job;
}

// The order must match PrintBackend's fields: join, showPanel, printFile.
const PrintBackend backend{&joinLabelFiles, &showPanel, &printFile};

} // namespace

} // namespace tandro::platform::print_module

// C linkage keeps the name unmangled, so it must stay equal to `printBackendSymbol` for dlsym to
// find it.
extern "C" __attribute__((visibility("default"))) const tandro::platform::PrintBackend*
tandro_print_backend() {
    return &tandro::platform::print_module::backend;
}
