// The writing side of the website model: sending a message to the studio assistant, starting a first site,
// publishing the waiting version, and the words of their failures.

#include "TandroApp/website/website_model.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/studio_endpoints.hpp"
#include "base/json/json.hpp"
#include "base/random/uuid.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

namespace tandro {

using app::Call;

// Rethrows the failure to learn its type. A server error's own message is shown as it stands, with
// its retry delay, if it has text and its code is not "unauthorized". Everything else, a null
// pointer included, gets the general wording for a failed write.
std::optional<Problem> WebsiteModel::words(std::exception_ptr failure) {
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const APIError& error) {
        if (const auto* server = std::get_if<APIError::server>(&error.value());
            server && !server->message.empty() && server->code.rawValue != "unauthorized")
            return Problem{server->message, "", Problem::Tone::attention, server->retryAfterSeconds};
    } catch (...) {
    }
    return app::problemOf(failure, Call::write);
}

Problem WebsiteModel::conflict() {
    return Problem{"Someone changed the live site first.",
                   "Have a look at what\u2019s live now, then approve again.", Problem::Tone::attention};
}

// Keeps one key per distinct request. If sending "Hi" fails, sending "Hi" again returns the same
// key, while "Hi!" gets a new one. Callers clear sendKey on success, so the same words sent later
// count as a new request.
std::string WebsiteModel::keyFor(const std::string& body) {
    // A retry repeats the request it retries; anything else is a new request, so that the service never
    // answers a changed message with the replay of an earlier one.
    if (!sendKey || keyBody_ != body)
        sendKey = text::lowercased(makeUuid());
    keyBody_ = body;
    return *sendKey;
}

// Takes its strings by value because the coroutine outlives the caller's expressions. An empty
// result still means the message was sent: only the reply's copy of it could not be read.
rt::Task<std::optional<WebsiteModel::Message>> WebsiteModel::sendCall(std::string siteId, std::string text,
                                                                      std::string key, bool approve) {
    StudioSendBody body{};
    body.text = std::move(text);
    body.mode = studio::Mode(std::string(rawValue(mode.peek())));
    if (approve)
        body.action = "approve";
    auto sending = client_->send<API::StudioSend>(
        std::move(body),
        {.path = {{"siteId", std::move(siteId)}}, .idempotencyKey = std::move(key), .org = org_});
    StudioSendResponse answer = co_await std::move(sending);
    // Counts the queued message at once; a later Queued event overwrites the number with the
    // service's own.
    if (answer.queued && runner.peek())
        runner.mutateInPlace([](std::optional<Runner>& r) {
            ++r->queued;
            return true;
        });
    std::optional<Message> message;
    try {
        message = json::convert<Message>(answer.message);
    } catch (...) {
    }
    co_return message;
}

// Without a text the draft is sent, and cleared only once the service has taken it. Returns false,
// with nothing sent, when there is no business or site, when the text is only whitespace, or while
// another send is under way.
rt::Task<bool> WebsiteModel::send(std::optional<std::string> text, bool approve) {
    const bool fromDraft = !text;
    const std::string trimmed = text::trimWhitespaceAndNewlines(text ? *text : draft.peek());
    if (!org_ || !site.peek() || trimmed.empty() || sending.peek())
        co_return false;
    // This is not the request body but what keyFor compares. Mode and approval are part of it, so
    // the same words in another mode are a new request. The text comes last because it may hold
    // line breaks itself.
    const std::string body =
        "send\n" + std::string(rawValue(mode.peek())) + "\n" + (approve ? "approve" : "") + "\n" + trimmed;
    std::string key = keyFor(body);
    // Set before the first suspension, so a second call meanwhile is turned away; each exit below
    // has to clear it.
    sending = true;
    sendProblem = std::nullopt;
    if (demo.peek()) {
        draft = std::string();
        sendKey = std::nullopt;
        sending = false;
        co_return true;
    }
    auto call = attempt(Call::write, sendCall(site.peek()->id, trimmed, std::move(key), approve));
    Attempt<std::optional<Message>> outcome;
    try {
        outcome = co_await std::move(call);
    } catch (const rt::Cancelled&) {
        // The service may have received the message already, so the draft and sendKey stay:
        // repeating the same text repeats the same key.
        sending = false;
        co_return false;
    }
    if (outcome.failure) {
        sendProblem = words(outcome.failure);
        sending = false;
        co_return false;
    }
    // The outer optional is set on success, the inner one only if the reply's message could be
    // read. The stream may deliver the same message too; upsert matches by id and keeps one.
    if (*outcome.value)
        upsert(**outcome.value);
    if (fromDraft)
        draft = std::string();
    sendKey = std::nullopt;
    // WebsiteView keys its follower on this number, so raising it starts listen() again after it
    // stopped on an idle stream. A live stream needs no restart.
    if (stream.peek() != StreamState::live)
        streamGeneration = streamGeneration.peek() + 1;
    sending = false;
    co_return true;
}

