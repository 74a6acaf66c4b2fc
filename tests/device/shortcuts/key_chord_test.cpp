/*
 * Checks how key codes and modifier sets become labels, Carbon masks and JSON, how outside values
 * are read back into them, and which chords count as macOS screenshot keys. A chord pairs a signed
 * 64-bit key code with a modifier bit set, and its labels put the modifier part before the name
 * that KeyCode gives the key. Each test builds its own values, so the tests can run in any order.
 */
#include "device/shortcuts/key_chord.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

constexpr auto kCtrl = ChordModifiers::control;
constexpr auto kOpt = ChordModifiers::option;
constexpr auto kShift = ChordModifiers::shift;
constexpr auto kCmd = ChordModifiers::command;
constexpr auto kFn = ChordModifiers::function;

TEST(KeyChord, SymbolsAndWords) {
    struct Case {
        KeyChord chord;
        const char* symbols;
        const char* words;
    };
    const Case cases[] = {
        {{49, kOpt}, "⌥Space", "Option Space"},
        {{49, kCtrl | kOpt}, "⌃⌥Space", "Control Option Space"},
        {{40, kCmd}, "⌘K", "Command K"},
        {{43, kCmd}, "⌘,", "Command Comma"},
        {{96, kFn | kCtrl}, "🌐⌃F5", "Fn Control F5"},
        {{12, ChordModifiers{31}}, "🌐⌃⌥⇧⌘Q", "Fn Control Option Shift Command Q"},
    };
    // Modifiers print in a fixed order, Fn, Control, Option, Shift, Command, then the key, however
    // they were combined. description() has to stay equal to symbols().
    for (const auto& c : cases) {
        EXPECT_EQ(c.chord.symbols(), c.symbols);
        EXPECT_EQ(c.chord.description(), c.symbols);
        EXPECT_EQ(c.chord.words(), c.words);
    }
    // Carbon uses its own bits: 0x20000 for Fn plus 0x1000 for Control gives 0x21000.
    EXPECT_EQ((KeyChord{96, kFn | kCtrl}.carbonModifiers()), 0x21000);
}

TEST(KeyCode, SymbolsWordsAndUnnamedKeys) {
    EXPECT_EQ(KeyCode::symbol(10), "Key 10");
    EXPECT_EQ(KeyCode::word(10), "Key 10");
    EXPECT_EQ(KeyCode::symbol(57), "⇪");
    EXPECT_EQ(KeyCode::symbol(55), "Key 55");
    EXPECT_EQ(KeyCode::symbol(24), "=");
    EXPECT_EQ(KeyCode::word(24), "Equals");
    EXPECT_EQ(KeyCode::word(82), "0");
    EXPECT_EQ(KeyCode::symbol(90), "F20");
    EXPECT_EQ(KeyCode::symbol(53), "Esc");
    EXPECT_EQ(KeyCode::word(53), "Escape");
    // These sizes pin the key tables, so adding or dropping an entry there has to be matched here.
    EXPECT_EQ(KeyCode::characterNames().size(), 63u);
    EXPECT_EQ(KeyCode::characters().size(), 63u);
    EXPECT_EQ(KeyCode::specialNames().size(), 37u);
    EXPECT_EQ(KeyCode::functionKeys().size(), 20u);
}

