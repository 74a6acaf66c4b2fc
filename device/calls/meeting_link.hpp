#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tandro::device {

/// Finds the video-meeting link among a few texts (a calendar event's address, location and notes).
namespace MeetingLink {

/// The first https link, in text order then link order, whose host is a meeting service's or a subdomain
/// of one; returned as written.
std::optional<std::string> find(const std::vector<std::optional<std::string>>& texts);

/// The links of a text with a scheme ("https://..."), in order of appearance, without the punctuation that
/// ends a sentence around them.
std::vector<std::string> links(const std::string& text);

} // namespace MeetingLink

} // namespace tandro::device
