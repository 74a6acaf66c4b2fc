#pragma once

#include "platform/print/qt/print_backend.hpp"

#include <string>
#include <vector>

namespace tandro::platform::print_module {

/// The joiner on qpdf and QtGui (see `joinLabels`).
JoinedLabels joinLabelFiles(const std::vector<std::string>& files);

} // namespace tandro::platform::print_module