TEST(KeyCode, CodeForCharacter) {
    struct Case {
        const char* character;
        std::optional<std::int64_t> code;
    };
    // Letter case is ignored, and Enter (\x03) shares Return's code as \x7f shares Backspace's.
    // macOS puts function keys in a private Unicode range: F1 is U+F704, so U+F717, 19 further on,
    // is F20, key 90.
    const Case cases[] = {{"k", 40},       {"K", 40},           {"=", 24},         {"1", 18},
                          {".", 47},       {" ", 49},           {"\r", 36},        {"\x03", 36},
                          {"\t", 48},      {"\x1b", 53},        {"\b", 51},        {"\x7f", 51},
                          {"\uF700", 126}, {"\uF72D", 121},     {"\uF704", 122},   {"\uF70F", 111},
                          {"\uF717", 90},  {"é", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(KeyCode::codeForCharacter(c.character), c.code) << c.character;
    }
}

TEST(ChordModifiers, Conversions) {
    EXPECT_EQ(ChordModifiers::fromCarbon(0x900), kCmd | kOpt);
    // The Carbon caps lock bit is dropped on reading, and capsLock gives 0 on writing, so it never
    // reaches a registered mask.
    EXPECT_EQ(ChordModifiers::fromCarbon(0x400), ChordModifiers{});
    EXPECT_EQ(ChordModifiers::fromCarbon(0x21B00), ChordModifiers{31});
    const auto flags = ChordModifiers::fromEventFlags(0x110010);
    EXPECT_EQ(flags, kCmd | ChordModifiers::capsLock);
    // Caps lock and Fn both take part in equality, though caps lock has no symbol. Two chords can
    // therefore print alike and still differ.
    const KeyChord withCaps{40, flags};
    EXPECT_NE(withCaps, (KeyChord{40, kCmd}));
    EXPECT_NE((KeyChord{40, kCmd | kFn}), (KeyChord{40, kCmd}));
    EXPECT_EQ(withCaps.symbols(), "⌘K");
    EXPECT_EQ(ChordModifiers::capsLock.carbon(), 0);
    // Fn is left out of the count, so three modifiers give 2.
    EXPECT_EQ((kCtrl | kShift | kFn).count(), 2);
    EXPECT_EQ(ChordModifiers{63}.core(), ChordModifiers{15});
    EXPECT_EQ(ChordModifiers{}.symbols(), "");
}

TEST(HeldModifiers, FlagsSymbolsAndChoices) {
    // The Fn flag 0x800000 and the low device bits are masked away, leaving the four main
    // modifiers, 15.
    EXPECT_EQ(HeldModifiers::fromCgFlags(0x1E0000 | 0x800000 | 0x7F), HeldModifiers{15});
    EXPECT_EQ((HeldModifiers{15 | 16 | 64}.symbols()), "⌃⌥⇧⌘");
    ASSERT_EQ(HeldModifiers::choices().size(), 5u);
    EXPECT_EQ(HeldModifiers::choices()[3], HeldModifiers{10});
}

TEST(KeyChord, JsonForm) {
    EXPECT_EQ((KeyChord{49, kOpt}.json()), R"({"keyCode":49,"modifiers":2})");
    EXPECT_EQ(KeyChord::fromJson(R"({"modifiers":2,"keyCode":49,"x":1})"), (KeyChord{49, kOpt}));
    // Unknown modifier bits are kept as they are.
    EXPECT_EQ(KeyChord::fromJson(R"({"keyCode":49,"modifiers":4096})")->modifiers.rawValue, 4096);
    // 18446744073709551615 is 2^64 - 1, too large for the signed key code, so it is refused
    // instead of wrapping to -1.
    for (const char* bad : {R"({"keyCode":49})", "{}", "[]", R"({"keyCode":"49","modifiers":2})",
                            R"({"keyCode":49.5,"modifiers":2})",
                            R"({"keyCode":18446744073709551615,"modifiers":0})", "not json"}) {
        EXPECT_FALSE(KeyChord::fromJson(bad)) << bad;
    }
}

TEST(KeyChord, OnlyChordsThatFit32BitsCanBeRegistered) {
    EXPECT_TRUE((KeyChord{49, kOpt}.fitsUnsigned32()));
    EXPECT_TRUE((KeyChord{0xFFFFFFFFLL, ChordModifiers{31}}.fitsUnsigned32()));
    EXPECT_FALSE((KeyChord{0x100000000LL, kOpt}.fitsUnsigned32()));
    EXPECT_FALSE((KeyChord{-1, kOpt}.fitsUnsigned32()));
}

TEST(SystemCaptureKeys, ShiftCommandDigits) {
    const HeldModifiers sc = HeldModifiers::shift | HeldModifiers::command;
    // Extra Fn or Control still counts as a capture, but extra Option does not.
    EXPECT_TRUE(SystemCaptureKeys::isCapture(21, sc | HeldModifiers::fnKey));
    EXPECT_TRUE(SystemCaptureKeys::isCapture(21, sc | HeldModifiers::control));
    EXPECT_FALSE(SystemCaptureKeys::isCapture(21, sc | HeldModifiers::option));
    EXPECT_FALSE(SystemCaptureKeys::isCapture(22, sc));
    EXPECT_TRUE(SystemCaptureKeys::isCapture(20, sc));
}

} // namespace
} // namespace tandro::device
