/*
 * Runs the import as passes over two sources, with one Line per source as the visible outcome.
 * run() lets one pass through at a time; pass() asks once whether Me is open, then walks Messages
 * and after that Apple Notes. The walks move the progress in `state` item by item, and run()
 * stores it at the end. use() moves generation_, and code that resumes from a wait compares its
 * own copy with it before touching `state` or the lines, because both may belong to another person
 * by then.
 */
#include "TandroDesktopApp/me/me_importer.hpp"

#include "TandroApp/app/off_main.hpp"
#include "base/settings/settings_store.hpp"
#include "base/text/trim.hpp"
#include "device/device_data_error.hpp"
#include "device/messages/message_text.hpp"
#include "device/messages/self_handles.hpp"

#include <unicode/uchar.h>

#include <algorithm>

namespace tandro {

namespace {

using Line = MeImporter::Line;

Line on(std::string text) {
    return Line{Line::On{std::move(text)}};
}
Line failed(std::string text) {
    return Line{Line::Failed{std::move(text)}};
}

/// The call's value, or none when it failed; cancellation goes on.
template <class T> rt::Task<std::optional<T>> attempt(rt::Task<T> call) {
    // Cancelled has to be caught before the general handler, or a cancelled pass would look like
    // one failed call and carry on.
    try {
        co_return co_await std::move(call);
    } catch (const rt::Cancelled&) {
        throw;
    } catch (...) {
        co_return std::nullopt;
    }
}

// `none` and `one` are whole sentences, while `many` is only the tail after the number: 3 with "
// notes brought into Me." gives "3 notes brought into Me."
std::string counted(int count, const char* none, const char* one, const char* many) {
    if (count == 0)
        return none;
    if (count == 1)
        return one;
    return std::to_string(count) + many;
}

} // namespace

MeImporter::MeImporter(std::shared_ptr<MeNotesSink> sink, std::shared_ptr<DesktopMeSources> sources,
                       std::shared_ptr<SettingsStore> defaults, std::function<WallTime()> now,
                       std::shared_ptr<app::OffMain> files)
    : sink_(std::move(sink)), sources_(std::move(sources)), defaults_(std::move(defaults)),
      now_(std::move(now)), files_(std::move(files)) {
    // No saved handles become an empty list, which messages() takes as the sign to fill in
    // suggestions.
    selfHandles = device::SelfHandles::saved(*defaults_).value_or(std::vector<std::string>{});
}

std::vector<std::string> MeImporter::suggestedHandles() const {
    return device::SelfHandles::suggestions(sources_->ownAccounts(), selfHandles.peek());
}

void MeImporter::use(std::optional<std::string> who) {
    // Choosing the same person again keeps the lines and lets a running pass finish.
    if (who == person.peek())
        return;
    // A counter catches what comparing persons would miss: after a switch from A to B and back to
    // A, a waiting pass still sees a different number and ends.
    ++generation_;
    person = who;
    state = who ? MeImportState::load(*defaults_, *who) : MeImportState{};
    messagesLine = Line{};
    notesLine = Line{};
}

void MeImporter::setSelfHandles(std::vector<std::string> handles) {
    device::SelfHandles::save(handles, *defaults_);
    selfHandles = std::move(handles);
}

void MeImporter::save() {
    // With nobody signed in there is no key to store under, so nothing is written.
    if (const auto& who = person.peek())
        state.peek().save(*defaults_, *who);
}

rt::Task<void> MeImporter::setMessages(bool on) {
    if (!person.peek())
        co_return;
    state.mutate([on](MeImportState& s) { s.messages = on; });
    if (on) {
        // Switching on starts at the newest row: if that is 1200, only later rows are read. This
        // also holds when switching on again, so messages sent while it was off stay out.
        const auto latest = sources_->latestMessage();
        state.mutate([latest](MeImportState& s) { s.lastRowID = latest; });
    }
    // Saved here because run() returns without saving when a pass is already under way.
    save();
    co_await run();
}

rt::Task<void> MeImporter::setNotes(bool on) {
    if (!person.peek())
        co_return;
    state.mutate([on](MeImportState& s) { s.notes = on; });
    const std::uint64_t generation = generation_;
    if (on) {
        // Kept before the wait, so that a change of person meanwhile does not lose the switch.
        save();
        // The system asks the person to let this program automate Notes; the answer is not needed here.
        auto asking = files_->run(askLimit, [sources = sources_] { return sources->askForNotes(); });
        (void)co_await std::move(asking);
        // After a change of person `state` is someone else's, and the switch was already saved
        // before the wait.
        if (generation != generation_)
            co_return;
    } else {
        // Without the date, the next switch-on looks back the full first period again. noteMap
        // stays, so notes already brought in are not added twice.
        state.mutate([](MeImportState& s) { s.notesCheckedAt.reset(); });
    }
    save();
    co_await run();
}

rt::Task<void> MeImporter::run() {
    // There is no wait between this check and setting the flag, so on the main thread two callers
    // cannot both get through.
    if (running.peek() || !person.peek())
        co_return;
    running = true;
    bool current = false;
    try {
        auto passing = pass(generation_);
        current = co_await std::move(passing);
    } catch (...) {
        // Left set, the flag would make every later run() return at once.
        running = false;
        throw;
    }
    running = false;
    // A walk that stopped on a failure still counts as current, so the items it finished are kept.
    // An overtaken pass saves nothing; its messages may be sent again later under the same keys.
    if (current)
        save();
}

rt::Task<bool> MeImporter::pass(std::uint64_t generation) {
    std::optional<bool> meOpen;
    // With both switches off the sink is not asked at all.
    if (state.peek().messages || state.peek().notes) {
        auto asking = sink_->meOpen();
        meOpen = co_await std::move(asking);
        if (generation != generation_)
            co_return false;
    }
    if (state.peek().messages) {
        auto passing = messages(meOpen, generation);
        const auto line = co_await std::move(passing);
        // None means another person took over, so the line must not be written over theirs.
        if (!line)
            co_return false;
        messagesLine = *line;
    } else {
        messagesLine = Line{};
    }
    if (state.peek().notes) {
        auto passing = notes(meOpen, generation);
        const auto line = co_await std::move(passing);
        if (!line)
            co_return false;
        notesLine = *line;
    } else {
        notesLine = Line{};
    }
    co_return true;
}

// The checks run in a fixed order and the first unmet one becomes the line: without disk access
// and without an address, only disk access is asked for.
rt::Task<std::optional<Line>> MeImporter::messages(std::optional<bool> meOpen, std::uint64_t generation) {
    auto checking =
        attempt(files_->run(canReadLimit, [sources = sources_] { return sources->canReadMessages(); }));
    // A failed check becomes false and one that ran out of time stays none; both end in the disk
    // access line.
    const std::optional<bool> readable = (co_await std::move(checking)).value_or(false);
    if (generation != generation_)
        co_return std::nullopt;
    if (readable != true)
        co_return Line{Line::NeedsFullDiskAccess{}};
    // Comes after the access check because the accounts are read from the same database.
    // Suggestions found here are saved at once and used for this pass.
    if (selfHandles.peek().empty())
        setSelfHandles(device::SelfHandles::suggestions(sources_->ownAccounts(), {}));
    if (selfHandles.peek().empty())
        co_return Line{Line::NeedsYourAddress{}};
    if (meOpen != true)
        co_return Line{Line::MeLocked{}};
    // Without a mark, begin at the newest row instead of bringing in the whole history.
    if (!state.peek().lastRowID) {
        const auto latest = sources_->latestMessage();
        state.mutate([latest](MeImportState& s) { s.lastRowID = latest; });
    }

    // The mark and the handles are copied into the call, since it runs off the main thread while
    // both can change here.
    auto reading = attempt(files_->run(
        messagesLimit, [sources = sources_, after = state.peek().lastRowID.value_or(0),
                        handles = selfHandles.peek()] { return sources->selfMessages(after, handles); }));
    auto answer = co_await std::move(reading);
    if (generation != generation_)
        co_return std::nullopt;
    if (!answer)
        co_return failed(messagesUnread);
    // No answer within the limit reads as an empty list.
    std::vector<SelfMessage> list = std::move(*answer).value_or(std::vector<SelfMessage>{});
    if (list.empty())
        co_return on(messagesOn);

    int count = 0;
    for (const auto& message : list) {
        // Rows skipped here do not move the mark themselves; the step after the loop does.
        if (!message.fromMe || message.text.empty())
            continue;
        // The key depends on the row alone, so row 1042 is "mac-msg-1042" however often it is
        // sent.
        auto adding = attempt(sink_->add(message.text, "mac-msg-" + std::to_string(message.rowID)));
        const bool added = (co_await std::move(adding)).has_value();
        if (generation != generation_)
            co_return std::nullopt;
        if (!added)
            co_return failed(meUnreached);
        ++count;
        // Moved after each successful add: with rows 10, 11 and 12, a failure at 12 leaves 11, and
        // the next pass starts again with 12.
        state.mutate([row = message.rowID](MeImportState& s) { s.lastRowID = row; });
    }
    // Passes skipped rows at the end of the list too. The maximum keeps the mark from going back:
    // a mark of 50 and a last row of 48 stay at 50.
    state.mutate([last = list.back().rowID](MeImportState& s) {
        s.lastRowID = std::max(s.lastRowID.value_or(0), last);
    });
    co_return on(
        counted(count, messagesOn, "1 note brought into Me just now.", " notes brought into Me just now."));
}

rt::Task<std::optional<Line>> MeImporter::notes(std::optional<bool> meOpen, std::uint64_t generation) {
    if (meOpen != true)
        co_return Line{Line::MeLocked{}};
    const auto checked = state.peek().notesCheckedAt;
    // A walk that finished at 10:05:00 is followed by one from 10:04:00. Notes read twice because
    // of the overlap are dropped below by their unchanged stamp.
    const WallTime since = checked ? *checked - std::chrono::seconds(overlapSeconds)
                                   : now_() - std::chrono::seconds(firstLookBackSeconds);
    std::vector<device::NotesBridge::Note> list;
    // attempt() would hide the error's message, which is needed here to tell a missing permission
    // from other failures.
    try {
        auto reading = files_->run(notesLimit, [sources = sources_, since] { return sources->notes(since); });
        auto answer = co_await std::move(reading);
        if (generation != generation_)
            co_return std::nullopt;
        // No answer in time is a failure: moving the check date on would skip those notes for good.
        if (!answer)
            co_return failed(notesUnread);
        list = std::move(*answer);
    } catch (const rt::Cancelled&) {
        throw;
    } catch (const device::DeviceDataError& error) {
        if (generation != generation_)
            co_return std::nullopt;
        // The permission case is known only by this wording, so a changed text in the error would
        // show the general failure line.
        if (error.message.find("isn't allowed") != std::string::npos)
            co_return Line{Line::NeedsNotesPermission{}};
        co_return failed(notesUnread);
    } catch (...) {
        if (generation != generation_)
            co_return std::nullopt;
        co_return failed(notesUnread);
    }

    int count = 0;
    for (const auto& note : list) {
        const std::string body = noteBody(note);
        if (body.empty())
            continue;
        const std::string modified = note.modified.value_or("");
        const auto& map = state.peek().noteMap;
        if (const auto entry = map.find(note.id); entry != map.end()) {
            if (entry->second.meId.empty() || entry->second.modified == modified)
                continue;
            // Copied because the map entry may be gone after the wait, when `state` can have been
            // replaced.
            const std::string meId = entry->second.meId;
            auto replacing = attempt(sink_->replace(meId, body));
            // None is a failed call and ends the walk; false means the Me note is gone, and an
            // empty id is stored so that the note is skipped from then on.
            const std::optional<bool> replaced = co_await std::move(replacing);
            if (generation != generation_)
                co_return std::nullopt;
            if (!replaced)
                co_return failed(meUnreached);
            state.mutate([&](MeImportState& s) {
                s.noteMap[note.id] = MeImportState::Mapped{*replaced ? meId : std::string(), modified};
            });
            ++count;
            continue;
        }
        // The stamp is part of the key, so an edited version gets a different key while a repeat
        // of the same version keeps its own.
        auto adding = attempt(sink_->add(body, "mac-note-" + keyPart(note.id) + "-" + keyPart(modified)));
        const std::optional<std::string> meId = co_await std::move(adding);
        if (generation != generation_)
            co_return std::nullopt;
        if (!meId)
            co_return failed(meUnreached);
        state.mutate([&](MeImportState& s) { s.noteMap[note.id] = MeImportState::Mapped{*meId, modified}; });
        ++count;
    }
    // Reached only after the whole list. Every earlier return leaves the old date, so the next
    // pass covers the unfinished notes again, and noteMap skips those already done.
    const WallTime finished = now_();
    state.mutate([finished](MeImportState& s) { s.notesCheckedAt = finished; });
    co_return on(counted(count, notesOn, "1 note brought into Me.", " notes brought into Me."));
}

// The last branch stands for MeLocked, so a new alternative in Line needs a branch of its own or
// it would show that text.
std::string MeImporter::words(const Line& line) {
    return std::visit(
        [](const auto& c) -> std::string {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, Line::On> || std::is_same_v<C, Line::Failed>)
                return c.text;
            else if constexpr (std::is_same_v<C, Line::Off>)
                return "Off";
            else if constexpr (std::is_same_v<C, Line::NeedsFullDiskAccess>)
                return "Needs Full Disk Access, so tandro can see what you text yourself. Nothing else in "
                       "Messages is read.";
            else if constexpr (std::is_same_v<C, Line::NeedsNotesPermission>)
                return "Needs permission to read Apple Notes. macOS asks when you turn this on; you can also "
                       "allow it in System Settings \u203a Privacy & Security \u203a Automation.";
            else if constexpr (std::is_same_v<C, Line::NeedsYourAddress>)
                return "Add your own number or email address, so tandro knows which messages are to "
                       "yourself.";
            else
                return "Open Me in tandro first. Then this starts.";
        },
        line.value);
}

std::string MeImporter::noteBody(const device::NotesBridge::Note& note) {
    const std::string title = text::trimWhitespaceAndNewlines(note.name);
    std::string body = text::trimWhitespaceAndNewlines(note.body.value_or(""));
    // A body that repeats the title loses it here: "Groceries" with a body of "Groceries" and
    // "Milk" on two lines becomes the title, an empty line and "Milk". An empty title matches too
    // and removes nothing.
    if (body.starts_with(title))
        body = text::trimWhitespaceAndNewlines(std::string_view(body).substr(title.size()));
    if (title.empty())
        return body;
    // When both are empty this is never reached and the result is empty, which notes() skips.
    if (body.empty())
        return title;
    return title + "\n\n" + body;
}

std::string MeImporter::keyPart(const std::string& text) {
    const auto kept = device::scalarsIn(text, U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK);
    std::string out;
    // With 50 kept characters the copy starts at index 10. The size test also keeps the unsigned
    // subtraction from wrapping for short texts.
    for (std::size_t i = kept.size() > 40 ? kept.size() - 40 : 0; i < kept.size(); ++i)
        out += kept[i];
    return out;
}

} // namespace tandro
