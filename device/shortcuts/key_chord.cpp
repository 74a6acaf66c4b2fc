/*
 * Converts key chords between their forms: Carbon words, event flags, stored JSON, display symbols
 * and spoken words. The modifier conversions run over small tables that pair a set member with a
 * bit or a sign, so both directions read the same rows. The key code functions build their tables
 * once, on first use, and return references to them; characters and the two function key sets are
 * derived from the shared tables, so names and sets agree. codeForCharacter goes the other way,
 * from typed text to a code.
 */
#include "device/shortcuts/key_chord.hpp"

#include "base/json/writer.hpp"
#include "base/text/unicode.hpp"
#include "device/shortcuts/stored/stored_json.hpp"

#include <array>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>

namespace tandro::device {

namespace {

std::string unnamed(std::int64_t code) {
    return "Key " + std::to_string(code);
}

// The F1 to F20 codes in order.
constexpr std::array<std::int64_t, 20> kFunctionKeyCodes{122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                                         103, 111, 105, 107, 113, 106, 64, 79,  80,  90};

/// The first Unicode scalar of UTF-8 text (U+FFFD for ill-formed bytes), or none for empty text.
std::optional<char32_t> firstScalar(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const std::u16string utf16 = text::toUtf16(text);
    if (utf16.empty()) {
        return std::nullopt;
    }
    const char16_t lead = utf16[0];
    // A surrogate pair is joined into one scalar: D83C DF10 gives 0x10000 + (0x3C << 10) + 0x310 =
    // 0x1F310. A lead without a matching trail is returned as it stands.
    if (lead >= 0xD800 && lead <= 0xDBFF && utf16.size() > 1) {
        const char16_t trail = utf16[1];
        if (trail >= 0xDC00 && trail <= 0xDFFF) {
            return static_cast<char32_t>(0x10000 + ((lead - 0xD800) << 10) + (trail - 0xDC00));
        }
    }
    return static_cast<char32_t>(lead);
}

/// One modifier and what stands for it elsewhere: its bit in a flag word, or its sign or name.
template <class Set, class Value> struct Mark {
    Set member;
    Value value;
};

// The result type comes from the table's member field, so one function serves both modifier sets.
// Bits without a row in the table are dropped.
template <class Bits> auto fromBits(std::uint64_t word, const Bits& bits) {
    std::remove_cvref_t<decltype(std::begin(bits)->member)> out{};
    for (const auto& bit : bits)
        if (word & bit.value)
            out.insert(bit.member);
    return out;
}

// Output follows the order of the marks, not the order of the raw bits, so callers fix the display
// order by how they list them.
template <class Set, class Out>
void forPresent(const Set& set, std::initializer_list<Mark<Set, const char*>> marks, Out out) {
    for (const auto& mark : marks)
        if (set.contains(mark.member))
            out(mark.value);
}

/// The event flag bits of control, option, shift and command, for both sets.
template <class Set>
constexpr std::array<Mark<Set, std::uint64_t>, 4> kEventBits{
    {{Set::control, 0x40000}, {Set::option, 0x80000}, {Set::shift, 0x20000}, {Set::command, 0x100000}}};

} // namespace

// ChordModifiers

namespace {

constexpr std::array<Mark<ChordModifiers, std::uint64_t>, 5> kCarbonBits{
    {{ChordModifiers::command, 0x100},
     {ChordModifiers::shift, 0x200},
     {ChordModifiers::option, 0x800},
     {ChordModifiers::control, 0x1000},
     {ChordModifiers::function, 0x20000}}};

} // namespace

// Control with option gives 0x1000 | 0x800 = 0x1800.
std::int64_t ChordModifiers::carbon() const {
    std::int64_t word = 0;
    for (const auto& bit : kCarbonBits)
        if (contains(bit.member))
            word |= static_cast<std::int64_t>(bit.value);
    return word;
}

// The cast keeps the bit pattern of a negative word, so the masks still work on it.
ChordModifiers ChordModifiers::fromCarbon(std::int64_t word) {
    return fromBits(static_cast<std::uint64_t>(word), kCarbonBits);
}

ChordModifiers ChordModifiers::fromEventFlags(std::uint64_t flags) {
    ChordModifiers out = fromBits(flags, kEventBits<ChordModifiers>);
    // Fn and Caps Lock are read here because the shared table holds just the four modifiers that
    // both sets take from event flags.
    if (flags & 0x800000)
        out.insert(function);
    if (flags & 0x10000)
        out.insert(capsLock);
    return out;
}

std::string ChordModifiers::symbols() const {
    std::string out;
    forPresent(*this,
               {{function, "\U0001F310"},
                {control, "\u2303"},
                {option, "\u2325"},
                {shift, "\u21E7"},
                {command, "\u2318"}},
               [&](const char* sign) { out += sign; });
    return out;
}

std::vector<std::string> ChordModifiers::words() const {
    std::vector<std::string> out;
    forPresent(
        *this,
        {{function, "Fn"}, {control, "Control"}, {option, "Option"}, {shift, "Shift"}, {command, "Command"}},
        [&](const char* word) { out.emplace_back(word); });
    return out;
}

int ChordModifiers::count() const {
    int n = 0;
    for (const auto m : {control, option, shift, command}) {
        n += contains(m) ? 1 : 0;
    }
    return n;
}

// HeldModifiers

HeldModifiers HeldModifiers::fromCgFlags(std::uint64_t flags) {
    return fromBits(flags, kEventBits<HeldModifiers>);
}

std::string HeldModifiers::symbols() const {
    std::string out;
    forPresent(*this, {{control, "\u2303"}, {option, "\u2325"}, {shift, "\u21E7"}, {command, "\u2318"}},
               [&](const char* sign) { out += sign; });
    return out;
}

const std::vector<HeldModifiers>& HeldModifiers::choices() {
    // The numbers are sums of member bits: 3 is control 1 plus option 2, and 10 is option 2 plus
    // command 8.
    static const std::vector<HeldModifiers> list{HeldModifiers{3}, HeldModifiers{5}, HeldModifiers{9},
                                                 HeldModifiers{10}, HeldModifiers{6}};
    return list;
}

// KeyChord

std::string KeyChord::symbols() const {
    return modifiers.symbols() + KeyCode::symbol(keyCode);
}

std::string KeyChord::words() const {
    std::string out;
    for (const auto& w : modifiers.words()) {
        out += w;
        out += ' ';
    }
    return out + KeyCode::word(keyCode);
}

bool KeyChord::isFunctionKey() const {
    return KeyCode::lowFunctionKeys().contains(keyCode) || KeyCode::highFunctionKeys().contains(keyCode);
}

bool KeyChord::typesCharacter() const {
    return KeyCode::characters().contains(keyCode);
}

// The Carbon word is built from five known bits and is at most 0x21B00, so in practice the key
// code decides the result.
bool KeyChord::fitsUnsigned32() const {
    const auto carbonWord = carbonModifiers();
    return keyCode >= 0 && keyCode <= 0xFFFFFFFFLL && carbonWord >= 0 && carbonWord <= 0xFFFFFFFFLL;
}

std::string KeyChord::json() const {
    json::Writer writer;
    writer.beginObject();
    writer.key("keyCode");
    writer.integer(keyCode);
    writer.key("modifiers");
    // The set's own raw value is stored, not the Carbon word: option is written as 2 rather than
    // 0x800, and Caps Lock is kept. Changing the member bits would change the meaning of chords
    // already stored.
    writer.integer(modifiers.rawValue);
    writer.endObject();
    return writer.take();
}

// Gives none both for text that does not parse and for parsed JSON that readChord turns down.
std::optional<KeyChord> KeyChord::fromJson(std::string_view text) {
    const auto value = stored::parse(text);
    if (!value) {
        return std::nullopt;
    }
    return stored::readChord(*value);
}

// KeyCode

namespace KeyCode {

const Set& lowFunctionKeys() {
    // The split relies on the order of kFunctionKeyCodes: indexes 0 to 11 are F1 to F12, and the
    // remaining eight are F13 to F20.
    static const Set set(kFunctionKeyCodes.begin(), kFunctionKeyCodes.begin() + 12);
    return set;
}

const Set& highFunctionKeys() {
    static const Set set(kFunctionKeyCodes.begin() + 12, kFunctionKeyCodes.end());
    return set;
}

// Returned by value, since the union is built anew on each call from a copy of the low set.
Set functionKeys() {
    Set set = lowFunctionKeys();
    set.insert(highFunctionKeys().begin(), highFunctionKeys().end());
    return set;
}

const Set& arrows() {
    static const Set set{123, 124, 125, 126};
    return set;
}

const Set& modifierKeys() {
    static const Set set{54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
    return set;
}

// Besides the paging keys this holds Help, both deletes, Escape, Return and Enter. The arrows have
// their own set, and Tab and Space are in neither.
const Set& navigation() {
    static const Set set{114, 115, 116, 117, 119, 121, 51, 48, 53, 36, 76};
    return set;
}

// Several names occur twice, once below code 65 and once from 65 up: "1" is both 18 and 83. Code
// lookups are unambiguous, but a search by name has to choose, which codeForCharacter does by its
// limit of 65.
const std::map<std::int64_t, std::string>& characterNames() {
    static const std::map<std::int64_t, std::string> table = [] {
        std::map<std::int64_t, std::string> t;
        const std::pair<std::int64_t, const char*> letters[] = {
            {0, "A"},  {11, "B"}, {8, "C"},   {2, "D"},  {14, "E"}, {3, "F"},  {5, "G"},  {4, "H"},
            {34, "I"}, {38, "J"}, {40, "K"},  {37, "L"}, {46, "M"}, {45, "N"}, {31, "O"}, {35, "P"},
            {12, "Q"}, {15, "R"}, {1, "S"},   {17, "T"}, {32, "U"}, {9, "V"},  {13, "W"}, {7, "X"},
            {16, "Y"}, {6, "Z"},  {29, "0"},  {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {23, "5"},
            {22, "6"}, {26, "7"}, {28, "8"},  {25, "9"}, {24, "="}, {27, "-"}, {30, "]"}, {33, "["},
            {39, "'"}, {41, ";"}, {42, "\\"}, {43, ","}, {44, "/"}, {47, "."}, {50, "`"}, {65, "."},
            {67, "*"}, {69, "+"}, {75, "/"},  {78, "-"}, {81, "="}, {82, "0"}, {83, "1"}, {84, "2"},
            {85, "3"}, {86, "4"}, {87, "5"},  {88, "6"}, {89, "7"}, {91, "8"}, {92, "9"}};
        for (const auto& [code, name] : letters) {
            t.emplace(code, name);
        }
        return t;
    }();
    return table;
}

// Holds just the punctuation whose spoken form differs from its sign; word falls back to
// characterNames for letters, digits and the codes from 65 up.
const std::map<std::int64_t, std::string>& characterWords() {
    static const std::map<std::int64_t, std::string> table{
        {24, "Equals"}, {27, "Minus"},     {30, "Right Bracket"}, {33, "Left Bracket"},
        {39, "Quote"},  {41, "Semicolon"}, {42, "Backslash"},     {43, "Comma"},
        {44, "Slash"},  {47, "Period"},    {50, "Grave Accent"}};
    return table;
}

const std::map<std::int64_t, SpecialName>& specialNames() {
    static const std::map<std::int64_t, SpecialName> table = [] {
        std::map<std::int64_t, SpecialName> t{
            {49, {"Space", "Space"}},   {36, {"↩", "Return"}},       {76, {"⌤", "Enter"}},
            {48, {"⇥", "Tab"}},         {51, {"⌫", "Delete"}},       {117, {"⌦", "Forward Delete"}},
            {53, {"Esc", "Escape"}},    {114, {"Help", "Help"}},     {115, {"↖", "Home"}},
            {119, {"↘", "End"}},        {116, {"⇞", "Page Up"}},     {121, {"⇟", "Page Down"}},
            {123, {"←", "Left Arrow"}}, {124, {"→", "Right Arrow"}}, {125, {"↓", "Down Arrow"}},
            {126, {"↑", "Up Arrow"}},   {57, {"⇪", "Caps Lock"}}};
        // The position in the code table makes the name: index 0 holds 122 and becomes "F1", index
        // 19 holds 90 and becomes "F20". Symbol and word are the same text.
        for (std::size_t i = 0; i < kFunctionKeyCodes.size(); ++i) {
            const std::string name = "F" + std::to_string(i + 1);
            t.emplace(kFunctionKeyCodes[i], SpecialName{name, name});
        }
        return t;
    }();
    return table;
}

// Derived from characterNames, so a code added there also counts as typing a character. Space is
// named in specialNames and is not a member.
const Set& characters() {
    static const Set set = [] {
        Set s;
        for (const auto& [code, name] : characterNames()) {
            s.insert(code);
        }
        return s;
    }();
    return set;
}

// The two tables share no code, so the order of these lookups does not affect the result.
std::string symbol(std::int64_t code) {
    if (const auto it = specialNames().find(code); it != specialNames().end()) {
        return it->second.symbol;
    }
    if (const auto it = characterNames().find(code); it != characterNames().end()) {
        return it->second;
    }
    return unnamed(code);
}

std::string word(std::int64_t code) {
    if (const auto it = specialNames().find(code); it != specialNames().end()) {
        return it->second.word;
    }
    // This must come before characterNames, which also has these codes: 24 reads "Equals" here but
    // would read "=" there.
    if (const auto it = characterWords().find(code); it != characterWords().end()) {
        return it->second;
    }
    if (const auto it = characterNames().find(code); it != characterNames().end()) {
        return it->second;
    }
    return unnamed(code);
}

// Tries the named characters first, then control characters, then AppKit's function key
// characters. Empty text matches none of them and gives none.
std::optional<std::int64_t> codeForCharacter(std::string_view character) {
    // Names are stored in upper case, so "a" and "A" both find code 0.
    const std::string upper = text::uppercased(character);
    for (const auto& [code, name] : characterNames()) {
        if (code < 65 && name == upper) {
            return code;
        }
    }
    if (character == " ")
        return 49;
    // The explicit length makes a one-character view of 0x03, which maps to Return (36) like a
    // carriage return, not to keypad Enter (76).
    if (character == "\r" || character == std::string_view("\x03", 1))
        return 36;
    if (character == "\t")
        return 48;
    if (character == "\x1b")
        return 53;
    if (character == "\b" || character == "\x7f")
        return 51;
    // AppKit reports keys without a printable character as private-use code points; these are the
    // arrows, Forward Delete, Home, End and the page keys.
    static const std::map<std::string, std::int64_t> appKitKeys{
        {"\uF700", 126}, {"\uF701", 125}, {"\uF702", 123}, {"\uF703", 124}, {"\uF728", 117},
        {"\uF729", 115}, {"\uF72B", 119}, {"\uF72C", 116}, {"\uF72D", 121}};
    if (const auto it = appKitKeys.find(std::string(character)); it != appKitKeys.end()) {
        return it->second;
    }
    // The range spans 20 values, matching the table, so the index stays within 0 to 19. For
    // example, 0xF708 gives index 4, which is code 96, F5.
    if (const auto scalar = firstScalar(character); scalar && *scalar >= 0xF704 && *scalar <= 0xF717) {
        return kFunctionKeyCodes[*scalar - 0xF704];
    }
    return std::nullopt;
}

} // namespace KeyCode

// SystemCaptureKeys

namespace SystemCaptureKeys {

const std::set<std::int64_t>& keyCodes() {
    // These are the virtual codes of the digits 3, 4 and 5; code 22 is missing because it belongs
    // to 6.
    static const std::set<std::int64_t> set{20, 21, 23};
    return set;
}

bool isCapture(std::int64_t keyCode, HeldModifiers modifiers) {
    // Control, fnKey and otherKeys are masked out before the comparison, so ⌃⇧⌘3 counts as a
    // capture too, while adding option rules it out.
    const auto relevant =
        modifiers.intersected(HeldModifiers::option | HeldModifiers::shift | HeldModifiers::command);
    return keyCodes().contains(keyCode) && relevant == (HeldModifiers::shift | HeldModifiers::command);
}

} // namespace SystemCaptureKeys

} // namespace tandro::device
