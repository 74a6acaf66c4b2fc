#pragma once

#include "base/time/wall_time.hpp"
#include "device/messages/messages_store.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tandro::device {

/// The rules for turning what the owner sends to their own notes-to-self thread (texts, photos,
/// screenshots, files) into notes: which attachments may be passed on, when a file is complete, which
/// messages make one note, its text when it has no words, and the fields that describe a picture. Pure, but
/// for the file-size query.
namespace NoteCapture {

inline constexpr std::size_t maxFiles = 10;
inline constexpr std::int64_t maxUploadBytes = 26'214'400;
inline constexpr double groupGap = 20.0;
inline constexpr double settle = 6.0;
inline constexpr double readyGrace = 180.0;
inline constexpr std::size_t maxThumbBytes = 409'600;

using FileSize = std::function<std::optional<std::int64_t>(const std::string& path)>;

/// Neither hidden, a sticker, without a file, nor a message-app payload.
std::vector<MessageAttachment> sendable(const std::vector<MessageAttachment>& attachments);
/// The file is there and, unless the transfer finished (state 5), as long as it will be.
bool isReady(const MessageAttachment& attachment, const FileSize& fileSize);
/// The size of the regular file at the path (no tilde expansion); none for anything else.
std::optional<std::int64_t> fileSize(const std::string& path);
/// Rows a gap apart or more start a new group; texts join a group only beside its attachments; at most 10
/// messages with attachments a group.
std::vector<std::vector<MessageRow>> groups(const std::vector<MessageRow>& rows, double gap);
std::string text(const std::vector<std::string>& captions, const std::vector<MessageAttachment>& files,
                 int missing);
/// "screenshot", "photo" or none.
std::optional<std::string> shotHint(const MessageAttachment& attachment, std::optional<int> width,
                                    std::optional<int> height);
std::map<std::string, std::string> shotFields(const std::optional<std::string>& hint,
                                              const std::optional<std::string>& dhash,
                                              const std::optional<std::string>& text, WallTime sentAt,
                                              const std::optional<std::string>& sensitive,
                                              const std::optional<std::vector<std::uint8_t>>& thumb);

} // namespace NoteCapture

} // namespace tandro::device
