#pragma once

#include <string>
#include <string_view>

// Character-level text work goes through ICU here; never slice UTF-8 by bytes elsewhere.
namespace tandro::text {

/// UTF-8 to UTF-16; ill-formed input is replaced with U+FFFD.
std::u16string toUtf16(std::string_view utf8);
/// UTF-16 to UTF-8; unpaired surrogates are replaced with U+FFFD.
std::string toUtf8(std::u16string_view utf16);

/// Unicode canonical composition (NFC).
std::string nfc(std::string_view utf8);

} // namespace tandro::text
