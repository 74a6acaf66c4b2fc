#pragma once

#include "TandroApp/session/session_model.hpp"
#include "base/async/keyed_task.hpp"
#include "base/async/spawn.hpp"
#include "base/observe/observation.hpp"

#include <memory>

namespace tandro {

class MeImporter;

/// The background work of the whole program for as long as it runs, whatever window is open and whether
/// or not the desktop has a tray: the session's keep-fresh loop, and while signed in the import of the
/// person's own messages and notes into Me (a pass at once, then one a minute after each pass). Main thread
/// only.
class AppLifetime {
public:
    static constexpr double keepFreshSeconds = 300;
    static constexpr rt::Duration importPause = std::chrono::seconds(60);

    /// Starts both at once.
    AppLifetime(std::shared_ptr<SessionModel> session, std::shared_ptr<MeImporter> me);
    AppLifetime(const AppLifetime&) = delete;
    AppLifetime& operator=(const AppLifetime&) = delete;

private:
    void followPhase();

    std::shared_ptr<SessionModel> session_;
    std::shared_ptr<MeImporter> me_;
    rt::ScopedTask keepFresh_;
    // Restarted on every change of phase; a run outside signedIn only forgets the person.
    rt::KeyedTask<SessionModel::Phase> import_;
    rt::Tracker phase_;
};

} // namespace tandro
