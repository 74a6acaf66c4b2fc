/*
 * Checks how the setup checklist turns one Input into rows, each with a status, a detail text, a
 * button and an action. The tests start from an input where everything is set up, switch off
 * single fields, and look at the affected row. What matters most is precedence: when several
 * things are missing, the row names one of them, and its button leads to the place where that one
 * is set.
 */
#include "device/shell/setup_checklist.hpp"

#include "core/kit_brand.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using namespace SetupChecklist;

// The name of a privacy pane is appended to this prefix to open that page of System Settings.
const std::string kSecurity = "x-apple.systempreferences:com.apple.preference.security?";

// Every row built from this input is done, so a test can trace a change of status to the fields it
// switches off. The shortcuts are left unset, which leaves out their row. A new requirement for a
// row has to be met here as well, or the count of done rows drops.
Input allSet() {
    Input in;
    in.permissionsAllowed = 5;
    in.permissionsTotal = 5;
    in.handsEnabled = in.screenRecording = in.accessibility = true;
    in.codeEnabled = true;
    in.codeRepos = 2;
    in.claudeFound = true;
    in.callNotesEnabled = in.micAllowed = in.captureEnabled = in.fullDiskAccess = true;
    in.selfHandles = 1;
    in.wakeEnabled = in.remoteEnabled = true;
    in.awakeLine = "until 6 pm";
    return in;
}

TEST(SetupChecklist, RowsInOrderWithTheShortcutRowThird) {
    auto in = allSet();
    auto rows = items(in);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(doneCount(rows), 8);
    // Setting the shortcuts adds a ninth row at index 2 and leaves the order of the others as it
    // was.
    in.shortcuts = Input::Shortcuts{"⌃⌥", TapPermission::running, "the menu shortcuts"};
    rows = items(in);
    std::vector<std::string> ids;
    for (const auto& row : rows) {
        ids.push_back(row.id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"permissions", "hands", "shortcuts", "code", "notes", "calls",
                                             "voice", "remote", "awake"}));
    EXPECT_EQ(rows[2].detail, "Hold ⌃⌥ to ask about your screen.");
    EXPECT_EQ(doneCount({}), 0);
}

TEST(SetupChecklist, Permissions) {
    struct Row {
        std::int64_t allowed, total;
        Status status;
    };
    // Allowed reaching the total has to be tested before allowed being zero: 0 of 0 is done, while
    // 0 of 5 is off. More allowed than the total, as in 6 of 5, is done too.
    for (const auto& row : std::vector<Row>{{0, 5, Status::off},
                                            {3, 5, Status::partial},
                                            {5, 5, Status::done},
                                            {6, 5, Status::done},
                                            {0, 0, Status::done}}) {
        auto in = allSet();
        in.permissionsAllowed = row.allowed;
        in.permissionsTotal = row.total;
        EXPECT_EQ(permissions(in).status, row.status) << row.allowed << " of " << row.total;
    }
    auto in = allSet();
    in.permissionsAllowed = 0;
    EXPECT_EQ(permissions(in).detail, "0 of 5 allowed (messages, notes, contacts, calendar…).");
    EXPECT_EQ(permissions(allSet()).detail,
              "Everything " + KitBrand::current().name + " can read is allowed.");
}

TEST(SetupChecklist, HandsAsksForScreenRecordingFirst) {
    auto in = allSet();
    in.screenRecording = in.accessibility = false;
    const auto row = hands(in);
    EXPECT_EQ(row.status, Status::partial);
    // Both permissions are missing, but the row asks for one at a time. Accessibility comes up
    // once screen recording is allowed.
    EXPECT_EQ(row.button, "Open Screen Recording");
    EXPECT_EQ(row.action, Action::systemSettings(kSecurity + "Privacy_ScreenCapture"));
    in.screenRecording = true;
    EXPECT_EQ(hands(in).action, Action::systemSettings(kSecurity + "Privacy_Accessibility"));
    // Accessibility is still missing, but turning the feature on comes first, so the action leads
    // to the app's own tab instead of System Settings.
    in.handsEnabled = false;
    EXPECT_EQ(hands(in).action, Action::tab(SettingsTab::hands));
}

