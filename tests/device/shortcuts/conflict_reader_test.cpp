/*
 * Tests how the desktop's accelerator strings become the system hotkeys of a ConflictSnapshot, and
 * how a clash with one is worded. Most tests give ConflictReader a fake source, so the result
 * depends on the conversion alone. The clash test instead compiles a small GSettings schema into a
 * temporary folder, reads it through the real source and follows the snapshot through
 * AskShortcut::firstRunClash to the text shown.
 */
#include "device/shortcuts/conflict_reader.hpp"

#include "base/text/platform_words.hpp"
#include "device/shortcuts/ask_shortcut.hpp"
#include "platform/hotkey/fake_desktop_shortcuts.hpp"
#include "tests/base/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tandro::device {
namespace {

using platform::hotkey::DesktopShortcut;
using platform::hotkey::FakeDesktopShortcutSource;

const auto ctrl = ChordModifiers::control;
const auto opt = ChordModifiers::option;
const auto cmd = ChordModifiers::command;
const auto shift = ChordModifiers::shift;

// Chords are kept in Mac terms, so modifiers are translated: Super becomes control, Alt becomes
// option and Primary becomes command. "<Primary><Alt>t" thus yields key 17 with command and
// option. One shortcut with two accelerators yields two entries, in order, and an accelerator that
// cannot be read is dropped without losing its neighbours.
TEST(ConflictReader, DesktopAcceleratorsBecomeSystemHotkeys) {
    struct Case {
        std::vector<std::string> accelerators;
        std::vector<KeyChord> chords;
    };
    const Case cases[] = {
        {{"<Super>space"}, {{49, ctrl}}},
        {{"<Alt>F4", "<Primary><Alt>t"}, {{118, opt}, {17, cmd | opt}}},
        {{"<Super><Shift>Page_Down"}, {{121, ctrl | shift}}},
        {{}, {}},                                          // a cleared key
        {{"", "disabled"}, {}},                            // disabled
        {{"<Hyper>a", "XF86AudioPlay"}, {}},               // no stored meaning
        {{"<Super>nosuchkey", "<Alt>space"}, {{49, opt}}}, // the rest is still read
    };
    for (const auto& c : cases) {
        FakeDesktopShortcutSource source;
        source.shortcuts = {DesktopShortcut{"org.gnome.desktop.wm.keybindings", "k", c.accelerators}};
        std::vector<SystemHotkey> expected;
        for (const auto& chord : c.chords)
            expected.push_back(SystemHotkey{std::nullopt, chord, true});
        EXPECT_EQ(ConflictReader::systemHotkeys(source), expected)
            << ::testing::PrintToString(c.accelerators);
    }
}

TEST(ConflictReader, SnapshotKeepsTheSourcesOrderAndReadsAfreshEachTime) {
    FakeDesktopShortcutSource source;
    source.shortcuts = {DesktopShortcut{"org.gnome.shell.keybindings", "toggle-overview", {"<Super>s"}},
                        DesktopShortcut{"org.gnome.desktop.wm.keybindings", "close", {"<Alt>F4"}}};
    const auto first = ConflictReader::snapshot(source);
    ASSERT_EQ(first.systemHotkeys.size(), 2u);
    EXPECT_EQ(first.systemHotkeys[0].chord, (KeyChord{1, ctrl}));
    EXPECT_EQ(first.systemHotkeys[1].chord, (KeyChord{118, opt}));
    EXPECT_TRUE(first.userKeyEquivalents.empty());
    EXPECT_TRUE(first.apps.empty());
    // The reader turns this off itself; a default-constructed ConflictSnapshot has it on.
    EXPECT_FALSE(first.handsAllowed);

    source.shortcuts.pop_back();
    EXPECT_EQ(ConflictReader::snapshot(source).systemHotkeys.size(), 1u);
    // One read per snapshot and no cache, which is why the removed shortcut is gone from the
    // second result.
    EXPECT_EQ(source.reads, 2);
}

// A clash with the desktop's own shortcut names it as the desktop does, read from its GSettings schema.
TEST(ConflictReader, AClashNamesTheDesktopsShortcut) {
    TempDir folder;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the schema compiler opens it.
    std::ofstream(folder.path() / "keys.gschema.xml") << R"(<schemalist>
  <schema id="org.gnome.desktop.wm.keybindings" path="/org/gnome/desktop/wm/keybindings/">
    <key name="switch-input-source" type="as"><default>['&lt;Super&gt;space']</default>
      <summary>Switch input source</summary></key>
    <key name="minimize" type="as"><default>['&lt;Super&gt;h']</default></key>
  </schema>
</schemalist>
)";
    if (std::system(("glib-compile-schemas " + folder.path().string()).c_str()) != 0)
        GTEST_SKIP() << "glib-compile-schemas is not available";
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    const auto source = platform::hotkey::makeGSettingsShortcutSource(folder.path());
    const auto snapshot = ConflictReader::snapshot(*source);

    const auto named = AskShortcut::firstRunClash(KeyChord{49, ctrl}, snapshot);
    ASSERT_TRUE(named);
    // The title is built in Mac words, and platformWords rewrites it for the desktop: the control
    // symbol turns back into Super, matching the "<Super>space" in the schema.
    EXPECT_EQ(named->title(), "\u2303Space is macOS\u2019s \u201cSwitch input source\u201d");
    EXPECT_EQ(text::platformWords(named->title()),
              "Super+Space is the desktop\u2019s \u201cSwitch input source\u201d");
    // A key the schema gives no name is the desktop's all the same.
    const auto unnamed = AskShortcut::firstRunClash(KeyChord{4, ctrl}, snapshot);
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(text::platformWords(unnamed->title()), "Super+H is a Linux shortcut");
}

TEST(ConflictReader, AnEmptyDesktopGivesTheEmptySnapshotWithoutHands) {
    FakeDesktopShortcutSource source;
    ConflictSnapshot expected;
    // Needed for the comparison, as the default value is true.
    expected.handsAllowed = false;
    EXPECT_EQ(ConflictReader::snapshot(source), expected);
}

} // namespace
} // namespace tandro::device
