/*
 * Checks the decisions behind taking notes on a call: which app a process belongs to, which
 * meeting a window title names, whether to start, ask or ignore, and which preferences feed that
 * choice. Matching tries the bundle id before the process name. The meeting name matters to the
 * decision mainly for browsers, and preferences are read from the settings store with defaults and
 * limits applied.
 */
#include "device/calls/call_app.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using Opt = std::optional<std::string>;

TEST(CallApp, MatchesProcessesByBundlePrefixThenExactName) {
    struct Case {
        Opt bundle;
        Opt name;
        Opt app;
    };
    // The bundle id is tested as a prefix, so the WebKit helper still counts as safari. An empty
    // bundle id falls through to the name. This program's own prefix ends the search: the row
    // named FaceTime gives no app.
    const Case cases[] = {
        {"US.ZOOM.xos", std::nullopt, "zoom"},   // prefixes ignore case
        {std::nullopt, "Zoom.us", std::nullopt}, // names do not
        {std::nullopt, "zoom.us", "zoom"},
        {std::nullopt, "firefox", "firefox"},
        {std::nullopt, "Slack", "slack"},
        {"com.apple.WebKit.GPU.helper", std::nullopt, "safari"},
        {"app.tandro.desktop.helper", "FaceTime", std::nullopt}, // this program's own
        {"", "Slack", "slack"},
        {std::nullopt, std::nullopt, std::nullopt},
        {"org.example.other", "other", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<CallApp> app = CallApp::matching(c.bundle, c.name, "app.tandro.desktop");
        EXPECT_EQ(app ? Opt(app->id) : std::nullopt, c.app)
            << c.bundle.value_or("-") << " " << c.name.value_or("-");
    }
    // An empty own id is a prefix of every bundle id, so no process with one is a call app.
    EXPECT_FALSE(CallApp::matching(Opt("us.zoom.xos"), std::nullopt, ""));
}

TEST(CallApp, LooksUpIdsExactly) {
    ASSERT_TRUE(CallApp::app("zoom"));
    EXPECT_EQ(CallApp::app("zoom")->name, "Zoom");
    EXPECT_FALSE(CallApp::app("Zoom"));
    EXPECT_EQ(CallApp::all().size(), 11u);
    // The order of the list is part of what is tested, not just its length.
    EXPECT_EQ(CallApp::all().front().id, "facetime");
    EXPECT_TRUE(CallApp::app("chrome")->isBrowser);
}

TEST(CallApp, ReadsMeetingNamesAndCodesFromTitles) {
    // The second title decides here, so the result isn't simply taken from the first one in the
    // list.
    EXPECT_EQ(CallApp::meetingName({"Zoom Meeting", "Meet - abc-defg-hij"}), Opt("Google Meet"));
    EXPECT_EQ(CallApp::meetingCode({"Zoom Meeting", "Meet - abc-defg-hij"}), Opt("abc-defg-hij"));
    // A lower-case letter directly before the code spoils the match, whereas the capital X further
    // down doesn't. The code itself has to be lower case.
    EXPECT_EQ(CallApp::meetingCode({"xabc-defg-hij"}), std::nullopt);
    EXPECT_EQ(CallApp::meetingCode({"ABC-DEFG-HIJ"}), std::nullopt);
    EXPECT_EQ(CallApp::meetingCode({"Xabc-defg-hij"}), Opt("abc-defg-hij"));
    EXPECT_EQ(CallApp::meetingName({"Team huddle"}), Opt("Slack huddle"));
    EXPECT_EQ(CallApp::meetingName({"Meet – Weekly"}), Opt("Google Meet"));
    EXPECT_EQ(CallApp::meetingName({"Weekly | Microsoft Teams"}), Opt("Teams"));
    EXPECT_EQ(CallApp::meetingName({"https://teams.live.com/meet/1"}), Opt("Teams"));
    EXPECT_EQ(CallApp::meetingName({"Zoom | Standup"}), Opt("Zoom"));
    // Sharing the first letters isn't enough: neither "Zooming" nor "Meeting" is taken for a
    // product name.
    EXPECT_EQ(CallApp::meetingName({"Zooming in"}), std::nullopt);
    EXPECT_EQ(CallApp::meetingName({"Meeting notes"}), std::nullopt);
    EXPECT_EQ(CallApp::meetingName({}), std::nullopt);
}

TEST(CallApp, DecidesTheStartFromThePolicy) {
    struct Case {
        CallAskPolicy policy;
        bool browser;
        Opt meeting;
        CallNotesStart want;
    };
    // The browser flag changes one outcome. With `always`, a browser without a recognised meeting
    // still leads to a question, since a browser alone doesn't show that a call is on. The other
    // policies give the same result with or without one.
    const Case cases[] = {
        {CallAskPolicy::ask, false, std::nullopt, CallNotesStart::ask},
        {CallAskPolicy::ask, true, "Zoom", CallNotesStart::ask},
        {CallAskPolicy::always, false, std::nullopt, CallNotesStart::start},
        {CallAskPolicy::always, true, "Google Meet", CallNotesStart::start},
        {CallAskPolicy::always, true, std::nullopt, CallNotesStart::ask},
        {CallAskPolicy::never, false, "Zoom", CallNotesStart::ignore},
        {CallAskPolicy::never, true, std::nullopt, CallNotesStart::ignore},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decideCallNotesStart(c.policy, c.browser, c.meeting), c.want);
    }
    EXPECT_EQ(callAskPolicyFrom("always"), CallAskPolicy::always);
    EXPECT_EQ(callAskPolicyFrom("Always"), std::nullopt);
    EXPECT_EQ(label(CallAskPolicy::never), "Never ask");
}

