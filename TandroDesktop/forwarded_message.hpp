#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

/// What a later start hands the running program over the single-instance socket: its links and files as one
/// line, a JSON list of texts. The sender may be any local program of the same user.
namespace ForwardedMessage {

/// The message for these items, newline included.
std::string write(const std::vector<std::string>& items);
/// The texts of the message's first line; none until a newline has arrived. A line that is no JSON list
/// gives no items, and so does each member that is not a text.
std::optional<std::vector<std::string>> read(std::string_view received);

} // namespace ForwardedMessage

} // namespace tandro
