#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

// Character-level text work goes through ICU here; never slice UTF-8 by bytes elsewhere.
// Ill-formed UTF-8 input is read as U+FFFD wherever text is converted.
namespace tandro::text {

/// UTF-8 to UTF-16; ill-formed input is replaced with U+FFFD.
std::u16string toUtf16(std::string_view utf8);
/// UTF-16 to UTF-8; unpaired surrogates are replaced with U+FFFD.
std::string toUtf8(std::u16string_view utf16);

/// Whether a code point draws nothing a reader can tell from nothing or from a plain space: a
/// default-ignorable one (joiners, variation selectors, tags, Hangul fillers), a control or format character,
/// any space or line break (U+0020 too), a blank braille pattern.
bool drawsNothing(char32_t c);

/// Unicode canonical composition (NFC).
std::string nfc(std::string_view utf8);

/// Number of user-perceived characters (extended grapheme clusters).
std::size_t graphemeCount(std::string_view utf8);
/// The first `count` grapheme clusters (all of the text when it has fewer).
std::string graphemePrefix(std::string_view utf8, std::size_t count);

/// Full case mapping ("ß" upper-cases to "SS"). An empty locale id means the root locale, which is what
/// locale-independent code wants; pass a locale for language rules such as Turkish dotted i.
std::string uppercased(std::string_view utf8, std::string_view localeId = {});
std::string lowercased(std::string_view utf8, std::string_view localeId = {});
/// The first grapheme cluster upper- or lower-cased (full case mapping), the rest unchanged.
std::string uppercasedFirst(std::string_view utf8, std::string_view localeId = {});
std::string lowercasedFirst(std::string_view utf8, std::string_view localeId = {});
/// Each word's first letter upper-cased and the rest of it lower-cased (ICU title casing over word breaks).
std::string capitalized(std::string_view utf8, std::string_view localeId = {});

/// Full Unicode case folding, for comparisons that ignore case without any locale.
std::string caseFolded(std::string_view utf8);
/// Case folding that also drops diacritics ("Élan" and "elan" fold alike); the result is NFC.
std::string foldedIgnoringCaseAndDiacritics(std::string_view utf8);

/// Locale-independent comparison ignoring case: code point order of the case-folded texts.
std::weak_ordering compareCaseInsensitive(std::string_view a, std::string_view b);
bool equalsCaseInsensitive(std::string_view a, std::string_view b);
/// Whether `needle` occurs in `haystack` when both are case-folded; an empty needle is never contained.
bool containsCaseInsensitive(std::string_view haystack, std::string_view needle);

} // namespace tandro::text
