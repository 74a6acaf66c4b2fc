// The desktop's reduce-motion setting: GSettings' "enable-animations" where no portal answers (a private bus
// without one, a compiled schema folder and GLib's memory backend), and the fake the tests drive.
#include "platform/motion/fake_motion_preference.hpp"
#include "platform/motion/motion_preference.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/session_bus.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace tandro::platform {
namespace {

class DesktopMotionPreferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the first GSettings exists, since GIO picks its default backend once and
        // keeps it for the life of the process. With the memory backend the tests neither read nor
        // change the settings of whoever runs them.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        // The process id keeps test programs that run at the same time apart. Tests within one
        // program reuse the path, which TearDown removes each time.
        folder_ = std::filesystem::temp_directory_path() / ("tandro-motion-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "interface.gschema.xml") << R"(<schemalist>
  <schema id="org.gnome.desktop.interface" path="/org/gnome/desktop/interface/">
    <key name="enable-animations" type="b"><default>true</default></key>
  </schema>
</schemalist>
)";
        // GLib reads the compiled file this tool writes, not the XML. The stream above is a
        // temporary, so the XML is flushed and closed before the tool starts.
        if (std::system(("glib-compile-schemas " + folder_.string()).c_str()) != 0)
            GTEST_SKIP() << "glib-compile-schemas is not available";
        // The daemon prints its address on standard output, where readLine() picks it up; --nofork
        // keeps it the very process started here.
        bus_ = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{"dbus-daemon", "--config-file=" + test::sessionBusConfiguration(),
                                     "--nofork", "--print-address=1"},
            test::ChildProcess::Options{.env = {}, .readOutput = true});
        if (bus_->started())
            address_ = bus_->readLine();
        // Empty both when the daemon did not start and when it printed nothing. A skip here leaves
        // out the test's body, but TearDown still runs.
        if (address_.empty())
            GTEST_SKIP() << "dbus-daemon could not be started";
        // GLib's memory backend lives as long as the test program: each test starts from the default.
        setAnimations(true);
    }
    void TearDown() override {
        bus_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Sets the key the way the desktop's settings do, through another client of the same settings.
    void setAnimations(bool on) {
        // No parent source is given, so the lookup sees this folder alone and never a schema
        // installed on the machine.
        GSettingsSchemaSource* source =
            g_settings_schema_source_new_from_directory(folder_.c_str(), nullptr, FALSE, nullptr);
        GSettingsSchema* schema =
            g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", FALSE);
        // The null backend means the default one, here the memory backend. Every GSettings in the
        // process on that backend shares its values, which is how a write here reaches the
        // preference under test.
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        g_settings_set_boolean(settings, "enable-animations", on ? TRUE : FALSE);
        g_object_unref(settings);
        g_settings_schema_unref(schema);
        g_settings_schema_source_unref(source);
    }

    // Runs the main context until `done` holds (the portal's absence is told by the bus at once).
    template <class F> static bool spinUntil(F done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The iteration does not block, so the deadline is checked even when no event comes. The
        // condition is asked once more at the end, so one met by the last iteration still counts.
        while (!done() && std::chrono::steady_clock::now() < end)
            g_main_context_iteration(nullptr, FALSE);
        return done();
    }

    std::shared_ptr<MotionPreference> preference() {
        return makeDesktopMotionPreference({.busAddress = address_, .schemaFolder = folder_});
    }

    std::filesystem::path folder_;
    std::unique_ptr<test::ChildProcess> bus_;
    std::string address_;
};

TEST_F(DesktopMotionPreferenceTest, WithoutAPortalTheSettingsAnswerAndTheirChangesFollow) {
    std::vector<bool> told;
    // The preference itself is a temporary that goes at the end of this statement: the follow
    // alone has to keep the changes coming.
    auto follow = preference()->follow([&](bool reduce) { told.push_back(reduce); });
    ASSERT_TRUE(spinUntil([&] { return !told.empty(); }));
    EXPECT_EQ(told, std::vector<bool>{false}) << "animations on: no reduced motion";

    // Each write is waited for before the next, so that each shows as a value of its own.
    // Animations on, off, on give told = false, true, false.
    setAnimations(false);
    ASSERT_TRUE(spinUntil([&] { return told.size() == 2; }));
    EXPECT_TRUE(told.back());
    setAnimations(true);
    ASSERT_TRUE(spinUntil([&] { return told.size() == 3; }));
    EXPECT_FALSE(told.back());

    follow.reset();
    setAnimations(false);
    // There is no event to wait for when nothing should come, so a fixed number of turns gives a
    // stray callback its chance to run.
    for (int i = 0; i < 50; ++i)
        g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(told.size(), 3u) << "nothing after the follow ends";
}

// What the desktop keeps is known at once, before any answer: for a start's first frame.
TEST_F(DesktopMotionPreferenceTest, WhatTheSettingsKeepIsReadAtOnce) {
    // The main context is not run here, so the answer has to come from the settings directly. It
    // is the key turned round: animations true is stored as reduce false.
    EXPECT_EQ(preference()->stored(), std::optional<bool>(false));
    setAnimations(false);
    EXPECT_EQ(preference()->stored(), std::optional<bool>(true));
    // The folder "none" is never created. An empty optional keeps "not known" apart from a known
    // false.
    EXPECT_EQ(
        makeDesktopMotionPreference({.busAddress = address_, .schemaFolder = folder_ / "none"})->stored(),
        std::nullopt)
        << "no schema, no answer";
}

TEST_F(DesktopMotionPreferenceTest, ASettingTurnedOffBeforeTheStartIsTheFirstAnswer) {
    setAnimations(false);
    std::optional<bool> told;
    auto follow = preference()->follow([&](bool reduce) { told = reduce; });
    ASSERT_TRUE(spinUntil([&] { return told.has_value(); }));
    EXPECT_TRUE(*told);
}

TEST_F(DesktopMotionPreferenceTest, NoBusAndNoSchemaSayNothing) {
    // Calls are counted rather than values kept, so that even a default answer of false would fail
    // the test.
    int told = 0;
    auto follow = makeDesktopMotionPreference(
                      {.busAddress = "unix:path=/nonexistent", .schemaFolder = folder_ / "none"})
                      ->follow([&](bool) { ++told; });
    for (int i = 0; i < 200; ++i)
        g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(told, 0);
}

TEST(FakeMotionPreference, TellsEachFollowTheLastValueAndItsChanges) {
    FakeMotionPreference fake;
    std::vector<bool> first, second;
    auto a = fake.follow([&](bool r) { first.push_back(r); });
    EXPECT_TRUE(first.empty()) << "nothing said yet";
    fake.set(true);
    // The fake tells a new follow the last value within follow() itself: second is checked without
    // running any loop. Before the first set() there is no value, so the first follow heard
    // nothing.
    auto b = fake.follow([&](bool r) { second.push_back(r); });
    EXPECT_EQ(second, std::vector<bool>{true});
    a.reset();
    fake.set(false);
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(second, (std::vector<bool>{true, false}));
    EXPECT_EQ(fake.followCount(), 1u);
}

} // namespace
} // namespace tandro::platform
