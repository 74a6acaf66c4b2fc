/*
 * Copies the string GLib allocates for a path's last part into a std::string, then frees the
 * original.
 */
#include "platform/files/display_name.hpp"

#include <glib.h>

namespace tandro::platform {

std::string displayName(const std::filesystem::path& path) {
    gchar* shown = g_filename_display_basename(path.c_str());
    std::string out = shown ? shown : "";
    g_free(shown);
    return out;
}

} // namespace tandro::platform
