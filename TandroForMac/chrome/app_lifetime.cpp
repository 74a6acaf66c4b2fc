/*
 * Ties the program's background work to one object's lifetime. The constructor starts the
 * keep-fresh task and makes the first tracked reads; after that the two trackers call the follow
 * methods when the session's phase or `askOpen` changes. The phase is the key of the import task,
 * and an `askOpen` change is passed on to the panel's callbacks.
 */
#include "TandroForMac/chrome/app_lifetime.hpp"

#include "TandroApp/ask/ask_model.hpp"
#include "TandroApp/voice/live_voice_model.hpp"
#include "TandroMacApp/me_importer.hpp"
#include "base/async/sleep.hpp"

namespace tandro {

namespace {

std::optional<std::string> signedInPerson(const SessionModel& session) {
    if (session.phase.peek() != SessionModel::Phase::signedIn)
        return std::nullopt;
    const auto& person = session.person.peek();
    return person ? std::optional<std::string>(person->userId) : std::nullopt;
}

// One run per phase: outside signedIn it only forgets the person; signed in, a pass now and then one 60 s
// after the end of each pass.
rt::Task<void> importWhileSignedIn(std::weak_ptr<SessionModel> weak, std::shared_ptr<MeImporter> me) {
    {
        const auto session = weak.lock();
        if (!session)
            co_return;
        me->use(signedInPerson(*session));
    }
    for (;;) {
        {
            const auto session = weak.lock();
            // The strong reference ends with this block, so neither the pass nor the pause keeps
            // the session alive. Cancellation is tested here because the result of the sleep is
            // discarded.
            if (!session || session->phase.peek() != SessionModel::Phase::signedIn || rt::cancelled())
                co_return;
            me->use(signedInPerson(*session));
        }
        co_await me->run();
        (void)co_await rt::sleepFor(AppLifetime::importPause);
    }
}

} // namespace

AppLifetime::AppLifetime(std::shared_ptr<SessionModel> session, std::shared_ptr<MeImporter> me, Panel panel)
    : session_(std::move(session)), me_(std::move(me)), panel_(std::move(panel)),
      keepFresh_(rt::mainQueue(), session_->keepFresh(keepFreshSeconds)), phase_([this] { followPhase(); }),
      askOpen_([this] { followAskOpen(); }) {
    followPhase();
    // The starting value is only recorded: an Ask that is already open does not call `show`, only
    // a later change does.
    wasOpen_ = askOpen_.track([&] { return session_->askOpen(); });
}

void AppLifetime::followPhase() {
    const SessionModel::Phase phase = phase_.track([&] { return session_->phase(); });
    import_.update(phase, [&](SessionModel::Phase) {
        return importWhileSignedIn(std::weak_ptr<SessionModel>(session_), me_);
    });
}

void AppLifetime::followAskOpen() {
    const bool open = askOpen_.track([&] { return session_->askOpen(); });
    // A call that finds the value unchanged stops here, so `show` and `hide` run once per change.
    if (open == wasOpen_)
        return;
    wasOpen_ = open;
    if (open) {
        if (panel_.show)
            panel_.show();
        return;
    }
    // Hiding Ask ends a live call of the space it showed.
    if (auto voice = std::dynamic_pointer_cast<LiveVoiceModel>(session_->askModel()->voice()))
        voice->end();
    if (panel_.hide)
        panel_.hide();
}

} // namespace tandro
