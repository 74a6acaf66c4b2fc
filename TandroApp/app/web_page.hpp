#pragma once

#include <functional>
#include <string>

namespace tandro::app {

/// Builds the address of a page of the service's web app from its path; the section host hands one to each
/// screen.
using WebPage = std::function<std::string(const std::string& path)>;

} // namespace tandro::app
