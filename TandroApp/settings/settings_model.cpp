/*
 * Reads three independent things for the settings page, the account's deletion state, the
 * assistant's consent and switch, and the login item, and carries out changes to them. load()
 * awaits the three together. Giving consent, cancelling a deletion and changing the login item
 * each end by rereading their part, so the page shows the state that resulted and not the one
 * asked for. The session is held weakly, and work that asks for it after it has gone ends as
 * cancelled. Assistant answers belong to the business in aiOrg_.
 */
#include "TandroApp/settings/settings_model.hpp"

#include "TandroApp/settings/settings_session.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/assistant_endpoints.hpp"
#include "api/contract/endpoints/shop_register_endpoints.hpp"
#include "base/async/spawn.hpp"
#include "base/async/when_all.hpp"
#include "ui/core/words.hpp"

namespace tandro {

namespace {

// The exception has to be rethrown to see its type, so error must not be null. A 403 or
// notAvailable counts as a refusal; a 500, for instance, doesn't.
bool refusedHere(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const APIError& e) {
        return (e.is<APIError::server>() && e.as<APIError::server>().status == 403) ||
               e.is<APIError::notAvailable>();
    } catch (...) {
        return false;
    }
}

/// The value a call's bytes carry.
template <class T> rt::Task<T> decoded(rt::Task<std::string> bytes) {
    // Decoding happens inside the task, so bytes of the wrong shape fail the same way as the call
    // itself, to whoever awaits it.
    co_return json::decode<T>(co_await std::move(bytes));
}

rt::Task<void> signingOut(std::shared_ptr<SettingsSession> session) {
    auto out = session->signOut(false);
    co_await std::move(out);
}

rt::Task<std::string> joined(rt::TaskHandle<std::string> call) {
    co_return co_await call.join();
}

/// A write, then the work that follows it when it went through.
rt::Task<void> thenRun(rt::Task<std::string> call, rt::Task<void> after) {
    (void)co_await std::move(call);
    // An exception from the first call leaves through the line above, so the follow-up isn't
    // awaited after a failed write.
    co_await std::move(after);
}

Problem loginItemProblem(bool on) {
    return Problem{on ? "Couldn\u2019t turn on opening at login."
                      : "Couldn\u2019t turn off opening at login.",
                   // Shown as it is, like a service's problem: the own words take this desktop's words here.
                   ui::own("You can change it in System Settings \u203a General \u203a Login Items.").str(),
                   Problem::Tone::attention};
}

} // namespace

SettingsModel::SettingsModel(std::weak_ptr<SettingsSession> session, std::shared_ptr<LoginItems> loginItems)
    : session_(std::move(session)), loginItems_(std::move(loginItems)) {}

std::shared_ptr<SettingsSession> SettingsModel::session() const {
    auto session = session_.lock();
    if (!session)
        throw rt::Cancelled();
    return session;
}

void SettingsModel::failAI(std::exception_ptr error) {
    // A refusal is a state of the page and not a problem message: consent is cleared and the flag
    // set. Other errors are recorded as failed reads.
    if (refusedHere(error)) {
        consent = std::nullopt;
        assistantRefused = true;
    } else
        record(app::Call::read, error);
}

rt::Task<void> SettingsModel::load() {
    const app::Raised held(reading);
    problem = std::nullopt;
    std::vector<rt::Task<void>> reads;
    reads.push_back(loadDeletion());
    reads.push_back(loadAI());
    reads.push_back(loadLoginItem());
    auto all = rt::whenAll(std::move(reads));
    co_await std::move(all);
    readOnce = true;
}

rt::Task<void> SettingsModel::loadDeletion() {
    // The client is a parameter and not a capture: the lambda object dies at the end of this
    // statement, while parameters live on in the coroutine's frame.
    auto reading = read([](std::shared_ptr<APIClient> client) -> rt::Task<Deletion> {
        rt::Task<std::string> call = client->raw<API::DeletionStatus>(NoBody{});
        co_return json::decode<Deletion>(co_await std::move(call));
    }(session()->serviceClient()));
    if (auto answer = co_await std::move(reading))
        deletion = std::move(*answer);
}

