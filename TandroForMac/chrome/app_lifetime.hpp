#pragma once

#include "TandroApp/session/session_model.hpp"
#include "base/async/keyed_task.hpp"
#include "base/async/spawn.hpp"
#include "base/observe/observation.hpp"

#include <functional>
#include <memory>

namespace tandro {

class MeImporter;

/// The background work of the whole program, for as long as it runs, whatever window is open and whether or
/// not the desktop has a tray: the session's keep-fresh loop, the import of the person's own messages and
/// notes into Me while signed in, and opening and closing the Ask panel as the session's `askOpen` says.
/// Main thread only.
class AppLifetime {
public:
    static constexpr double keepFreshSeconds = 300;
    static constexpr rt::Duration importPause = rt::secs(60);

    struct Panel {
        /// `askOpen` became true.
        std::function<void()> show;
        /// `askOpen` became false (after a live voice call of the current space has been ended).
        std::function<void()> hide;
    };

    /// Starts all three at once.
    AppLifetime(std::shared_ptr<SessionModel> session, std::shared_ptr<MeImporter> me, Panel panel);
    AppLifetime(const AppLifetime&) = delete;
    AppLifetime& operator=(const AppLifetime&) = delete;

private:
    void followPhase();
    void followAskOpen();

    std::shared_ptr<SessionModel> session_;
    std::shared_ptr<MeImporter> me_;
    Panel panel_;
    rt::ScopedTask keepFresh_;
    rt::KeyedTask<SessionModel::Phase> import_;
    rt::Tracker phase_;
    rt::Tracker askOpen_;
    bool wasOpen_ = false;
};

} // namespace tandro
