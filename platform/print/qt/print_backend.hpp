#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandro::platform {

/// What the person chose in the print panel.
struct PrintChoice {
    std::string printer;
    int copies = 1;
    bool operator==(const PrintChoice&) const = default;
};

/// Label files joined into one PDF document.
struct JoinedLabels {
    /// The document's bytes; empty when no page was left.
    std::string pdf;
    int pages = 0;
};

using CupsOptions = std::vector<std::pair<std::string, std::string>>;

/// What printing needs of Qt's print support, CUPS and qpdf (with GnuTLS and the rest they pull in), kept in
/// a module of its own that is loaded with the first print, so that a start loads none of them. The module
/// stands on Qt alone: it shares no state of the program's.
struct PrintBackend {
    /// `joinLabels`.
    JoinedLabels (*join)(const std::vector<std::string>& files);
    /// Qt's print dialog for `pages` pages, window-modal over the active window and opened with open()
    /// (never exec()); `closed` gets the choice, or none when cancelled. Main thread.
    void (*showPanel)(const std::string& jobName, const std::string& title, int pages,
                      std::function<void(std::optional<PrintChoice>)> closed);
    /// cupsPrintFile2 on the default CUPS connection: the job id, 0 when CUPS refused it. Blocks.
    int (*printFile)(const std::string& printer, const std::string& file, const std::string& title,
                     const CupsOptions& options);
};

/// The module's one entry point, looked up by this name.
using GetPrintBackend = const PrintBackend* (*)();
inline constexpr const char* printBackendSymbol = "tandro_print_backend";

/// The print module's backend, loaded the first time it is asked for (from any thread); null when it cannot
/// be loaded, then `why` says why.
const PrintBackend* printBackend(std::string* why = nullptr);

} // namespace tandro::platform