// The new site is opened before this returns, because the send() that follows in start() refuses
// to run without a site.
rt::Task<std::string> WebsiteModel::startCall(std::string key) {
    auto starting =
        client_->send<API::StudioStart>(StudioStartBody{}, {.idempotencyKey = "start-" + key, .org = org_});
    StudioStartResponse answer = co_await std::move(starting);
    auto opening = open(answer.site.id);
    co_await std::move(opening);
    co_return answer.site.id;
}

rt::Task<bool> WebsiteModel::start(std::string words) {
    if (!org_ || sending.peek())
        co_return false;
    // The first words are not part of the start request, so they are not part of the comparison
    // either: a failed start tried again with other words still repeats the same key.
    std::string key = keyFor("start");
    sending = true;
    sendProblem = std::nullopt;
    auto call = attempt(Call::write, startCall(std::move(key)));
    Attempt<std::string> outcome;
    try {
        outcome = co_await std::move(call);
    } catch (const rt::Cancelled&) {
        sending = false;
        co_return false;
    }
    // Has to be cleared before the send() below, which returns false while it is set.
    sending = false;
    if (outcome.failure) {
        // Qualified because the parameter hides the function of the same name.
        sendProblem = WebsiteModel::words(outcome.failure);
        co_return false;
    }
    sendKey = std::nullopt;
    // The words go through the draft, so if this first message fails they are still there to be
    // sent again.
    draft = std::move(words);
    auto first = send(std::nullopt, false);
    co_return co_await std::move(first);
}

// Makes the changes a published version would bring, on the local site only. Needs an open site,
// which publish() has checked.
void WebsiteModel::demoPublish(const Latest& version) {
    site.mutate([&](std::optional<Site>& s) {
        s->live = studio::Live{version.id, version.createdAt};
        if (s->latest)
            s->latest->live = true;
        s->status = Site::Status::live;
    });
}

// None means no problem to show: published, nothing to publish, or cancelled. The key comes from
// the caller, who thereby decides what counts as a retry.
rt::Task<std::optional<Problem>> WebsiteModel::publish(std::string key) {
    const auto version = waiting();
    if (!org_ || !site.peek() || !version || !canPublish())
        co_return std::nullopt;
    publishing = true;
    if (demo.peek()) {
        demoPublished_ = version->id;
        demoPublish(*version);
        publishing = false;
        co_return std::nullopt;
    }
    StudioPublishBody body{};
    body.versionId = version->id;
    // Names the live version this model last saw, so the service can answer "conflict" if another
    // one has gone live since. Before the first publishing there is none to name.
    if (site.peek()->live)
        body.expectedLiveVersionId = site.peek()->live->versionId;
    auto call = attempt(Call::write, client_->send<API::StudioPublish>(std::move(body),
                                                                       {.path = {{"siteId", site.peek()->id}},
                                                                        .idempotencyKey = std::move(key),
                                                                        .org = org_}));
    Attempt<StudioPublishResponse> outcome;
    try {
        outcome = co_await std::move(call);
    } catch (const rt::Cancelled&) {
        publishing = false;
        co_return std::nullopt;
    }
    if (!outcome.failure) {
        auto refreshing = refreshState();
        co_await std::move(refreshing);
        publishing = false;
        co_return std::nullopt;
    }
    bool conflicted = false;
    try {
        std::rethrow_exception(outcome.failure);
    } catch (const APIError& error) {
        conflicted = error.is<APIError::server>() && error.as<APIError::server>().code.rawValue == "conflict";
    } catch (...) {
    }
    if (conflicted) {
        // The state is read again before the conflict is reported, since its words send the person
        // to what is live now.
        auto refreshing = refreshState();
        co_await std::move(refreshing);
        publishing = false;
        co_return conflict();
    }
    publishing = false;
    co_return words(outcome.failure);
}

} // namespace tandro
