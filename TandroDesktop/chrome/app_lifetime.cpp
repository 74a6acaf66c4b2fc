/*
 * Ties two background loops to this object: one keeps the session fresh, the other imports while
 * the person is signed in. Each phase change replaces the import task, whose first step hands the
 * importer the current person or none.
 */
#include "TandroDesktop/chrome/app_lifetime.hpp"

#include "TandroDesktopApp/me/me_importer.hpp"
#include "base/async/sleep.hpp"

namespace tandro {

namespace {

std::optional<std::string> signedInPerson(const SessionModel& session) {
    if (session.phase.peek() != SessionModel::Phase::signedIn)
        return std::nullopt;
    const auto& person = session.person.peek();
    return person ? std::optional<std::string>(person->userId) : std::nullopt;
}

rt::Task<void> importWhileSignedIn(std::weak_ptr<SessionModel> weak, std::shared_ptr<MeImporter> me) {
    {
        const auto session = weak.lock();
        if (!session)
            co_return;
        me->use(signedInPerson(*session));
    }
    for (;;) {
        {
            // Locked anew for each pass and released before the waits, so the loop does not keep
            // the session alive.
            const auto session = weak.lock();
            if (!session || session->phase.peek() != SessionModel::Phase::signedIn || rt::cancelled())
                co_return;
            me->use(signedInPerson(*session));
        }
        co_await me->run();
        // A sleep cut short by a change of phase ends the loop at the check above.
        (void)co_await rt::sleepFor(AppLifetime::importPause);
    }
}

} // namespace

AppLifetime::AppLifetime(std::shared_ptr<SessionModel> session, std::shared_ptr<MeImporter> me)
    : session_(std::move(session)), me_(std::move(me)),
      keepFresh_(rt::mainQueue(), session_->keepFresh(keepFreshSeconds)), phase_([this] { followPhase(); }) {
    followPhase();
}

void AppLifetime::followPhase() {
    // Reading the phase inside track() makes its next change call this method again.
    const SessionModel::Phase phase = phase_.track([&] { return session_->phase(); });
    import_.update(phase, [&](SessionModel::Phase) {
        return importWhileSignedIn(std::weak_ptr<SessionModel>(session_), me_);
    });
}

} // namespace tandro
