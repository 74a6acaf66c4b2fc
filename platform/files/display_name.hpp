#pragma once

#include <filesystem>
#include <string>

namespace tandro::platform {

/// The last part of a file's path as a person reads it and as it is sent by name, by GLib's rules
/// (g_filename_display_basename): UTF-8 text whatever bytes the name holds, read in the encoding the
/// desktop keeps names in, else each byte that is no text a U+FFFD. The file itself is still opened by its
/// bytes, never by this name.
std::string displayName(const std::filesystem::path& path);

} // namespace tandro::platform
