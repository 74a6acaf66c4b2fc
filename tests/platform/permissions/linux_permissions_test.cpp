#include "platform/permissions/fake_desktop_facts.hpp"
#include "platform/permissions/fake_settings_opener.hpp"
#include "platform/permissions/linux_permissions.hpp"
#include "platform/permissions/settings_opener.hpp"

#include "base/async/test_world.hpp"
#include "tests/base/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace tandro::platform {
namespace {

using enum PermissionStatus;
using P = DesktopPermission;

const std::filesystem::path kMessages = "/home/ada/Library/Messages/chat.db";

struct ProbeTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<FakeDesktopFacts> facts = std::make_shared<FakeDesktopFacts>();
    std::shared_ptr<PermissionProbing> probe = makeLinuxPermissions(facts, kMessages);

    PermissionStatus status(P p) { return world.run(probe->status(p)); }
    PermissionStatus request(P p) { return world.run(probe->request(p)); }
};

TEST_F(ProbeTest, EachPermissionReadsTheFactThatGrantsIt) {
    struct Case {
        P permission;
        std::function<void(FakeDesktopFacts&)> grant;
        PermissionStatus without;
    };
    const Case cases[] = {
        {P::notifications, [](auto& f) { f.owned.insert(PermissionBus::notifications); }, denied},
        {P::microphone, [](auto& f) { f.source = true; }, denied},
        {P::contacts, [](auto& f) { f.activatable.insert(PermissionBus::addressBook); }, denied},
        {P::calendars, [](auto& f) { f.owned.insert(PermissionBus::calendar); }, denied},
        {P::fullDiskAccess, [](auto& f) { f.readableFiles.insert(kMessages); }, notAsked},
        {P::accessibility, [](auto& f) { f.atspi = true; }, notAsked},
        {P::screenRecording, [](auto& f) { f.x11 = true; }, notAsked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.permission)));
        *facts = FakeDesktopFacts{};
        EXPECT_EQ(status(c.permission), c.without);
        EXPECT_EQ(request(c.permission), c.without);
        c.grant(*facts);
        EXPECT_EQ(status(c.permission), allowed);
        EXPECT_EQ(request(c.permission), allowed);
    }
}

TEST_F(ProbeTest, NotificationsNeedAnOwnerNotJustAnActivatableName) {
    facts->activatable.insert(PermissionBus::notifications);
    EXPECT_EQ(status(P::notifications), denied);
}

TEST_F(ProbeTest, LocalNetworkAndAutomationNeverChange) {
    facts->owned = {PermissionBus::notifications, PermissionBus::addressBook, PermissionBus::calendar};
    facts->source = facts->atspi = facts->x11 = true;
    EXPECT_EQ(status(P::localNetwork), notNeeded);
    EXPECT_EQ(request(P::localNetwork), notNeeded);
    EXPECT_EQ(status(P::automation), unknown);
    EXPECT_EQ(request(P::automation), unknown);
}

TEST(DesktopPermission, RawValuesAreTheCaseNames) {
    EXPECT_EQ(macPermissionFrom("microphone"), P::microphone);
    EXPECT_EQ(macPermissionFrom("Microphone"), std::nullopt);
    EXPECT_EQ(macPermissionFrom(""), std::nullopt);
    for (const auto p : allPermissions)
        EXPECT_EQ(macPermissionFrom(rawValue(p)), p);
    EXPECT_EQ(rawValue(P::screenRecording), "screenRecording");
}

TEST(SettingsOpener, AddressesMapToGnomePanels) {
    const std::string security = "x-apple.systempreferences:com.apple.preference.security?";
    EXPECT_EQ(controlCenterPanel("x-apple.systempreferences:com.apple.Notifications-Settings.extension"),
              "notifications");
    EXPECT_EQ(controlCenterPanel(security + "Privacy_Microphone"), "sound");
    EXPECT_EQ(controlCenterPanel(security + "Privacy_Accessibility"), "universal-access");
    EXPECT_EQ(controlCenterPanel(security + "Privacy_ScreenCapture"), "privacy");
    EXPECT_EQ(controlCenterPanel(security + "Privacy_AllFiles"), std::nullopt);
    EXPECT_EQ(controlCenterPanel(security + "Privacy_Automation"), std::nullopt);
    // Nothing but the exact addresses: no extra text reaches the program.
    EXPECT_EQ(controlCenterPanel(security + "Privacy_Microphone; rm -rf ~"), std::nullopt);
    EXPECT_EQ(controlCenterPanel("sound"), std::nullopt);
}

TEST(SettingsOpener, TheFakeRecordsWhatItCanOpen) {
    FakeSettingsOpener opener;
    opener.open("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles");
    opener.open("x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone");
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{
                  "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"}));
    opener.installed = false;
    EXPECT_FALSE(
        opener.canOpen("x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"));
}

// The real opener runs the program with the panel as its own argument.
TEST(SettingsOpener, RunsTheProgramWithThePanelAsItsArgument) {
    TempDir dir;
    const auto program = dir.path() / "control-center";
    const auto out = dir.path() / "args";
    {
        std::ofstream script(program);
        script << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" << out.string() << ".tmp'\nmv '"
               << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    auto opener = makeControlCenterOpener(program.string());
    const std::string address = "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone";
    EXPECT_TRUE(opener->canOpen(address));
    EXPECT_FALSE(opener->canOpen("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"));
    opener->open(address);
    // The program is a process of its own: wait (bounded) for what it wrote.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string args((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(args, "[sound]\n");
    EXPECT_FALSE(makeControlCenterOpener((dir.path() / "missing").string())->canOpen(address));
}

} // namespace
} // namespace tandro::platform