TEST(CallNotesPrefs, ReadsDefaultsClampsAndKeepsWhatWasWritten) {
    auto store = SettingsStore::inMemory();
    // The preferences read through to the shared store, so values written to it directly below
    // show up at the next call.
    CallNotesPrefs prefs(store);
    EXPECT_TRUE(prefs.enabled());
    EXPECT_FALSE(prefs.keepAudio());
    EXPECT_TRUE(prefs.iphoneRecordings());
    EXPECT_EQ(prefs.retentionDays(), 90);
    EXPECT_EQ(prefs.policy("zoom"), CallAskPolicy::ask);

    // A wrong type reads `enabled` as true, and a stored number outside 7...365 reads clamped.
    store->setString(CallNotesPrefs::enabledKey, "no");
    EXPECT_TRUE(prefs.enabled());
    prefs.setEnabled(false);
    EXPECT_FALSE(prefs.enabled());
    // Limits apply on reading and not on writing: the store keeps 3 while the getter returns 7,
    // and 1000 reads as 365.
    prefs.setRetentionDays(3);
    EXPECT_EQ(prefs.retentionDays(), 7);
    EXPECT_EQ(store->getInt(CallNotesPrefs::retentionKey), 3);
    prefs.setRetentionDays(1000);
    EXPECT_EQ(prefs.retentionDays(), 365);
    prefs.setKeepAudio(true);
    EXPECT_TRUE(prefs.keepAudio());

    prefs.setPolicy(CallAskPolicy::always, "zoom");
    // The app id ends the key, so each app has a policy of its own.
    EXPECT_EQ(store->getString("callNotes.policy.zoom"), Opt("always"));
    EXPECT_EQ(prefs.policy("zoom"), CallAskPolicy::always);
    // Policy names are compared with their case, so "Always" isn't recognised and the default,
    // ask, applies.
    store->setString("callNotes.policy.teams", "Always");
    EXPECT_EQ(prefs.policy("teams"), CallAskPolicy::ask);
    EXPECT_EQ(CallNotesPrefs::iphoneSinceKey, "callNotes.iphoneSince");
}

} // namespace
} // namespace tandro::device
