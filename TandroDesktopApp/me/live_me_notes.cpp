/*
 * Sends the Me import's notes to the service through the API client, cutting texts to the cap
 * first. Asking whether Me is open turns failures into "no answer", while adding and replacing let
 * errors reach the caller.
 */
#include "TandroDesktopApp/me/live_me_notes.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"
#include "base/text/unicode.hpp"

#include <boost/json.hpp>

namespace tandro {

namespace {

// The cap counts graphemes, not bytes, so a composed character is never split: 20,000 of them pass
// unchanged and 20,001 lose the last.
std::string cut(const std::string& text) {
    return text::graphemeCount(text) <= LiveMeNotes::textCap
               ? text
               : text::graphemePrefix(text, LiveMeNotes::textCap);
}

} // namespace

rt::Task<std::optional<bool>> LiveMeNotes::meOpen() {
    std::string bytes;
    try {
        auto asking = client->raw<API::MeSpace>(NoBody{});
        bytes = co_await std::move(asking);
    } catch (const rt::Cancelled&) {
        // Cancellation must pass through; caught below, it would look like a service that gave no
        // answer.
        throw;
    } catch (...) {
        co_return std::nullopt;
    }
    // Only "open" is read: both shapes of the answer carry it.
    boost::system::error_code error;
    const auto value = boost::json::parse(bytes, error);
    if (error || !value.is_object())
        co_return std::nullopt;
    const auto* open = value.as_object().if_contains("open");
    if (!open || !open->is_bool())
        co_return std::nullopt;
    co_return open->as_bool();
}

// The caller's key goes along as the idempotency key, so a retry of the same note should pass the
// same key.
rt::Task<std::string> LiveMeNotes::add(std::string text, std::string key) {
    auto adding = client->send<API::MeNoteAdd>(MeNoteAddBody{cut(text), std::nullopt},
                                               {.idempotencyKey = std::move(key)});
    const MeNoteAddResponse answer = co_await std::move(adding);
    co_return answer.note.id;
}

rt::Task<bool> LiveMeNotes::replace(std::string noteId, std::string body) {
    try {
        auto replacing = client->send<API::MeNoteEdit>(MeNoteEditBody{std::nullopt, cut(body), std::nullopt},
                                                       {.path = {{"noteId", noteId}}});
        (void)co_await std::move(replacing);
    } catch (const APIError& error) {
        // Only the server's "not found" means the note is gone. Any other error is thrown on, so
        // that a passing failure is not taken for a deleted note.
        if (error.is<APIError::server>() && error.as<APIError::server>().code == APIError::Code::notFound)
            co_return false;
        throw;
    }
    co_return true;
}

} // namespace tandro
