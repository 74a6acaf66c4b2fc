/*
 * Takes a person from a tap on the microphone through the start gates into a running voice
 * session, and turns the end of that session back into something the screen can show. Control goes
 * from talk through microphone to startClient; when the voice notice is due, talk stops there and
 * turnOn picks the path up again at microphone. The session's events come back through dispatch,
 * which folds them into the state, and the ended event leads to ending, which clears up and asks
 * for a new voice check. The check, the state and the client are shared by these steps, so the
 * coroutines look at them again after a wait.
 */
#include "TandroApp/voice/live_voice_model.hpp"

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/ask/ask_model.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/assistant_endpoints.hpp"
#include "base/async/executor.hpp"
#include "base/async/spawn.hpp"
#include "base/env/environment.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/locale.hpp"
#include "base/time/time_zone.hpp"
#include "core/ms_date.hpp"
#include "ui/core/words.hpp"

#include <algorithm>
#include <cmath>

namespace tandro {

namespace {

rt::Task<void> saveVoiceNotice(std::shared_ptr<APIClient> client, std::optional<std::string> org) {
    AssistantMeSaveBody body;
    body.voiceNotice = true;
    auto call = client->send<API::AssistantMeSave>(std::move(body), {.org = org});
    co_await std::move(call);
}

// Finds the words by rethrowing the failure and catching it by type, so the pointer must hold an
// exception. A server error speaks for itself; an APIError of another kind leaves its handler and,
// like any other exception, ends at the general sentence.
std::string noticeFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        if (error.is<APIError::server>())
            return error.as<APIError::server>().message;
        if (error.is<APIError::offline>())
            return "You\u2019re offline. Connect, then try again.";
    } catch (...) {
    }
    return "That didn\u2019t go through. Try again.";
}

// The result has to begin with "until", because words() places it straight after "voice is off".
// In English a known date gives, say, "until March 1"; no date, or a formatter that throws, gives
// the general phrase.
std::string resetPart(std::optional<WallTime> resetsAt) {
    if (!resetsAt)
        return "until it renews";
    try {
        return "until " +
               text::DateFormatter::fromSkeleton("MMMMd", text::displayLocale(), systemTimeZoneId())
                   .format(*resetsAt);
    } catch (const std::exception&) {
        return "until it renews";
    }
}

} // namespace

LiveVoiceModel::LiveVoiceModel(std::shared_ptr<VoiceAPI> api, AcceptNotice acceptNotice,
                               std::shared_ptr<MicPermission> permission, ClientMaker client, DepsMaker deps,
                               LiveVoiceDevice::Options audio)
    : api_(std::move(api)), acceptNotice_(std::move(acceptNotice)), permission_(std::move(permission)),
      clientMaker_(std::move(client)), depsMaker_(std::move(deps)), audio_(std::move(audio)) {}

std::shared_ptr<LiveVoiceModel> LiveVoiceModel::make(std::shared_ptr<VoiceAPI> api, AcceptNotice acceptNotice,
                                                     std::shared_ptr<MicPermission> permission,
                                                     ClientMaker client, DepsMaker deps,
                                                     LiveVoiceDevice::Options audio) {
    return std::make_shared<LiveVoiceModel>(std::move(api), std::move(acceptNotice), std::move(permission),
                                            std::move(client), std::move(deps), std::move(audio));
}

std::shared_ptr<LiveVoiceModel> LiveVoiceModel::make(std::shared_ptr<APIClient> client,
                                                     std::optional<std::string> org,
                                                     std::shared_ptr<platform::WebSocketConnector> connector,
                                                     LiveVoiceDevice::Options audio) {
    // The model and the notice call work over the same client and business, so an accepted notice
    // is recorded where the voice check is asked.
    auto api =
        std::make_shared<TandroVoiceAPI>(client, org, TandroVoiceAPI::thisSurface, std::move(connector));
    AcceptNotice accept = [client, org] { return saveVoiceNotice(client, org); };
    // Copied before audio is moved on, so a permission given in the options is the one the start
    // gate asks and the one the device gets. Without one, the gate gets a SystemMicPermission that
    // cannot tell, which counts as refused.
    auto permission = audio.permission ? audio.permission : std::make_shared<SystemMicPermission>();
    // Empty makers mean that startClient builds a real LiveVoiceClient on realDeps.
    return make(std::move(api), std::move(accept), std::move(permission), {}, {}, std::move(audio));
}

