/*
 * Carries the reply side of a conversation: keeps the text being typed, sends it, approves the
 * waiting draft and asks for a new one. Sending and approving share one path: each raises
 * `sending`, builds its call and hands it to `settle`, which deals with failure and passes an
 * answer to `verdict`; that sets the note, reloads the conversation and lowers `sending` last.
 * While `sending` is up, a second send or approval returns at once. Asking for a draft runs apart
 * from this, guarded by `drafting`, and writes the answer into the loaded conversation without a
 * reload.
 */
#include "TandroApp/inbox/conversation_model.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/inbox_phone_endpoints.hpp"
#include "base/random/uuid.hpp"
#include "base/text/segments.hpp"
#include "base/text/trim.hpp"

namespace tandro {

// Cuts between characters, not inside one, and counts characters rather than bytes: with a limit
// of 4000, 4100 bytes holding 2050 two-byte letters stay whole, while 4100 plain letters lose the
// last 100.
void ConversationModel::ReplyText::set(std::string value) {
    // No text of at most 4000 bytes holds more than 4000 characters.
    if (value.size() > maxLength) {
        const auto characters = text::graphemes(value);
        if (characters.size() > maxLength) {
            std::string cut;
            for (std::size_t i = 0; i < maxLength; ++i)
                cut += characters[i];
            value = std::move(cut);
        }
    }
    // Stored before the two steps below, which both read the new value back.
    value_.set(std::move(value));
    blank_ = text::trimWhitespaceAndNewlines(value_.peek()).empty();
    owner_.textChanged();
}

void ConversationModel::textChanged() {
    if (text.peek().empty())
        return;
    // The first text stamps the start and later edits keep it: begun at 10:00 and sent at 10:04,
    // the reply reports 10:00.
    if (!startedAt.peek())
        startedAt = clock();
    note = std::nullopt;
}

rt::Task<void> ConversationModel::send(bool force) {
    const std::string body = text::trimWhitespaceAndNewlines(text.peek());
    if (body.empty())
        co_return;
    const auto& now = conversation.peek();
    if (sending.peek() || !org_ || !now)
        co_return;
    // A retry of the same reply keeps its key, so the service makes it once; another text is another reply.
    if (force || !sendKey_ || sendKeyBody_ != body) {
        // A forced send gets a new key even when the body is the same.
        sendKey_ = makeUuid();
        sendKeyBody_ = body;
    }
    sending = true;
    sendProblem = std::nullopt;
    InboxReplyBody reply{body, std::nullopt, std::nullopt,
                         startedAt.peek() ? std::optional<std::string>(writeTime(*startedAt.peek()))
                                          : std::nullopt,
                         force ? std::optional<bool>(true) : std::nullopt};
    const auto to = target();
    const std::string thread = to ? to->threadId : now->replyThreadId;
    auto call = client_->send<API::InboxReply>(
        reply, {.path = {{"threadId", thread}}, .idempotencyKey = *sendKey_, .org = *org_});
    auto settling = settle(std::move(call), true);
    co_await std::move(settling);
}

rt::Task<void> ConversationModel::approve(std::optional<std::string> edited) {
    const auto current = draft();
    if (!current || sending.peek() || !org_)
        co_return;
    sending = true;
    sendProblem = std::nullopt;
    auto call = client_->send<API::InboxDraftApprove>(
        InboxDraftApproveBody{edited, std::nullopt, std::nullopt},
        {.path = {{"draftId", current->id}}, .idempotencyKey = makeUuid(), .org = *org_});
    auto settling = settle(std::move(call), edited.has_value());
    co_await std::move(settling);
}

template <class Answer> rt::Task<void> ConversationModel::settle(rt::Task<Answer> call, bool clearsText) {
    auto writing = write(std::move(call),
                         {.raises = false, .clearsProblem = false, .onFailure = [this](const Problem& words) {
                              sendProblem = words.headline;
                              return false;
                          }});
    std::optional<Answer> answer;
    try {
        answer = co_await std::move(writing);
    } catch (const rt::Cancelled&) {
        // The rethrow skips everything below, so without this `sending` would stay up and later
        // sends and approvals would return at their guard.
        sending = false;
        throw;
    }
    if (!answer) {
        sending = false;
        co_return;
    }
    auto settling = verdict(answer->outcome.rawValue, answer->message,
                            answer->guard ? std::optional<std::string>(answer->guard->preview) : std::nullopt,
                            clearsText);
    co_await std::move(settling);
}

rt::Task<void> ConversationModel::verdict(std::string outcome, std::string message,
                                          std::optional<std::string> preview, bool clearsText) {
    // A held outcome leaves the text, start time and key alone, so the same words sent again
    // without `force` go out under the same key.
    if (outcome == inbox::Outcome::held.rawValue) {
        note = SendNote{SendNote::Kind::held, std::move(message), std::move(preview)};
    } else {
        // With the key gone, a second "Thanks" written after the first went out counts as a reply
        // of its own.
        sendKey_.reset();
        sendKeyBody_.clear();
        if (clearsText)
            text = "";
        startedAt = std::nullopt;
        // Any outcome other than held or queued is shown as sent.
        note = SendNote{outcome == inbox::Outcome::queued.rawValue ? SendNote::Kind::queued
                                                                   : SendNote::Kind::sent,
                        std::move(message), std::nullopt};
    }
    auto reloading = load(true);
    co_await std::move(reloading);
    changed_();
    sending = false;
}

rt::Task<void> ConversationModel::askDraft(std::optional<std::string> replace) {
    if (drafting.peek() || !org_)
        co_return;
    draftProblem = std::nullopt;
    auto call = client_->send<API::InboxDraftAsk>(
        InboxDraftAskBody{std::move(replace)},
        {.path = {{"threadId", threadId_}}, .idempotencyKey = makeUuid(), .org = *org_});
    auto asking = write(std::move(call),
                        {.flag = &drafting, .clearsProblem = false, .onFailure = [this](const Problem&) {
                             draftProblem = std::string("tandro couldn\u2019t write a draft just now.");
                             return false;
                         }});
    auto answer = co_await std::move(asking);
    // The conversation may have been emptied during the wait, and the change below needs one to
    // write into.
    if (!answer || !conversation.peek())
        co_return;
    conversation.mutate([&](std::optional<Response>& now) { now->draft = answer->draft; });
}

rt::Task<void> ConversationModel::tryAnother() {
    const auto current = draft();
    auto asking = askDraft(current ? std::optional<std::string>(current->id) : std::nullopt);
    co_await std::move(asking);
}

// Replaces whatever reply was being written with the draft's words; the draft itself stays, and
// without one nothing happens.
void ConversationModel::edit() {
    if (const auto current = draft())
        text = current->body;
}

} // namespace tandro
