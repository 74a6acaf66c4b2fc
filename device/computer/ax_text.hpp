#pragma once

#include <string>

namespace tandro::device {

/// How the readers write another program's texts into their lists.
namespace AXText {
/// The role without "AX" ("AXCheckBox" is "CheckBox").
std::string roleWord(const std::string& role);
/// A carriage return as a space, a line feed as " ⏎ ", then at most 80 characters (more end in "…").
std::string cleaned(const std::string& text);
/// At most `limit` characters; a longer text keeps `keep` and ends in "…".
std::string cut(const std::string& text, std::size_t keep, std::size_t limit);
} // namespace AXText

} // namespace tandro::device
