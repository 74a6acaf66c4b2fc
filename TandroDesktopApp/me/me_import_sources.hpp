#pragma once

#include "base/async/task.hpp"
#include "base/time/wall_time.hpp"
#include "device/bridges/notes_bridge.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// One message as the Me import needs it.
struct SelfMessage {
    std::int64_t rowID = 0;
    std::string text;
    bool fromMe = false;
    bool operator==(const SelfMessage&) const = default;
};

/// The service side of the Me import: is Me open, add a note, replace a note's text.
class MeNotesSink {
public:
    virtual ~MeNotesSink() = default;
    /// None when no usable answer came. Never throws.
    virtual rt::Task<std::optional<bool>> meOpen() = 0;
    /// The new Me note's id.
    virtual rt::Task<std::string> add(std::string text, std::string key) = 0;
    /// False when that Me note no longer exists.
    virtual rt::Task<bool> replace(std::string noteId, std::string body) = 0;
};

/// The computer's side of the Me import. Blocking, callable from any thread: the importer runs the slow
/// ones on the files queue with time limits.
class DesktopMeSources {
public:
    virtual ~DesktopMeSources() = default;
    /// The Messages database may be read.
    virtual bool canReadMessages() = 0;
    /// The person's Messages accounts ("E:…", "P:…"); empty when they cannot be read.
    virtual std::vector<std::string> ownAccounts() = 0;
    /// The highest message row; none when it cannot be read.
    virtual std::optional<std::int64_t> latestMessage() = 0;
    /// The self chat's messages above `after`, oldest first.
    virtual std::vector<SelfMessage> selfMessages(std::int64_t after,
                                                  const std::vector<std::string>& handles) = 0;
    /// The Apple Notes changed since the date.
    virtual std::vector<device::NotesBridge::Note> notes(WallTime since) = 0;
    /// Whether the person let this program automate Notes.
    virtual bool askForNotes() = 0;

    /// Whether there is a Messages database here at all, and a way to reach Apple Notes: on a computer
    /// without them the Me pane says so instead of asking for a permission.
    virtual bool hasMessages() { return true; }
    virtual bool hasNotes() { return true; }
};

} // namespace tandro
