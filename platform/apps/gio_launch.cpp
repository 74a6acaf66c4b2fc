#include "platform/apps/gio_launch.hpp"

#include "platform/process/program_start.hpp"

namespace tandro::platform::apps {

bool launchInOwnSession(GAppInfo* app, GList* uris, GAppLaunchContext* context, GError** error) {
    if (!G_IS_DESKTOP_APP_INFO(app)) {
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "it has no desktop entry");
        return false;
    }
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts the program from a child of its own that it reaps at
    // once, so the program is never this program's child, and the step runs in the program's own process.
    return g_desktop_app_info_launch_uris_as_manager_with_fds(
        G_DESKTOP_APP_INFO(app), uris, context, G_SPAWN_SEARCH_PATH,
        [](gpointer) { setUpChild(ProgramGroup::ownSession); }, nullptr, nullptr, nullptr, -1, -1, -1, error);
}

} // namespace tandro::platform::apps
