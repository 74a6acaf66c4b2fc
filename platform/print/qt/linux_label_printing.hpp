#pragma once

#include "platform/print/label_printing.hpp"
#include "platform/print/qt/print_backend.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandro::platform {

/// The panel: shown for a job of `pages` pages, it answers with the choice, or none when cancelled. Runs on
/// the main thread and returns once the panel has closed.
using PrintPanel = std::function<rt::Task<std::optional<PrintChoice>>(std::string jobName, int pages)>;

/// Qt's print dialog, window-modal over the active window, opened with open() (never exec(), whose nested
/// loop would run the main queue inside the dialog). Printing to a file is not offered: a job goes to a
/// printer.
PrintPanel qtPrintPanel();

/// Tells the person, in a window-modal note over the active window, that labels cannot be printed and why
/// (the print module did not load). Main thread.
void sayPrintingIsUnavailable(const std::string& why);

/// The one CUPS call printing makes; tests put their own in its place.
struct CupsCalls {
    using Options = CupsOptions;
    /// Sends a PDF file to a printer under a title; the job id, 0 when CUPS refused it. Blocks.
    std::function<int(const std::string& printer, const std::string& file, const std::string& title,
                      const Options& options)>
        printFile;

    /// cupsPrintFile2 on the default CUPS connection, through the print module (0 when it cannot be loaded).
    static CupsCalls system();
};

/// Joins the files (`joinLabels`), shows the panel when a page is left, and hands the joined PDF to CUPS for
/// the chosen printer with its copies, fitted to the page, titled with the job name. The file is written and
/// sent off the main thread.
std::shared_ptr<LabelPrinting> makeLinuxLabelPrinting(PrintPanel panel, CupsCalls cups);

} // namespace tandro::platform
