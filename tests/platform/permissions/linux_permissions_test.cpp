/*
 * Checks how facts about the desktop become permission answers, how settings addresses become
 * panels, and how the settings program is started. The probe tests change a fake set of facts that
 * the probe shares, then ask again. The opener tests write small shell scripts, start them through
 * the real opener and wait for the file in which each reports its arguments. For the keyboard
 * panel, environment variables steer both which desktop is assumed and where its desktop entries
 * are looked for.
 */
#include "platform/permissions/fake_desktop_facts.hpp"
#include "platform/permissions/fake_settings_opener.hpp"
#include "platform/permissions/linux_permissions.hpp"
#include "platform/permissions/settings_opener.hpp"

#include "base/async/test_world.hpp"
#include "tests/base/temp_dir.hpp"
#include "tests/platform/process/started_child.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace tandro::platform {
namespace {

using enum PermissionStatus;
using P = DesktopPermission;

// Given to the probe and put among the fake's readable files: the two must be equal for full disk
// access to be granted. The file need not exist, as the fake answers for it.
const std::filesystem::path kMessages = "/home/ada/Library/Messages/chat.db";

// The test and the probe hold the same facts, so a change made by the test is seen at the next
// question. facts must stay declared above probe, whose initializer uses it.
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
        // Makes true the one fact this permission depends on.
        std::function<void(FakeDesktopFacts&)> grant;
        // The answer while that fact is missing: denied for the first four cases, notAsked for the
        // last three.
        PermissionStatus without;
    };
    // A name that the bus could start is enough for contacts, while notifications and calendars
    // are granted here by a name that is owned.
    const Case cases[] = {
        {P::notifications, [](auto& f) { f.owned.insert(PermissionBus::notifications); }, denied},
        {P::microphone, [](auto& f) { f.source = true; }, denied},
        {P::contacts, [](auto& f) { f.activatable.insert(PermissionBus::addressBook); }, denied},
        {P::calendars, [](auto& f) { f.owned.insert(PermissionBus::calendar); }, denied},
        {P::fullDiskAccess, [](auto& f) { f.readableFiles.insert(kMessages); }, notAsked},
        {P::accessibility, [](auto& f) { f.atspi = true; }, notAsked},
        {P::screenRecording, [](auto& f) { f.x11 = true; }, notAsked},
    };
    // Each case starts from empty facts, assigned into the shared object: a new object would leave
    // the probe looking at the old one. A request gives the same answer as the status, both before
    // and after the grant.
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
    // Activatable means only that the bus could start a server; nobody owns the name yet.
    facts->activatable.insert(PermissionBus::notifications);
    EXPECT_EQ(status(P::notifications), denied);
}

TEST_F(ProbeTest, LocalNetworkAndAutomationNeverChange) {
    // These facts grant other permissions; setting them together shows that none of them leaks
    // into the two fixed answers.
    facts->owned = {PermissionBus::notifications, PermissionBus::addressBook, PermissionBus::calendar};
    facts->source = facts->atspi = facts->x11 = true;
    EXPECT_EQ(status(P::localNetwork), notNeeded);
    EXPECT_EQ(request(P::localNetwork), notNeeded);
    EXPECT_EQ(status(P::automation), unknown);
    EXPECT_EQ(request(P::automation), unknown);
}

TEST(DesktopPermission, RawValuesAreTheCaseNames) {
    // The match is exact and case-sensitive, so "Microphone" and the empty string give no
    // permission. The loop then takes each listed permission to its text and back.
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
    // A panel's name is not an address, even though "sound" is what the microphone address maps
    // to.
    EXPECT_EQ(controlCenterPanel("sound"), std::nullopt);
}

