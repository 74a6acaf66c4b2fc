#pragma once

#include <string>
#include <string_view>

namespace tandro::text {

/// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isWellFormedUtf8(std::string_view bytes);

/// The bytes with every ill-formed UTF-8 sequence as U+FFFD, one per bad sequence.
std::string repairedUtf8(std::string_view bytes);

/// The bytes as they are when they are well-formed UTF-8; else with each byte outside a well-formed sequence,
/// and each "%", written "%XX" (capital hex digits): for a key that must be UTF-8, the same for the same
/// bytes, and never the same for two texts of ill-formed bytes.
std::string utf8EscapingStrayBytes(std::string_view bytes);
/// The bytes as they are when they are well-formed UTF-8, else read as Latin-1 (every byte the character of
/// that number), as old 8-bit texts are written.
std::string utf8OrLatin1(std::string_view bytes);

} // namespace tandro::text
