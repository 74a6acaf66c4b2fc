#pragma once

#include "base/log/logger.hpp"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace tandro::voice {

/// The voice engine's one logger: subsystem the brand id, category "voice". Made once, on first use.
const log::Logger& liveLog();

/// A note at the default level; the detail, when given, is private.
void liveNote(std::string_view message, const std::optional<std::string>& detail = std::nullopt);
/// A failure told by text; the detail, when given, is private.
void liveError(std::string_view message, const std::optional<std::string>& detail = std::nullopt);
/// A failure with an error value: the message, the error's domain and code (public), its text (private).
void liveError(std::string_view message, const std::exception& error);
/// The same for a caught exception of any kind.
void liveError(std::string_view message, const std::exception_ptr& error);

} // namespace tandro::voice
