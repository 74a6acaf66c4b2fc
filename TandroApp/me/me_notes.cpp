/*
 * Sorts, adds, edits and deletes notes in the model's notes list. Edits and deletions change the
 * list first and then ask the service, restoring the note if it refuses, while an added note
 * enters the list only with the service's answer. Notes are found by id each time, because the
 * list may change during a wait.
 */
#include "TandroApp/me/me_model.hpp"

#include "TandroApp/app/put_back.hpp"
#include "TandroApp/app/written_time.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"
#include "base/text/trim.hpp"

#include <algorithm>

namespace tandro {

namespace {

auto byId(const std::string& id) {
    return [id](const MeModel::Note& note) { return note.id == id; };
}

} // namespace

std::vector<MeModel::Note> MeModel::sortedNotes() const {
    std::vector<Note> out = notes.get();
    // Pinned notes come first. The arguments to writtenBefore are swapped to put the latest change
    // on top, and ties keep their list order.
    std::stable_sort(out.begin(), out.end(), [](const Note& a, const Note& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return app::writtenBefore(b.updatedAt, a.updatedAt);
    });
    return out;
}

rt::Task<std::optional<MeModel::Note>> MeModel::addNote(std::string text) {
    const std::string trimmed = text::trimWhitespaceAndNewlines(text);
    if (trimmed.empty())
        co_return std::nullopt;
    auto adding = write(client_->send<API::MeNoteAdd>(MeNoteAddBody{trimmed, std::nullopt}));
    auto answer = co_await std::move(adding);
    if (!answer)
        co_return std::nullopt;
    Note note = answer->note;
    // The service's note is inserted rather than the typed text, so it carries the id that later
    // edits and deletions need.
    notes.mutate([&](auto& list) { list.insert(list.begin(), note); });
    co_return note;
}

rt::Task<bool> MeModel::saveNote(std::string id, std::optional<std::string> title,
                                 std::optional<std::string> body, std::optional<bool> pinned) {
    const auto& list = notes.peek();
    const auto found = std::find_if(list.begin(), list.end(), byId(id));
    if (found == list.end())
        co_return false;
    // A copy, because the edits below change the very element that found points to.
    const Note before = *found;
    // Looks the note up again on each call and does nothing if it is gone, so no iterator is held
    // across the wait.
    const auto change = [&](auto edit) {
        notes.mutate([&](auto& items) {
            const auto at = std::find_if(items.begin(), items.end(), byId(id));
            if (at != items.end())
                edit(*at);
        });
    };
    // An absent field is left as it is, while an empty string is a value and clears the text.
    if (title)
        change([&](Note& note) { note.title = *title; });
    if (body)
        change([&](Note& note) { note.body = *body; });
    if (pinned)
        change([&](Note& note) { note.pinned = *pinned; });
    if (demo.peek())
        co_return true;
    auto saving = write(
        client_->send<API::MeNoteEdit>(MeNoteEditBody{title, body, pinned}, {.path = {{"noteId", id}}}));
    if (auto answer = co_await std::move(saving)) {
        // Deleted meanwhile: the answer does not bring it back.
        change([&](Note& note) { note = answer->note; });
        co_return true;
    }
    change([&](Note& note) { note = before; });
    co_return false;
}

rt::Task<void> MeModel::deleteNote(std::string id) {
    // Used by both paths below; in demo mode no request follows, so nothing has to be put back.
    const auto removing = [id](std::vector<Note>& items) { std::erase_if(items, byId(id)); };
    if (demo.peek()) {
        notes.mutate(removing);
        co_return;
    }
    // Only what this deletion removed comes back: another change or deletion made meanwhile stays.
    auto deleting = change(
        notes, removing,
        [id](std::vector<Note>& now, const std::vector<Note>& before) { app::putBack(now, before, id); },
        client_->send<API::MeNoteDelete>({.path = {{"noteId", id}}}));
    (void)co_await std::move(deleting);
}

} // namespace tandro