rt::Task<void> SettingsModel::loadAI() {
    const auto business = session()->currentBusiness();
    const std::string org = business ? business->id : std::string();
    // Answers of another business mustn't show while this one loads: going from "a" to "b" clears
    // them, while rereading "b" keeps them until new ones arrive.
    if (!business || org != aiOrg_) {
        consent = std::nullopt;
        answersOnly = std::nullopt;
        assistantRefused = false;
        aiOrg_ = org;
    }
    if (!business)
        co_return;
    // Spawned before the consent call is awaited, so neither request has to wait for the other's
    // answer.
    rt::TaskHandle<std::string> me =
        rt::spawn(rt::mainQueue(), session()->serviceClient()->raw<API::AssistantMe>(NoBody{}, {.org = org}));
    auto consenting =
        attempt(app::Call::read,
                decoded<AskModel::Consent>(
                    session()->serviceClient()->raw<API::AssistantConsent>(NoBody{}, {.org = org})),
                {.raises = false});
    std::optional<Attempt<AskModel::Consent>> consented;
    // co_await isn't allowed inside a catch block, so the cancellation is noted here and dealt
    // with after it.
    bool cancelled = false;
    try {
        consented = co_await std::move(consenting);
    } catch (const rt::Cancelled&) {
        cancelled = true;
    }
    if (cancelled || consented->failure) {
        // The other answer is not waited for: it is cancelled and dropped.
        me.cancel();
        try {
            // Joined even though the result is dropped, so the spawned call has ended before this
            // coroutine does; what it throws no longer matters.
            co_await me.join();
        } catch (...) {
        }
        if (cancelled)
            throw rt::Cancelled{};
        failAI(consented->failure);
        co_return;
    }
    consent = std::move(*consented->value);
    assistantRefused = false;
    auto answering = attempt(app::Call::read, decoded<AISettings>(joined(me)), {.raises = false});
    auto answered = co_await std::move(answering);
    if (answered.value)
        answersOnly = answered.value->me.answersOnly;
    else
        failAI(answered.failure);
}

rt::Task<void> SettingsModel::loadLoginItem() {
    if (!loginItems_ || !loginItems_->item || !loginItems_->workspace) {
        openAtLogin = false;
        co_return;
    }
    // The job owns a copy of the item pointer, so the item outlives it whatever happens to this
    // object. No result from the workspace counts as off.
    auto job = loginItems_->workspace->run(statusLimit, [item = loginItems_->item] {
        try {
            return item->status() == platform::LoginItem::Status::enabled;
        } catch (...) {
            return false;
        }
    });
    const std::optional<bool> enabled = co_await std::move(job);
    openAtLogin = enabled.value_or(false);
}

rt::Task<void> SettingsModel::setAgreed(bool agreed) {
    const auto business = session()->currentBusiness();
    if (!business || !consent.peek())
        co_return;
    // The body names the consent version that was loaded, hence the guard above.
    rt::Task<std::string> call = session()->serviceClient()->raw<API::AssistantConsentSave>(
        AssistantConsentSaveBody{consent.peek()->consent.version, agreed}, {.org = business->id});
    auto saving = write(thenRun(std::move(call), loadAI()), {.clearsProblem = false});
    (void)co_await std::move(saving);
}

rt::Task<void> SettingsModel::setAnswersOnly(bool on) {
    const auto business = session()->currentBusiness();
    if (!business)
        co_return;
    AssistantMeSaveBody body;
    body.answersOnly = on;
    // The undo restores the earlier optional as a whole, so a switch that had no value yet goes
    // back to none.
    auto saving = change(
        answersOnly, [on](std::optional<bool>& value) { value = on; },
        [](std::optional<bool>& now, const std::optional<bool>& before) { now = before; },
        session()->serviceClient()->raw<API::AssistantMeSave>(body, {.org = business->id}));
    (void)co_await std::move(saving);
}

rt::Task<void> SettingsModel::requestDeletion() {
    const auto& person = session()->signedInPerson();
    // The key depends on the person alone, so repeated requests carry the same one: user id "42"
    // gives "delete-42".
    const std::string key = "delete-" + (person ? person->userId : std::string("me"));
    rt::Task<std::string> call =
        session()->serviceClient()->raw<API::RequestDeletion>(RequestDeletionBody{}, {.idempotencyKey = key});
    // Signing out is part of the attempt: it follows an accepted request, and its failure is
    // handled below as well.
    auto requesting = attempt(app::Call::write, thenRun(std::move(call), signingOut(session())));
    auto requested = co_await std::move(requesting);
    if (!requested.failure)
        co_return;
    if (app::serverCode(requested.failure) == "reauth_required")
        problem = Problem{"Sign in again first.",
                          "For your safety, deleting your account needs a sign-in from the last 10 minutes.",
                          Problem::Tone::attention};
    else
        record(app::Call::write, requested.failure);
}

rt::Task<void> SettingsModel::cancelDeletion() {
    rt::Task<std::string> call = session()->serviceClient()->raw<API::CancelDeletion>(NoBody{});
    auto cancelling = write(thenRun(std::move(call), loadDeletion()), {.clearsProblem = false});
    (void)co_await std::move(cancelling);
}

rt::Task<void> SettingsModel::setOpenAtLogin(bool on) {
    bool done = false;
    if (loginItems_ && loginItems_->item && loginItems_->workspace) {
        auto job = loginItems_->workspace->run(changeLimit, [item = loginItems_->item, on] {
            try {
                if (on)
                    item->register_();
                else
                    item->unregister();
                return true;
            } catch (...) {
                return false; // the system's reason is not shown
            }
        });
        done = (co_await std::move(job)).value_or(false);
    }
    if (!done)
        problem = loginItemProblem(on);
    // Reread whether or not the change worked, so openAtLogin follows the system's state.
    // loadLoginItem() doesn't touch problem, so a message set above stays.
    auto reread = loadLoginItem();
    co_await std::move(reread);
}

} // namespace tandro
