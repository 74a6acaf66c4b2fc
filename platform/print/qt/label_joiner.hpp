#pragma once

#include "platform/print/qt/print_backend.hpp"

#include <string>
#include <vector>

namespace tandro::platform {

/// Every page of each PDF, and each picture QtGui can read as one page of its own size, in the order given.
/// A file that is neither (a PDF qpdf cannot read included) is skipped, and so is a page that cannot be
/// copied; a PDF without pages adds nothing and is not tried as a picture. Loads the print module; nothing
/// is joined when it cannot be loaded.
JoinedLabels joinLabels(const std::vector<std::string>& files);

} // namespace tandro::platform
