/*
 * Bridges the module's callback-style dialog to a task that can be awaited, and shows the note for
 * when the module did not load. Both open without blocking, so the main loop must run for them to
 * be answered.
 */
#include "base/async/one_shot.hpp"
#include "base/text/platform_words.hpp"
#include "platform/print/qt/linux_label_printing.hpp"
#include "platform/print/qt/print_backend.hpp"

#include <QApplication>
#include <QMessageBox>

namespace tandro::platform {

namespace {

rt::Task<std::optional<PrintChoice>> showPanel(std::string jobName, int pages) {
    // A missing module answers none, which the caller cannot tell from a cancelled panel.
    const PrintBackend* backend = printBackend();
    if (!backend)
        co_return std::nullopt;
    // `jobName` can be captured by reference because it lives in this coroutine's frame, which
    // stays while it is suspended.
    co_return co_await rt::awaitCallback<std::optional<PrintChoice>>(
        [backend, &jobName, pages](rt::OneShot<std::optional<PrintChoice>> closed) {
            backend->showPanel(
                jobName, text::platformWords(jobName), pages,
                [closed](std::optional<PrintChoice> choice) { closed.resolve(std::move(choice)); });
        });
}

} // namespace

void sayPrintingIsUnavailable(const std::string& why) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Printing isn\u2019t available"),
                                QStringLiteral("Labels can\u2019t be printed on this computer."),
                                QMessageBox::Ok, QApplication::activeWindow());
    box->setInformativeText(QString::fromStdString(why));
    // Nobody keeps a pointer to the box: closing it deletes it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

PrintPanel qtPrintPanel() {
    return [](std::string jobName, int pages) { return showPanel(std::move(jobName), pages); };
}

} // namespace tandro::platform
