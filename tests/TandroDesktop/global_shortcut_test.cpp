/*
 * Drives GlobalShortcut against a fake desktop hot key and a test-controlled queue, so no real key
 * is grabbed. The tests compare three views of one state: chord() is the stored choice, label() is
 * what is shown for it, and the fake's held is the chord grabbed right now. A press goes into the
 * fake and reaches the counters once world.runUntilIdle() runs the queue.
 */
#include "TandroDesktop/chrome/global_shortcut.hpp"

#include "base/async/test_world.hpp"
#include "device/shortcuts/ask_shortcut.hpp"
#include "platform/hotkey/fake_global_hotkey.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using device::AskShortcut::controlOptionSpace;
using device::AskShortcut::controlSpace;
using device::AskShortcut::optionSpace;
using platform::hotkey::FakeGlobalHotkey;
using platform::hotkey::StoredKey;

StoredKey stored(const device::KeyChord& chord) {
    return {chord.keyCode, chord.modifiers.rawValue};
}

struct GlobalShortcutTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<FakeGlobalHotkey> hotkey = std::make_shared<FakeGlobalHotkey>();
    int pressed = 0, released = 0;

    // Shortcuts made in one test share the one fake, and their callbacks capture the fixture, so
    // the counters tell what ran but not which shortcut ran it. No chord makes a shortcut that
    // starts switched off.
    std::unique_ptr<GlobalShortcut> make(std::optional<device::KeyChord> chord) {
        return std::make_unique<GlobalShortcut>(
            hotkey, chord, [this] { ++pressed; }, [this] { ++released; });
    }
};

TEST_F(GlobalShortcutTest, RegistersAtCreationAndLabelsTheChord) {
    auto shortcut = make(optionSpace);
    EXPECT_EQ(shortcut->label(), "⌥Space");
    EXPECT_EQ(hotkey->held, stored(optionSpace));

    auto off = make(std::nullopt);
    EXPECT_EQ(off->label(), std::nullopt);
    EXPECT_EQ(off->chord(), std::nullopt);
}

TEST_F(GlobalShortcutTest, EventsRunOnTheMainQueueAfterTheEventIsAnswered) {
    auto shortcut = make(optionSpace);
    hotkey->press();
    EXPECT_EQ(pressed, 0) << "never inside the desktop's dispatch";
    world.runUntilIdle();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(released, 1);
    // The second press is still queued when the shortcut is destroyed, so the count stays at 1
    // instead of reaching 2.
    hotkey->press();
    shortcut.reset();
    world.runUntilIdle();
    EXPECT_EQ(pressed, 1) << "an event queued for a hot key that has gone is dropped";
}

TEST_F(GlobalShortcutTest, OffRefusedPausedAndResumed) {
    auto shortcut = make(optionSpace);

    EXPECT_TRUE(shortcut->useShortcut(std::nullopt));
    EXPECT_EQ(shortcut->label(), std::nullopt);
    EXPECT_EQ(hotkey->held, std::nullopt);

    // The refusal must be in place before the chord is tried. After it chord() and label() part:
    // the choice is kept, but no label is shown.
    hotkey->refuse(stored(controlSpace));
    EXPECT_FALSE(shortcut->useShortcut(controlSpace));
    EXPECT_EQ(shortcut->label(), std::nullopt);
    EXPECT_EQ(shortcut->chord(), controlSpace) << "a refused chord stays stored";

    EXPECT_TRUE(shortcut->useShortcut(optionSpace));
    shortcut->pauseShortcut();
    EXPECT_EQ(shortcut->label(), "⌥Space") << "a pause keeps the label";
    EXPECT_EQ(hotkey->held, std::nullopt);
    hotkey->press();
    world.runUntilIdle();
    EXPECT_EQ(pressed, 0) << "a paused key does nothing";

    EXPECT_TRUE(shortcut->useShortcut(controlOptionSpace)) << "while paused a chord is only recorded";
    EXPECT_EQ(shortcut->label(), std::nullopt);
    EXPECT_EQ(hotkey->held, std::nullopt);
    EXPECT_TRUE(shortcut->resumeShortcut());
    EXPECT_EQ(shortcut->label(), "⌃⌥Space");
    EXPECT_EQ(hotkey->held, stored(controlOptionSpace));

    // A second grab of the same chord would leave held unchanged, so the length of grabs is
    // compared instead.
    const auto grabs = hotkey->grabs.size();
    EXPECT_TRUE(shortcut->resumeShortcut()) << "already registered: nothing to do";
    EXPECT_EQ(hotkey->grabs.size(), grabs);
}

// When the default and every alternative are taken, the hot key holds the default as the person's
// choice, shown as refused, and nothing is stored.
TEST_F(GlobalShortcutTest, NoFreeAlternativeLeavesTheDefaultRefused) {
    hotkey->refuse(stored(optionSpace));
    for (const auto& chord : device::AskShortcut::alternatives(false))
        hotkey->refuse(stored(chord));
    // Starting with no chord shows that the one read below was put there by startUp.
    auto shortcut = make(std::nullopt);
    const auto start = device::AskShortcut::startUp(*shortcut, optionSpace, false);
    EXPECT_FALSE(start.registered);
    EXPECT_EQ(shortcut->chord(), optionSpace);
    EXPECT_EQ(shortcut->label(), std::nullopt);
}

} // namespace
} // namespace tandro
