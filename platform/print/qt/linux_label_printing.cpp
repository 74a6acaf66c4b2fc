/*
 * Turns label files into one CUPS job: the files are joined and the panel awaited first, then the
 * joined bytes go to a serial queue whose thread writes a temporary file and sends it. The
 * coroutine resumes once that work is over, whether or not CUPS took the job. Panel and CUPS call
 * come in as functions, so either can be replaced.
 */
#include "platform/print/qt/linux_label_printing.hpp"

#include "base/async/blocking.hpp"
#include "base/async/one_shot.hpp"
#include "base/async/serial_queue.hpp"
#include "platform/print/qt/label_joiner.hpp"
#include "platform/print/qt/print_backend.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace tandro::platform {

namespace {

/// Writes the document to a file of its own under the temporary folder, sends it, and removes the file
/// (CUPS has read it by the time it answers).
void submit(const CupsCalls& cups, const std::string& pdf, const PrintChoice& choice,
            const std::string& title) {
    rt::assertBlockingAllowed("printing a label");
    std::string path = (std::filesystem::temp_directory_path() / "tandro-label-XXXXXX.pdf").string();
    // The 4 is the length of ".pdf", which mkstemps leaves in place while it fills in the X's;
    // `path` is changed to the real name that CUPS and the removal need.
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0)
        return;
    std::size_t written = 0;
    // One write may take only part: if 4096 of 10000 bytes go, the next starts at offset 4096 with
    // 5904 left. An error leaves `written` short, and a cut-off document is not sent.
    while (written < pdf.size()) {
        const auto n = ::write(fd, pdf.data() + written, pdf.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (written == pdf.size())
        (void)cups.printFile(choice.printer, path, title,
                             {{"copies", std::to_string(choice.copies)}, {"fit-to-page", "true"}});
    std::remove(path.c_str());
}

class LinuxLabelPrinting final : public LabelPrinting {
public:
    LinuxLabelPrinting(PrintPanel panel, CupsCalls cups) : panel_(std::move(panel)), cups_(std::move(cups)) {}

    rt::Task<void> print(std::vector<std::string> files, std::string jobName) override {
        // Without its module printing says so, where it would otherwise do nothing.
        std::string why;
        if (!printBackend(&why)) {
            sayPrintingIsUnavailable(why);
            co_return;
        }
        JoinedLabels joined = joinLabels(files);
        if (joined.pages == 0)
            co_return;
        auto asking = panel_(jobName, joined.pages);
        const auto choice = co_await std::move(asking);
        if (!choice)
            co_return;
        // The queue's thread is made with the first job, not at start-up.
        if (!queue_)
            queue_ = std::make_shared<rt::SerialQueue>("tandro.print");
        auto queue = queue_;
        co_await rt::awaitCallback<bool>([&](rt::OneShot<bool> sent) {
            // Runs on the queue's thread, so it holds its own values and uses nothing of the
            // coroutine's frame or this object.
            queue->send([sent, cups = cups_, pdf = std::move(joined.pdf), choice = *choice, jobName] {
                submit(cups, pdf, choice, jobName);
                sent.resolve(true);
            });
        });
    }

private:
    PrintPanel panel_;
    CupsCalls cups_;
    std::shared_ptr<rt::SerialQueue> queue_{};
};

} // namespace

CupsCalls CupsCalls::system() {
    return CupsCalls{[](const std::string& printer, const std::string& file, const std::string& title,
                        const Options& options) {
        // Looked up at each call, so building a CupsCalls does not load the module.
        const PrintBackend* backend = printBackend();
        return backend ? backend->printFile(printer, file, title, options) : 0;
    }};
}

std::shared_ptr<LabelPrinting> makeLinuxLabelPrinting(PrintPanel panel, CupsCalls cups) {
    return std::make_shared<LinuxLabelPrinting>(std::move(panel), std::move(cups));
}

std::shared_ptr<LabelPrinting> makeLinuxLabelPrinting() {
    return makeLinuxLabelPrinting(qtPrintPanel(), CupsCalls::system());
}

} // namespace tandro::platform
