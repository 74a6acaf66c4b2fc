/*
 * Runs SystemMeSources against a fixture message database, against a path that does not exist, and
 * against a fake command runner that records its calls. Messages come from the database path and
 * notes from the runner, so the two halves are set up separately.
 */
#include "TandroDesktopApp/me/system_me_sources.hpp"

#include "device/device_data_error.hpp"
#include "platform/process/fake_command_runner.hpp"
#include "tests/device/messages/messages_fixture.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

TEST(SystemMeSources, NotesToSelfFromTheDatabaseAtItsPath) {
    device::test::TempFolder folder;
    SystemMeSources sources(std::make_shared<platform::FakeCommandRunner>(),
                            device::test::fixtureDatabase(folder));
    EXPECT_TRUE(sources.hasMessages());
    EXPECT_TRUE(sources.canReadMessages());
    EXPECT_EQ(sources.latestMessage(), 8);
    EXPECT_EQ(sources.ownAccounts().size(), 3u);
    EXPECT_EQ(sources.selfMessages(0, {"+442079460958"}),
              (std::vector<SelfMessage>{{1, "Buy flour", true}, {2, "Call the baker back", true}}));
    // The first argument excludes messages up to that id: after 0 both 1 and 2 come back, after 1
    // a single one is left.
    EXPECT_EQ(sources.selfMessages(1, {"+442079460958"}).size(), 1u);
    EXPECT_TRUE(sources.selfMessages(0, {"bo@example.com"}).empty());
}

TEST(SystemMeSources, WithoutADatabaseNothingIsReadAndNothingThrows) {
    auto runner = std::make_shared<platform::FakeCommandRunner>();
    SystemMeSources sources(runner, "/no/such/Library/Messages/chat.db");
    EXPECT_FALSE(sources.hasMessages());
    EXPECT_FALSE(sources.canReadMessages());
    EXPECT_EQ(sources.ownAccounts(), std::vector<std::string>{});
    EXPECT_EQ(sources.latestMessage(), std::nullopt);
    // Unlike the probes above, which turn a missing database into false, an empty list or nullopt,
    // reading messages throws.
    EXPECT_THROW((void)sources.selfMessages(0, {"a@b.cd"}), device::DeviceDataError);
}

TEST(SystemMeSources, NotesThroughTheScriptRunnerWithTheImportLimits) {
    auto runner = std::make_shared<platform::FakeCommandRunner>();
    SystemMeSources sources(runner, "/no/such/chat.db");
    runner->answer("[]");
    EXPECT_TRUE(sources.notes(WallTime{}).empty());
    const auto call = runner->calls().at(0);
    EXPECT_EQ(std::vector<std::string>(call.arguments.end() - 2, call.arguments.end()),
              (std::vector<std::string>{"500", "20000"}));
    EXPECT_FALSE(sources.askForNotes()) << "no script runner answered";
    // The expected value is worked out on the running machine, so the check holds with or without
    // osascript.
    EXPECT_EQ(sources.hasNotes(), ::access("/usr/bin/osascript", X_OK) == 0);
}

} // namespace
} // namespace tandro
