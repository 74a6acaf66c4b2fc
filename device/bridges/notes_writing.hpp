#pragma once

#include "base/time/wall_time.hpp"
#include "platform/process/command_runner.hpp"

#include <map>
#include <optional>
#include <string>

namespace tandro {
class SettingsStore;
}

// Writing Apple Notes: creating them, and deleting only notes this program made and nobody edited since,
// as the made-notes ledger in the user defaults tells.
namespace tandro::device::NotesBridge {

/// The note a create made, as the script reports it.
struct Made {
    std::string id;
    std::string name;
    std::optional<std::string> folder;
    bool operator==(const Made&) const = default;
};

/// A note's last change as the delete script reports it.
struct Modified {
    std::string modified;
    bool operator==(const Modified&) const = default;
};

/// "notesMadeBy" and the product's name.
std::string madeKey();
/// Made notes by id, as seconds since 1970; empty when missing or of another shape.
std::map<std::string, double> made(const SettingsStore& defaults);

/// A new note in the folder (the default one when none), recorded in the ledger; the JSON of its `Made`.
/// Blocking, 40 s.
std::string create(platform::CommandRunner& runner, SettingsStore& defaults, const std::string& title,
                   const std::string& body, const std::optional<std::string>& folder);
/// Deletes a note this program made and nobody changed more than 90 s after; {"deleted":true}. Blocking,
/// 40 s for each of its two scripts.
std::string delete_(platform::CommandRunner& runner, SettingsStore& defaults, const std::string& id);

/// The HTML body of a new note: the title as a heading, one element per line of the body.
std::string html(const std::string& title, const std::string& body);
/// Why a delete is refused; none when it is allowed.
std::optional<std::string> deleteRefusal(const std::string& id, const std::map<std::string, double>& made,
                                         std::optional<WallTime> modified);
/// Records a made note; the ledger keeps the 300 most recent.
void remember(SettingsStore& defaults, const std::string& id, WallTime at);

} // namespace tandro::device::NotesBridge
