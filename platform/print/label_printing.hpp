#pragma once

#include "base/async/task.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tandro::platform {

/// Prints shipping label files: every page of each PDF and each picture as a page, in the order given, as one
/// job under a name. Main thread only.
class LabelPrinting {
public:
    virtual ~LabelPrinting() = default;

    /// Shows the print panel for the joined files and returns once it has closed (printed or cancelled; the
    /// outcome is not reported). Files that are neither a readable PDF nor a picture are skipped; when no
    /// page is left no panel shows. Never throws but for cancellation.
    virtual rt::Task<void> print(std::vector<std::string> files, std::string jobName) = 0;
};

/// The desktop's printing: Qt's print panel, the job handed to CUPS. Needs the running Qt application; made
/// by the platform's print backend (tandro_platform_print_qt).
std::shared_ptr<LabelPrinting> makeLinuxLabelPrinting();

} // namespace tandro::platform