LiveVoiceDeps LiveVoiceModel::realDeps(std::shared_ptr<VoiceAPI> api,
                                       const std::shared_ptr<LiveVoiceModel>& model,
                                       LiveVoiceDevice::Options audio) {
    LiveVoiceDeps d;
    d.connect = [api](std::optional<std::string> conversationId, VoiceSocketEvents events) {
        return api->connect(std::move(conversationId), std::move(events));
    };
    // Holds its own copy of the options, so audio can be started from them more than once.
    d.startAudio = [audio](LiveVoiceDeps::OnFrame onFrame, LiveVoiceDeps::OnMarks onMarks,
                           LiveVoiceDeps::OnStopped onStopped) -> std::shared_ptr<LiveVoiceAudio> {
        return LiveVoiceDevice::make(std::move(onFrame), std::move(onMarks), std::move(onStopped), audio);
    };
    d.check = [api] { return api->check(); };
    // The model owns the client and the client is given these bindings, so a strong pointer here
    // would close a circle and neither would be freed. An event that comes after the model is gone
    // is dropped.
    d.dispatch = [weak = std::weak_ptr<LiveVoiceModel>(model)](const VoiceEvent& event) {
        if (auto self = weak.lock())
            self->dispatch(event);
    };
    d.limits = LiveVoiceLimits{};
    d.tickEvery = 1;
    return d;
}

rt::Task<void> LiveVoiceModel::refresh() {
    // Hands over a weak pointer and the API rather than the model, so a check still under way does
    // not keep a closed model alive.
    return refreshTask(weak_from_this(), api_);
}

rt::Task<void> LiveVoiceModel::refreshTask(std::weak_ptr<LiveVoiceModel> weak,
                                           std::shared_ptr<VoiceAPI> api) {
    auto asking = api->check();
    const VoiceCheckResult answer = co_await std::move(asking);
    auto self = weak.lock();
    if (!self)
        co_return;
    // Only a clear answer changes anything: On replaces the check, Off empties it and with it
    // available(). Any other result leaves the last check standing.
    if (answer.is<VoiceCheckResult::On>())
        self->check = answer.as<VoiceCheckResult::On>().check;
    else if (answer.is<VoiceCheckResult::Off>())
        self->check = std::nullopt;
}

rt::Task<void> LiveVoiceModel::talk(std::optional<std::string> conversationId) {
    // Unlike refresh, this holds the model strongly until the start has been decided.
    return talkTask(shared_from_this(), std::move(conversationId));
}

rt::Task<void> LiveVoiceModel::talkTask(std::shared_ptr<LiveVoiceModel> self,
                                        std::optional<std::string> conversationId) {
    // A tap during a session, or before a check has said that voice is on, does nothing and leaves
    // an earlier problem in place.
    if (self->client_ || self->state.peek().live() || !self->check.peek())
        co_return;
    self->problem = std::nullopt;
    self->noticeError = std::nullopt;
    const VoiceCheck c = *self->check.peek();
    // A reference into the state, so the state must not be written between here and its use below.
    const auto& spoken = self->state.peek().allowance;
    if (c.firstNotice) {
        self->problem = VoiceEnding{VoiceEndCode::firstNotice, std::nullopt};
        co_return;
    }
    // Either source is enough to stop: the allowance of the last check, or a newer one carried by
    // the state.
    if (c.allowance.reached || (spoken && spoken->reached)) {
        self->problem = VoiceEnding{VoiceEndCode::allowanceUsed, std::nullopt};
        co_return;
    }
    // Only shows the notice. The conversation id is not kept, so turnOn must be given it again.
    if (c.notice) {
        self->notice = true;
        co_return;
    }
    auto opening = microphone(self, std::move(conversationId));
    co_await std::move(opening);
}

rt::Task<void> LiveVoiceModel::turnOn(std::optional<std::string> conversationId) {
    return turnOnTask(shared_from_this(), std::move(conversationId));
}

rt::Task<void> LiveVoiceModel::turnOnTask(std::shared_ptr<LiveVoiceModel> self,
                                          std::optional<std::string> conversationId) {
    // Keeps a second press from sending the acceptance twice while the first is on its way.
    if (self->noticeBusy.peek())
        co_return;
    self->noticeError = std::nullopt;
    // The busy flag is passed by address; self in this coroutine's frame keeps it valid across the
    // wait.
    auto accepting = app::attempted(self->acceptNotice_(), &self->noticeBusy);
    auto outcome = co_await std::move(accepting);
    if (!outcome.value) {
        // An ended session shows sign-in instead.
        if (outcome.words(app::Call::write))
            self->noticeError = noticeFailure(outcome.failure);
        co_return;
    }
    self->notice = false;
    // The check may have been emptied by a refresh during the wait. Clearing its notice flag here
    // lets the next talk pass that gate without a new check.
    if (self->check.peek())
        self->check.mutate([](std::optional<VoiceCheck>& c) { c->notice = false; });
    auto opening = microphone(self, std::move(conversationId));
    co_await std::move(opening);
}

void LiveVoiceModel::notNow() {
    // Leaves the check's own notice flag alone, so the next talk brings the notice up again.
    notice = false;
    noticeError = std::nullopt;
}

