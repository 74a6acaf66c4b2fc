#pragma once

#include "base/async/task.hpp"
#include "device/messages/messages_store.hpp"
#include "platform/process/command_runner.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {
class OffMain;
class SettingsStore;
} // namespace tandro

namespace tandro::device {

/// The assistant's short, signed, one-line replies in the owner's own notes-to-self thread in Messages,
/// reported done only once they show up there. No send id and no ledger. Blocking; off the main thread.
namespace SelfReply {

inline constexpr std::size_t maxLength = 160;

/// The product's name and ": ".
const std::string& prefix();
/// One line, prefixed once, at most 160 characters with "…" where it was cut.
std::string format(const std::string& text);
/// The first saved own phone number, else the first saved handle.
std::optional<std::string> confirmedHandle(const SettingsStore& defaults);
bool isOwnHandle(const std::string& handle, const SettingsStore& defaults);

/// "Replied in …'s notes to self: “…”".
std::string send(platform::CommandRunner& runner, const SettingsStore& defaults, const std::string& text,
                 const MessagesStore& store);

std::optional<bool> automationAllowed();
rt::Task<std::optional<bool>> automationStatus(std::shared_ptr<OffMain> offMain, double timeout);
/// Asks Messages for its accounts, which makes the system ask the owner; whether it answered.
bool requestAccess(platform::CommandRunner& runner);

} // namespace SelfReply

} // namespace tandro::device
