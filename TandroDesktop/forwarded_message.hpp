#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

/// What a later start hands the running program over the single-instance socket: its links and files as one
/// line, a JSON list of texts, which the running program acknowledges with `heard` once it has the whole
/// line. The sender may be any local program of the same user.
namespace ForwardedMessage {

/// The most bytes a message may take, newline included; the receiver hangs up on a longer one.
inline constexpr std::size_t mostBytes = 1 << 20;
/// The running program's answer to a whole message.
inline constexpr std::string_view heard = "ok\n";

/// The message for these items, newline included. An item that is not UTF-8 has its bytes above 0x7F
/// percent-encoded (a link's own escaping), so that every item goes over as it is.
std::string write(const std::vector<std::string>& items);
/// The texts of the message's first line; none until a newline has arrived. A line that is no JSON list
/// gives no items, and so does each member that is not a text.
std::optional<std::vector<std::string>> read(std::string_view received);

/// The items whose message fits in `most` bytes: as many as fit, in their order, and the Ask option
/// ("--ask") wherever it stood.
std::vector<std::string> fitting(const std::vector<std::string>& items, std::size_t most = mostBytes);

/// A file as an item: a "file://" URI of its path with every byte but letters, digits, "-._~" and "/"
/// percent-encoded, so that any name (one that is not UTF-8 too) goes over byte for byte.
std::string fileItem(const std::filesystem::path& path);
/// The path of a file item, its percent escapes read back as their bytes; none for any other item, and for
/// one whose path would hold a NUL or is not absolute.
std::optional<std::filesystem::path> fileOf(std::string_view item);

} // namespace ForwardedMessage

} // namespace tandro