TEST(SetupChecklist, ShortcutRowTail) {
    const Input::Shortcuts running{"Fn", TapPermission::running, "the menu shortcuts"};
    EXPECT_EQ(shortcuts(running).detail, "Hold Fn to ask about your screen.");
    // When the key cannot be watched yet, the last field names what works in the meantime and
    // becomes part of the text.
    const Input::Shortcuts needs{"Fn", TapPermission::needsInputMonitoring, "the menu shortcuts"};
    EXPECT_EQ(shortcuts(needs).detail,
              "Hold Fn needs Input Monitoring. Until then, the menu shortcuts work.");
    EXPECT_EQ(shortcuts(needs).button, "Set up…");
    // The cause of the block is unknown here, so the button offers to open the settings instead of
    // a guided setup.
    const Input::Shortcuts blocked{"Fn", TapPermission::blockedUnknown, std::nullopt};
    EXPECT_EQ(shortcuts(blocked).button, "Open");
    EXPECT_EQ(shortcuts(blocked).status, Status::partial);
}

TEST(SetupChecklist, CodeRow) {
    auto in = allSet();
    // No value means that the search is still running. That is not a failure, so the row stays
    // done, whereas false makes it partial.
    in.claudeFound = std::nullopt;
    in.codeRepos = 1;
    EXPECT_EQ(code(in).detail, "On · 1 repo · looking for Claude Code…");
    EXPECT_EQ(code(in).status, Status::done);
    in.claudeFound = true;
    in.codeRepos = 2;
    EXPECT_EQ(code(in).detail, "On · 2 repos · Claude Code found.");
    // Claude Code not being found outranks having no repo: the button is the same for 0 and 3
    // repos. Adding a repo is offered once it has been found.
    for (std::int64_t repos : {0, 3}) {
        in.claudeFound = false;
        in.codeRepos = repos;
        EXPECT_EQ(code(in).button, "Fix…");
        EXPECT_EQ(code(in).status, Status::partial);
    }
    in.claudeFound = true;
    in.codeRepos = 0;
    EXPECT_EQ(code(in).button, "Add a repo…");
}

TEST(SetupChecklist, NotesCallsVoiceRemoteAwake) {
    auto in = allSet();
    in.fullDiskAccess = false;
    EXPECT_EQ(notes(in).status, Status::partial);
    EXPECT_EQ(notes(in).action, Action::systemSettings(kSecurity + "Privacy_AllFiles"));
    // With capture off the status falls from partial to off, but the missing disk access still
    // decides the action.
    in.captureEnabled = false;
    EXPECT_EQ(notes(in).status, Status::off);
    EXPECT_EQ(notes(in).action, Action::systemSettings(kSecurity + "Privacy_AllFiles"));

    in = allSet();
    // The microphone permission is shared, so its absence shows in both the calls row and the
    // voice row.
    in.micAllowed = false;
    EXPECT_EQ(calls(in).action, Action::systemSettings(kSecurity + "Privacy_Microphone"));
    EXPECT_EQ(voice(in).status, Status::partial);
    // The microphone is still not allowed, but being switched off takes precedence in the text.
    in.wakeEnabled = false;
    EXPECT_EQ(voice(in).detail,
              "Off. Say “" + KitBrand::current().wake.phrase + "” to talk without pressing a key.");
    in = allSet();
    in.screenRecording = false;
    EXPECT_EQ(remote(in).button, "Open Screen Recording");
    EXPECT_EQ(awake(allSet()).detail, "On · until 6 pm.");
    // The line is the only sign that the device is being kept awake, so without it the row is off.
    in.awakeLine = std::nullopt;
    EXPECT_EQ(awake(in).status, Status::off);
    EXPECT_EQ(pane("Privacy_Microphone"), kSecurity + "Privacy_Microphone");
}

} // namespace
} // namespace tandro::device
