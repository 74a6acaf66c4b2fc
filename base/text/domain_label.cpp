#include "base/text/domain_label.hpp"

#include "base/text/spoof_checker.hpp"
#include "base/text/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace tandro::text {

namespace {

bool plainAscii(std::u16string_view s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; });
}

std::u32string codePoints(std::u16string_view s) {
    std::u32string out;
    for (std::int32_t i = 0, n = static_cast<std::int32_t>(s.size()); i < n;) {
        UChar32 c = 0;
        U16_NEXT(s.data(), i, n, c);
        out += static_cast<char32_t>(c);
    }
    return out;
}

// Latin small capitals, which ICU's skeletons leave as they are though each reads as its plain letter
// ("ᴀpple"), and the kra, which reads as a k.
constexpr std::array<std::pair<char32_t, char16_t>, 26> smallCapitals{{
    {0x1D00, u'a'}, {0x0299, u'b'}, {0x1D04, u'c'}, {0x1D05, u'd'}, {0x1D07, u'e'}, {0xA730, u'f'},
    {0x0262, u'g'}, {0x029C, u'h'}, {0x026A, u'i'}, {0x1D0A, u'j'}, {0x1D0B, u'k'}, {0x029F, u'l'},
    {0x1D0D, u'm'}, {0x0274, u'n'}, {0x1D0F, u'o'}, {0x1D18, u'p'}, {0xA7AF, u'q'}, {0x0280, u'r'},
    {0xA731, u's'}, {0x1D1B, u't'}, {0x1D1C, u'u'}, {0x1D20, u'v'}, {0x1D21, u'w'}, {0x028F, u'y'},
    {0x1D22, u'z'}, {0x0138, u'k'},
}};

// The label with each small capital as the letter it reads as.
std::u16string plainLetters(std::u32string_view points) {
    std::u16string out;
    for (const char32_t c : points) {
        const auto* found = std::find_if(smallCapitals.begin(), smallCapitals.end(),
                                         [c](const auto& entry) { return entry.first == c; });
        if (found != smallCapitals.end()) {
            out += found->second;
            continue;
        }
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(U16_LEAD(c));
            out += static_cast<char16_t>(U16_TRAIL(c));
        }
    }
    return out;
}

bool japanese(char32_t c) {
    for (const UScriptCode script : {USCRIPT_HIRAGANA, USCRIPT_KATAKANA, USCRIPT_HAN})
        if (uscript_hasScript(static_cast<UChar32>(c), script))
            return true;
    return false;
}

// Kana and Han letters drawn as a stroke: katakana no, so, zo, n and he, hiragana he, the long vowel mark,
// and the Han one and the strokes read as "/", "\", "y", "^", "l", "|" or a dash.
constexpr std::array<char32_t, 14> strokes{0x30CE, 0x30BD, 0x30BE, 0x30F3, 0x30D8, 0x3078, 0x30FC,
                                           0x4E00, 0x4E28, 0x4E36, 0x4E3F, 0x4E40, 0x4E41, 0x4E85};

bool strokeLike(char32_t c) {
    return std::find(strokes.begin(), strokes.end(), c) != strokes.end();
}

// A letter of a script that is neither Japanese nor shared by every script (digits, the hyphen).
bool otherScriptsLetter(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    return U_SUCCESS(status) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED && !japanese(c);
}

// The strokes stand only among Japanese letters, never beside a letter of another script or in a label that
// holds one ("comノsecure", "goo丨e"), and the mark never begins a word.
bool japaneseDashesStrayed(std::u32string_view points) {
    if (!points.empty() && std::all_of(points.begin(), points.end(), strokeLike))
        return true;
    if (!points.empty() && points.front() == 0x30FC)
        return true;
    if (std::any_of(points.begin(), points.end(), strokeLike) &&
        std::any_of(points.begin(), points.end(), otherScriptsLetter))
        return true;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!strokeLike(points[i]))
            continue;
        if ((i > 0 && !japanese(points[i - 1])) || (i + 1 < points.size() && !japanese(points[i + 1])))
            return true;
    }
    return false;
}

// A Hangul letter left as a jamo (not made into a syllable) draws as a stroke ("googᅵe").
bool hangulJamo(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3131 && c <= 0x318E) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xD7B0 && c <= 0xD7FF) || (c >= 0xFFA0 && c <= 0xFFDC);
}

} // namespace

bool showsAsItself(std::string_view label) {
    const std::u16string text = toUtf16(label);
    if (text.empty() || text.find(u'\uFFFD') != std::u16string::npos)
        return false;
    const std::u32string points = codePoints(text);
    if (std::any_of(points.begin(), points.end(), drawsNothing))
        return false;
    if (plainAscii(text))
        return true;
    if (!spoof::restricted(text) || japaneseDashesStrayed(points) ||
        std::any_of(points.begin(), points.end(), hangulJamo))
        return false;
    // A label whose letters, any of them, look like plain ones passes for the plain name they spell, whatever
    // its script ("ɡoogle" in Latin, "аррӏе" in Cyrillic).
    const std::optional<std::u16string> skeleton = spoof::skeleton(plainLetters(points));
    return skeleton && !plainAscii(*skeleton);
}

} // namespace tandro::text
