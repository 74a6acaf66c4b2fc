#pragma once
// The pages of a PDF as qpdf reads them. Its own file, kept to the C++17 the qpdf headers build under with
// every compiler, so that the tests themselves never include qpdf.

#include <string>
#include <utility>
#include <vector>

namespace tandro::platform::test {

/// The width and height in points of each page of a PDF.
std::vector<std::pair<int, int>> pageSizes(const std::string& pdf);

} // namespace tandro::platform::test
