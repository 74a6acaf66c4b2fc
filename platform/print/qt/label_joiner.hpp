#pragma once

#include <string>
#include <vector>

namespace tandro::platform {

/// Label files joined into one PDF document.
struct JoinedLabels {
    /// The document's bytes; empty when no page was left.
    std::string pdf;
    int pages = 0;
};

/// Every page of each PDF, and each picture QtGui can read as one page of its own size, in the order given.
/// A file that is neither (a PDF qpdf cannot read included) is skipped, and so is a page that cannot be
/// copied; a PDF without pages adds nothing and is not tried as a picture.
JoinedLabels joinLabels(const std::vector<std::string>& files);

} // namespace tandro::platform