rt::Task<void> LiveVoiceModel::microphone(std::shared_ptr<LiveVoiceModel> self,
                                          std::optional<std::string> conversationId) {
    std::optional<bool> allowed = self->permission_->allowed();
    // No value means the person has not been asked yet, so only then is there a request to wait
    // for; an earlier yes or no is used as it stands.
    if (!allowed) {
        auto asking = self->permission_->request();
        const bool granted = co_await std::move(asking);
        allowed = granted;
    }
    if (!*allowed) {
        self->problem = VoiceEnding{VoiceEndCode::micBlocked, std::nullopt};
        co_return;
    }
    self->startClient(std::move(conversationId));
}

void LiveVoiceModel::startClient(std::optional<std::string> conversationId) {
    // Checked again because the microphone request may have taken a while: two talks can both be
    // waiting on it, and the first to get through makes the client while the second stops here.
    if (client_ || state.peek().live())
        return;
    problem = std::nullopt;
    notice = false;
    LiveVoiceDeps deps = depsMaker_ ? depsMaker_(*this) : realDeps(api_, shared_from_this(), audio_);
    std::shared_ptr<LiveVoiceClient> made = clientMaker_ ? clientMaker_(*this, std::move(deps))
                                                         : std::make_shared<LiveVoiceClient>(std::move(deps));
    // Stored before start, so that an ending reported during start clears this very client rather
    // than having it stored afterwards. The local pointer keeps the client alive until start
    // returns, even then.
    client_ = made;
    made->start(std::move(conversationId));
}

void LiveVoiceModel::end() {
    // The client is not let go here; ending does that when its ended event arrives. A second call
    // in between is ignored if the client already counts as ended.
    if (client_ && !client_->ended())
        client_->end();
}

void LiveVoiceModel::hush() {
    if (client_)
        client_->stop();
}

void LiveVoiceModel::mute(bool on) {
    if (client_)
        client_->mute(on);
}

void LiveVoiceModel::dismissProblem() {
    problem = std::nullopt;
}

void LiveVoiceModel::dispatch(const VoiceEvent& event) {
    // Kept as a local copy because ending overwrites the state while it still reads from this one.
    VoiceState next = state.peek().reduce(event);
    state = next;
    // Both conditions count: an ended event that the reducer does not take to the ended phase
    // closes nothing, and another event arriving in that phase does not close twice.
    if (event.is<VoiceEvent::ended>() && next.phase == VoicePhase::ended)
        ending(next);
}

void LiveVoiceModel::ending(const VoiceState& s) {
    // An end without a reason counts as a goodbye, so wherever s.end is stored as the problem
    // below it holds a value.
    const VoiceEndCode code = s.end ? s.end->code : VoiceEndCode::bye;
    // Client and state are cleared before the finished handler runs, so the handler finds the
    // model idle and may start a new talk.
    client_.reset();
    state = VoiceState{};
    notice = code == VoiceEndCode::notice;
    if (code == VoiceEndCode::bye || code == VoiceEndCode::notice)
        problem = std::nullopt;
    else
        problem = s.end;
    // Marks the gate in the check at once, so a talk before the refresh below has answered stops
    // at the right place.
    if (check.peek() && (code == VoiceEndCode::notice || code == VoiceEndCode::firstNotice)) {
        check.mutate([code](std::optional<VoiceCheck>& c) {
            if (code == VoiceEndCode::notice)
                c->notice = true;
            else
                c->firstNotice = true;
        });
    }
    // Called through a copy, because the handler may replace itself with setOnFinished while it
    // runs.
    const Finished finished = onFinished_;
    // The conversation id is passed on only if the session got a reply; otherwise the handler gets
    // none.
    finished(s.replied ? s.conversationId : std::nullopt, code);
    rt::spawn(rt::mainQueue(), refreshTask(weak_from_this(), api_));
}

bool LiveVoiceModel::live() const {
    return state.get().live();
}

bool LiveVoiceModel::available() const {
    return check.get().has_value();
}

std::optional<WallTime> LiveVoiceModel::resetsAt() const {
    // The session's allowance is newer than the check's, so its date comes first; the check fills
    // in when the session has none.
    if (const auto& spoken = state.get().allowance; spoken && spoken->resetsAt)
        return msDate(*spoken->resetsAt);
    if (const auto& c = check.get(); c && c->allowance.resetsAt)
        return msDate(*c->allowance.resetsAt);
    return std::nullopt;
}

