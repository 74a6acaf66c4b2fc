#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::platform {

/// The registered MIME type of a file-name extension ("pdf" → "application/pdf"), from the freedesktop
/// shared-mime-info globs of the data directories; none for an unknown or empty extension. Matching ignores
/// case; among several types the one with the highest weight wins.
std::optional<std::string> mimeTypeForExtension(std::string_view extension);

/// The same over given globs2 files, for tests.
std::optional<std::string> mimeTypeForExtension(std::string_view extension,
                                                const std::vector<std::filesystem::path>& globFiles);

} // namespace tandro::platform
