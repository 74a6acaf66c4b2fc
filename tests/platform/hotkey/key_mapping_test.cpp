/*
 * Pins down the translation between stored chords (a key code with modifier bits) and X chords (a
 * keysym with a modifier mask), in both directions. It also covers the two other ways in:
 * accelerator text, which becomes an X chord, and X scan codes, which become stored key codes.
 * Input with no counterpart must give an empty optional, not a near match.
 */
#include "platform/hotkey/key_mapping.hpp"

#include "platform/hotkey/key_capture.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

namespace tandro::platform::hotkey {
namespace {

namespace M = StoredModifier;

TEST(KeyMapping, StoredChordsBecomeXKeys) {
    struct Case {
        StoredKey stored;
        std::optional<XKey> x;
    };
    // Modifiers change their role on the way: option becomes mod1, control becomes mod4, and
    // command becomes X's Control. So key 40 with command and shift is Control+Shift+k.
    const Case cases[] = {
        {{49, M::option}, XKey{XKB_KEY_space, XMask::mod1}},
        {{49, M::control}, XKey{XKB_KEY_space, XMask::mod4}},
        {{40, M::command | M::shift}, XKey{XKB_KEY_k, XMask::control | XMask::shift}},
        {{49, M::control | M::option}, XKey{XKB_KEY_space, XMask::mod4 | XMask::mod1}},
        {{122, 0}, XKey{XKB_KEY_F1, 0}},
        {{126, M::capsLock}, XKey{XKB_KEY_Up, 0}}, // Caps Lock is not carried
        {{103, M::function}, std::nullopt},        // fn cannot be grabbed
        {{55, M::option}, std::nullopt},           // a modifier key on its own
        {{999, 0}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toX(c.stored), c.x) << c.stored.keyCode << "/" << c.stored.modifiers;
}

TEST(KeyMapping, XKeysReadBackAsStoredChords) {
    EXPECT_EQ(fromX({XKB_KEY_space, XMask::mod1}), (StoredKey{49, M::option}));
    // The capital keysym T gives the same key code, 17, as the small letter would, and adds no
    // shift: shift comes from the mask alone.
    EXPECT_EQ(fromX({XKB_KEY_T, XMask::control | XMask::mod1}), (StoredKey{17, M::command | M::option}));
    EXPECT_EQ(fromX({XKB_KEY_Tab, XMask::mod4 | XMask::shift}), (StoredKey{48, M::control | M::shift}));
    // A mask bit without a stored counterpart voids the whole chord here, whereas toX simply drops
    // Caps Lock.
    EXPECT_EQ(fromX({XKB_KEY_space, XMask::mod2}), std::nullopt);
    EXPECT_EQ(fromX({XKB_KEY_XF86AudioPlay, 0}), std::nullopt);
}

TEST(KeyMapping, EveryPlacedKeyCodeRoundTrips) {
    // The round trip also proves that no two key codes share a keysym, since the way back could
    // return only one of them. Codes without a keysym are passed over.
    for (std::int64_t code = 0; code < 128; ++code) {
        const auto sym = keysymForKeyCode(code);
        if (!sym)
            continue;
        EXPECT_EQ(keyCodeForKeysym(*sym), code);
    }
}

TEST(KeyMapping, AcceleratorsRead) {
    struct Case {
        const char* text;
        std::optional<XKey> x;
    };
    // Modifier and key names are read without regard to case, as "<super>" and "page_down" show,
    // and Primary, Control and Ctrl all mean the Control mask. An unknown modifier, an unclosed
    // bracket or a missing key refuses the whole text.
    const Case cases[] = {
        {"<Super>space", XKey{XKB_KEY_space, XMask::mod4}},
        {"<Primary><Alt>t", XKey{XKB_KEY_t, XMask::control | XMask::mod1}},
        {"<Control><Shift>Tab", XKey{XKB_KEY_Tab, XMask::control | XMask::shift}},
        {"<Ctrl><super>Left", XKey{XKB_KEY_Left, XMask::control | XMask::mod4}},
        {"<Alt>F4", XKey{XKB_KEY_F4, XMask::mod1}},
        {"Print", XKey{XKB_KEY_Print, 0}},
        {"<Shift><Super>page_down", XKey{XKB_KEY_Page_Down, XMask::shift | XMask::mod4}},
        {"", std::nullopt},
        {"disabled", std::nullopt},
        {"<Super>", std::nullopt},
        {"<Hyper>a", std::nullopt},
        {"<Super", std::nullopt},
        {"<Super>notakey", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseAccelerator(c.text), c.x) << c.text;
}

TEST(KeyMapping, ScanCodesAreReadByPlace) {
    // X key codes of a standard keyboard: a, Space, Escape, Backspace, F1, Up; the Super key has no place.
    const std::pair<std::uint32_t, std::optional<std::int64_t>> cases[] = {
        {38, 0}, {65, 49}, {9, 53}, {22, 51}, {67, 122}, {111, 126}, {133, std::nullopt}, {0, std::nullopt},
    };
    for (const auto& [scan, code] : cases)
        EXPECT_EQ(keyCodeForScanCode(scan), code) << scan;
    // Every placed scan code lands on a key that the hot key can also grab.
    for (std::uint32_t scan = 8; scan < 256; ++scan) {
        // This tests whether a code is present, not its value: scan code 38 gives key code 0,
        // which is a real key and is checked like the others.
        if (const auto code = keyCodeForScanCode(scan)) {
            EXPECT_TRUE(keysymForKeyCode(*code)) << scan;
        }
    }
}

} // namespace
} // namespace tandro::platform::hotkey
