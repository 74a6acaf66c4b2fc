/*
 * Wraps the desktop shell and ties the session's refresh to the window, with one small coroutine
 * serving both the first showing and each later activation.
 */
#include "TandroApp/shell/shell_view.hpp"

#include "TandroApp/session/session_model.hpp"
#include "TandroApp/shell/desktop_shell.hpp"
#include "base/async/spawn.hpp"

namespace tandro {

namespace {
// The frame's own pointer keeps the session until the refresh ends.
rt::Task<void> refreshOnce(std::shared_ptr<SessionModel> session) {
    co_await session->refresh();
}
} // namespace

ui::Node ShellView::body(ui::Context& context) const {
    auto session = this->session;
    ui::Node shell = ui::Group({DesktopShell{session}});
    shell.task([session] { return refreshOnce(session); })
        .onChange(context.env().scenePhase, [session](const ui::ScenePhase& phase) {
            if (phase == ui::ScenePhase::active)
                rt::spawn(rt::mainQueue(), refreshOnce(session));
        });
    return shell;
}

} // namespace tandro