// Scales the amounts of the last check by how much of the allowance has been used since. If the
// check saw 40 percent used with 20 questions left, and the session now says 70, then f = 30 / 60
// = 0.5 and about 10 questions remain.
VoiceLeft LiveVoiceModel::left() const {
    const auto& c = check.get();
    if (!c)
        return {};
    const double x = c->allowance.usedShare;
    const auto& s = state.get().allowance;
    // The session's word wins over the check's: the check's own reached flag counts only while the
    // session has said nothing. Once the allowance is reached, the check's amounts are returned
    // unscaled.
    if ((!s && c->allowance.reached) || (s && s->reached))
        return {c->allowance.left, c->minutesLeft};
    const double used = s ? static_cast<double>(s->usedShare) : std::trunc(x);
    double f = 0;
    // The larger share is taken, so a session figure of 40 against a check of 40.6 cannot push f
    // above 1. Without a session figure f is exactly 1, and a check at 100 or more skips the
    // division and leaves f at 0.
    if (100 - x > 0)
        f = std::max(0.0, 100 - std::max(x, used)) / (100 - x);
    VoiceLeft out;
    if (c->allowance.left)
        out.questions = VoiceMeter::about(static_cast<double>(*c->allowance.left) * f);
    if (c->minutesLeft)
        out.minutes = VoiceMeter::about(static_cast<double>(*c->minutesLeft) * f);
    // A count given by the session replaces the estimate for questions; minutes stay estimated.
    if (s && !s->reached && s->left)
        out.questions = s->left;
    return out;
}

std::optional<std::string> LiveVoiceModel::meter() const {
    return VoiceMeter::words(left());
}

bool LiveVoiceModel::permissionAsked() const {
    // True after a refusal as well as after a grant.
    return permission_->allowed().has_value();
}

std::string LiveVoiceModel::status(const VoiceState& state) {
    switch (state.phase) {
    case VoicePhase::connecting:
        return "Connecting\u2026";
    case VoicePhase::reconnecting:
        return "Connection lost. Trying again\u2026";
    case VoicePhase::listening:
    case VoicePhase::interrupted:
        // An interrupted answer reads like listening here; VoiceModeView::hint adds what cut it
        // off.
        return state.muted ? "Microphone off" : "Listening\u2026";
    case VoicePhase::thinking:
        return "Thinking\u2026";
    case VoicePhase::speaking:
        return "Speaking";
    case VoicePhase::off:
    case VoicePhase::ended:
        break;
    }
    return "";
}

Problem LiveVoiceModel::words(const VoiceEnding& ending, std::optional<WallTime> resetsAt) {
    using Tone = Problem::Tone;
    static constexpr const char* keepTyping = "You can keep typing.";
    switch (ending.code) {
    case VoiceEndCode::idle:
    case VoiceEndCode::time:
        // The one case that prefers the ending's own message to fixed words.
        return {ending.message.value_or("I stopped listening. Tap the microphone to talk again."), "",
                Tone::info};
    case VoiceEndCode::allowanceUsed:
        return {"You\u2019ve used this month\u2019s help, so voice is off " + resetPart(resetsAt) + ".", "",
                Tone::info};
    case VoiceEndCode::replaced:
        return {"Voice is on somewhere else, so it stopped here.", "", Tone::info};
    case VoiceEndCode::failed:
        return {"Voice stopped because something went wrong.", keepTyping, Tone::bad};
    case VoiceEndCode::lost:
        return {"The connection dropped, so voice stopped.", keepTyping, Tone::attention};
    case VoiceEndCode::unavailable:
        return {"Voice isn\u2019t available right now.", keepTyping, Tone::info};
    case VoiceEndCode::firstNotice:
        return {"Read the short note first, then you can talk.", "", Tone::info};
    case VoiceEndCode::micBlocked:
        return {
            "I can\u2019t hear you: the microphone is off for tandro.",
            // A problem is shown as it is: its own words take this desktop's words here.
            ui::own(
                "Allow it in System Settings \u203a Privacy & Security \u203a Microphone, or type instead.")
                .str(),
            Tone::attention};
    case VoiceEndCode::micFailed:
        return {"The microphone couldn\u2019t be started.",
                "It may be in use by another app. Try again, or type instead.", Tone::bad};
    case VoiceEndCode::bye:
    // These two never become a stored problem, as ending clears it for them, so they get empty
    // words.
    case VoiceEndCode::notice:
        break;
    }
    return {"", "", Tone::info};
}

VoicePhase LiveVoiceModel::phase() const {
    return state.peek().phase;
}

void LiveVoiceModel::dispatchProposal(const Proposal& proposal) {
    // Goes the same way as the session's own events, so the reducer stays the one place that
    // changes the state for a proposal.
    dispatch(VoiceEvent{VoiceEvent::proposal{proposal}});
}

void LiveVoiceModel::setOnFinished(Finished finished) {
    // ending calls the handler without testing it, so an empty function is replaced by one that
    // does nothing.
    onFinished_ = finished ? std::move(finished) : [](std::optional<std::string>, VoiceEndCode) {};
}

} // namespace tandro
