#pragma once

#include <string>

namespace tandro {

/// Posts one report as JSON to an https destination with libcurl (certificates verified, no redirects, 10
/// seconds at most); true for a 2xx answer. Blocking: for the reports' own thread.
bool postCrashReport(const std::string& destination, const std::string& body);

} // namespace tandro
