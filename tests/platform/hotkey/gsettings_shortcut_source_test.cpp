/*
 * Checks how desktop shortcuts are read from GSettings schemas, and on which desktops they count.
 * The fixture writes a small schema XML to a temporary folder, compiles it with
 * glib-compile-schemas and points the source at that folder, so the expected list depends on the
 * XML alone. The remaining tests work without the fixture: one feeds desktop names to the
 * predicate, the other reads the installed schemas under a changed XDG_CURRENT_DESKTOP.
 */
#include "platform/hotkey/desktop_shortcuts.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>

namespace tandro::platform::hotkey {
namespace {

// A compiled schema folder holding a window-manager schema and one the reader does not know.
class GSettingsShortcutSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The memory backend starts empty, so each key yields its schema default and not what the
        // user running the tests has set. GIO picks its default backend once per process, hence
        // this comes before any read.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        // The process id keeps test programs running at the same time out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("tandro-schemas-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "test.gschema.xml") << R"(<schemalist>
  <schema id="org.gnome.desktop.wm.keybindings" path="/org/gnome/desktop/wm/keybindings/">
    <key name="switch-windows" type="as"><default>['&lt;Alt&gt;Tab', '&lt;Super&gt;Tab']</default></key>
    <key name="close" type="as"><default>['&lt;Alt&gt;F4']</default><summary>Close window</summary></key>
    <key name="count" type="i"><default>3</default></key>
  </schema>
  <schema id="org.gnome.settings-daemon.plugins.media-keys" path="/org/gnome/settings-daemon/plugins/media-keys/">
    <key name="screensaver" type="s"><default>'&lt;Super&gt;l'</default></key>
  </schema>
  <schema id="org.example.other" path="/org/example/other/">
    <key name="run" type="as"><default>['&lt;Super&gt;r']</default></key>
  </schema>
</schemalist>
)";
        const auto command = "glib-compile-schemas " + folder_.string();
        available_ = std::system(command.c_str()) == 0;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
    bool available_ = false;
};

// Each shortcut carries the schema's name of it (its summary), so that a clash can say which one has a key.
TEST_F(GSettingsShortcutSourceTest, ReadsTheKnownSchemasKeysOfAccelerators) {
    if (!available_)
        GTEST_SKIP() << "glib-compile-schemas is not available";
    const auto source = makeGSettingsShortcutSource(folder_);
    // The comparison depends on order: "close" comes before "switch-windows" although the XML
    // declares it second. "count" is absent because it holds an integer, and "run" because its
    // schema is not a known one. A key without a summary leaves the last field empty.
    const std::vector<DesktopShortcut> expected{
        {"org.gnome.desktop.wm.keybindings", "close", {"<Alt>F4"}, "Close window"},
        {"org.gnome.desktop.wm.keybindings", "switch-windows", {"<Alt>Tab", "<Super>Tab"}},
        {"org.gnome.settings-daemon.plugins.media-keys", "screensaver", {"<Super>l"}},
    };
    EXPECT_EQ(source->read(), expected);
}

TEST_F(GSettingsShortcutSourceTest, AMissingFolderReadsNothing) {
    EXPECT_TRUE(makeGSettingsShortcutSource(folder_ / "none")->read().empty());
}

TEST(GnomeShortcutsApply, OnlyGnomeAndItsVariantsActOnTheSchemas) {
    // The name is a colon-separated list in which one matching entry is enough, as in
    // "Budgie:GNOME". An entry matches as GNOME itself or with a dash after it, so
    // "GNOME-Flashback" counts and "GNOMEish" does not; case matters too.
    const std::pair<const char*, bool> cases[] = {
        {"GNOME", true},
        {"ubuntu:GNOME", true},
        {"GNOME-Classic:GNOME", true},
        {"GNOME-Flashback", true},
        {"", false},
        {"openbox", false},
        {"KDE", false},
        {"XFCE", false},
        {"gnome", false},
        {"GNOMEish", false},
        {"X-Cinnamon", false},
        {"Budgie:GNOME", true},
    };
    for (const auto& [desktop, applies] : cases)
        EXPECT_EQ(gnomeShortcutsApply(desktop), applies) << desktop;
}

TEST(GnomeShortcutsApply, TheInstalledSchemasClashWithNothingOutsideGnome) {
    const char* before = std::getenv("XDG_CURRENT_DESKTOP");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    setenv("XDG_CURRENT_DESKTOP", "openbox", 1);
    EXPECT_TRUE(makeGSettingsShortcutSource()->read().empty());
    // A variable that was unset is removed again, not left as an empty string. The check above is
    // an EXPECT, so this restoring also runs after a failure.
    if (before)
        setenv("XDG_CURRENT_DESKTOP", saved.c_str(), 1);
    else
        unsetenv("XDG_CURRENT_DESKTOP");
}

} // namespace
} // namespace tandro::platform::hotkey
