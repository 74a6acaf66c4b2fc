#pragma once

#include "base/async/task.hpp"
#include "base/time/wall_time.hpp"
#include "device/calls/call_recording_note.hpp"
#include "platform/process/command_runner.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {
class OffMain;
}

namespace tandro::device {

/// The person's Apple Notes through JavaScript for Automation: each operation runs one short script in the
/// system's script runner with its inputs as separate arguments and reads back one JSON value. Blocking;
/// refused on the main thread. No state.
namespace NotesBridge {

inline constexpr const char* scriptRunner = "/usr/bin/osascript";

/// One note as the scripts report it.
struct Note {
    std::string id;
    std::string name;
    /// Empty when the folder cannot be read.
    std::optional<std::string> folder;
    /// ISO 8601 in UTC with milliseconds.
    std::optional<std::string> modified;
    std::optional<std::string> snippet;
    std::optional<std::string> body;
    bool operator==(const Note&) const = default;
};

/// The folders searched for call recordings.
const std::vector<std::string>& callRecordingFolders();

/// Runs a script with `arguments` as its argv and decodes its standard output as T. A refused automation
/// becomes the permission sentence; other failures pass on unchanged.
template <class T>
T jxa(platform::CommandRunner& runner, const std::string& script, const std::vector<std::string>& arguments,
      double timeout);

/// The notes changed strictly after `since`, of the first `limit` found, none in "Recently Deleted"; bodies
/// cut to `bodyCap` UTF-16 units. 180 s, or 900 s above 500 notes.
std::vector<Note> notes(platform::CommandRunner& runner, WallTime since, int limit, int bodyCap);
/// One "- [id] name · folder · day" entry per match with its snippet, or the no-match sentence. 40 s.
std::string search(platform::CommandRunner& runner, const std::string& query, int limit);
/// The note's name, folder, day of its last change and body. 40 s.
std::string read(platform::CommandRunner& runner, const std::string& id);
/// The call recordings created strictly after `since`. 120 s.
std::vector<CallRecordingNote> callRecordings(platform::CommandRunner& runner, WallTime since, int bodyCap);
/// Saves one attachment of a note; whether a file is there afterwards. 120 s.
bool saveAttachment(platform::CommandRunner& runner, const std::string& noteId,
                    const std::string& attachmentId, const std::filesystem::path& to);
/// Asks Notes for its count, which makes the system ask the person; whether it answered. Never throws.
bool requestAccess(platform::CommandRunner& runner);
/// Without prompting; none when there is no answer (always, on this desktop).
std::optional<bool> automationAllowed();
rt::Task<std::optional<bool>> automationStatus(std::shared_ptr<OffMain> offMain, double timeout);

/// The sentence every refused script ends in.
std::string permissionSentence();

} // namespace NotesBridge

} // namespace tandro::device
