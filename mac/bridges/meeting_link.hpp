#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tandro::mac {

/// The video-meeting link of an event.
namespace MeetingLink {

/// The hosts of the video-meeting services a link may go to (or end in "." and one of them).
const std::vector<std::string>& hosts();
/// The first https link, in the texts' order and within a text in order of appearance, whose host is a
/// video-meeting service's; absent and empty texts are skipped. Never throws.
std::optional<std::string> find(const std::vector<std::optional<std::string>>& texts);

} // namespace MeetingLink

} // namespace tandro::mac