TEST(SettingsOpener, TheFakeRecordsWhatItCanOpen) {
    FakeSettingsOpener opener;
    // This address maps to no panel, so the fake leaves it out: two calls, one record.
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
        // The script puts each argument in brackets on a line of its own, so a split or an extra
        // argument would show. It writes to a temporary name and then renames it, so the file the
        // test waits for is complete once it exists. The enclosing block closes the stream first,
        // since Linux refuses to run a file still open for writing.
        script << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" << out.string() << ".tmp'\nmv '"
               << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    // The stream creates the file without the execute bit, which the script needs to be started.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    auto opener = makeControlCenterOpener(program.string());
    const std::string address = "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone";
    EXPECT_TRUE(opener->canOpen(address));
    EXPECT_FALSE(opener->canOpen("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"));
    opener->open(address);
    // The program is a process of its own: wait (bounded) for what it wrote.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // If the time runs out, the file cannot be read, args stays empty and the comparison below
    // fails.
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string args((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(args, "[sound]\n");
    // A known address is not enough: the program must be there as well.
    EXPECT_FALSE(makeControlCenterOpener((dir.path() / "missing").string())->canOpen(address));
}

// The settings program starts afresh, whatever this program blocks, ignores or holds open.
TEST(SettingsOpener, TheProgramStartsAfresh) {
    TempDir dir;
    // Declared before the opener runs and kept until the test ends, so it is in place while the
    // program is started.
    const test::Inheritable inheritable;
    const auto program = test::childReport(dir.path(), "control-center");
    makeControlCenterOpener(program.string())
        ->open("x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone");
    const std::string report = test::reportOf(program);
    EXPECT_TRUE(test::startedAfresh(report)) << report;
}

// Sets environment variables for one test and puts them back after it.
class Environment {
public:
    void set(const char* name, const std::string& value) {
        keep(name);
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again, not left as an empty string, which a
    // reader could tell apart.
    ~Environment() {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }

private:
    // Only the value from before the first set() is kept. With GNOME, KDE and GNOME set in turn,
    // the destructor brings back what was there before the test, not KDE. The text is copied,
    // because setenv may invalidate the pointer getenv returned.
    void keep(const char* name) {
        for (const auto& kept : saved_)
            if (kept.first == name)
                return;
        const char* now = std::getenv(name);
        saved_.emplace_back(name, now ? std::optional<std::string>(now) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(KeyboardPanel, EachDesktopHasItsOwnPanelOrNone) {
    // The variable may list several names separated by colons, so "ubuntu:GNOME" counts as GNOME.
    // Names are case-sensitive: "kde" finds nothing.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"GNOME", "gnome-keyboard-panel"},
        {"ubuntu:GNOME", "gnome-keyboard-panel"},
        {"KDE", "kcm_keys"},
        {"XFCE", std::nullopt},
        {"", std::nullopt},
        {"kde", std::nullopt},
    };
    for (const auto& [desktop, entry] : cases)
        EXPECT_EQ(keyboardPanelEntry(desktop), entry) << desktop;
}

// The desktop's keyboard panel is found by its desktop entry in the XDG application folders, and started
// from it; where there is none (or its program is gone) the keyboard settings cannot be opened.
TEST(KeyboardPanel, TheDesktopEntryOfTheKeyboardPanelIsStarted) {
    TempDir dir;
    const auto applications = dir.path() / "share" / "applications";
    std::filesystem::create_directories(applications);
    const auto program = dir.path() / "keyboard-panel";
    const auto out = dir.path() / "args";
    {
        std::ofstream script(program);
        script << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" << out.string() << ".tmp'\nmv '"
               << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // Writing the same id again replaces the entry, which is how the test swaps a missing program
    // for a real one.
    const auto entry = [&](const std::string& id, const std::string& exec) {
        std::ofstream(applications / (id + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=Keyboard\nNoDisplay=true\nExec=" << exec << "\n";
    };
    Environment env;
    // Both variables are redirected, so that entries installed on this machine or for this user
    // cannot be found. The "home" folder is never created.
    env.set("XDG_DATA_HOME", (dir.path() / "home").string());
    env.set("XDG_DATA_DIRS", (dir.path() / "share").string());
    env.set("XDG_CURRENT_DESKTOP", "GNOME");
    const std::string keyboard(keyboardSettingsAddress);
    // The control center program is missing on purpose: whatever can be opened below comes from
    // the desktop entry alone.
    auto opener = makeControlCenterOpener((dir.path() / "missing").string());

    EXPECT_FALSE(opener->canOpen(keyboard)) << "no entry: this desktop has none to open";
    entry("gnome-keyboard-panel", (dir.path() / "gone").string() + " keyboard");
    EXPECT_FALSE(opener->canOpen(keyboard)) << "an entry whose program is gone";
    entry("gnome-keyboard-panel", program.string() + " keyboard");
    EXPECT_TRUE(opener->canOpen(keyboard));
    // KDE's entry is kcm_keys, which the folder does not hold. The same opener now answers
    // differently, so the desktop is read at each question and not when the opener is made.
    env.set("XDG_CURRENT_DESKTOP", "KDE");
    EXPECT_FALSE(opener->canOpen(keyboard)) << "GNOME's panel is not KDE's";
    // Put back before open(), which would otherwise find no panel to start.
    env.set("XDG_CURRENT_DESKTOP", "GNOME");

    opener->open(keyboard);
    // The panel is a process of its own: wait (bounded) for what it wrote.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string args((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(args, "[keyboard]\n") << "started with the entry's own arguments";
}

} // namespace
} // namespace tandro::platform
