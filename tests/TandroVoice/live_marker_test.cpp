/*
 * Checks the small value rules around a live session: the marker that records what is running, the
 * deadline and decision for quitting when idle, and the audio session choices. The marker tests
 * follow its life from the activity list through `next`, `needsWrite` and `isFresh` to its JSON
 * form and path. Times are plain numbers of seconds passed in by the caller, so each limit can be
 * tested exactly on its edge without a clock.
 */
#include "TandroVoice/audio/live_audio_session_policy.hpp"
#include "TandroVoice/audio/live_marker.hpp"
#include "base/json/error.hpp"

#include <gtest/gtest.h>

#include <variant>

namespace tandro::voice {
namespace {

using A = LiveMarker::Activity;

// Fixes `since` at 100, the pid at 42 and the quit flag at false, so tests differ in `seen` and
// the activities unless they change a field themselves.
LiveMarker marker(double seen, std::vector<A> live = {A::voice}) {
    return LiveMarker{std::move(live), 100, seen, 42, false};
}

TEST(LiveMarker, Activities) {
    EXPECT_EQ(LiveMarker::activities(true, true, true, true),
              (std::vector<A>{A::voice, A::callNotes, A::remote, A::task}));
    EXPECT_EQ(LiveMarker::activities(false, false, true, false), std::vector<A>{A::remote});
}

TEST(LiveMarker, Next) {
    // With no activity left there is no next marker, even though a previous one existed.
    EXPECT_FALSE(LiveMarker::next(marker(100), {}, 200, 1, false));
    // The previous marker had an activity, so its `since` of 100 carries over although the
    // activity itself changed; `seen`, the pid and the quit flag take the new values.
    EXPECT_EQ(LiveMarker::next(marker(150), {A::task}, 200, 7, true),
              (LiveMarker{{A::task}, 100, 200, 7, true}));
    EXPECT_EQ(LiveMarker::next(std::nullopt, {A::voice}, 200, 7, false)->since, 200);
    // A previous marker with an empty list counts as no session, so `since` starts again at 200
    // instead of keeping 100.
    EXPECT_EQ(LiveMarker::next(marker(150, {}), {A::voice}, 200, 7, false)->since, 200);
}

TEST(LiveMarker, NeedsWrite) {
    EXPECT_FALSE(LiveMarker::needsWrite(std::nullopt, std::nullopt));
    EXPECT_TRUE(LiveMarker::needsWrite(std::nullopt, marker(0)));
    EXPECT_TRUE(LiveMarker::needsWrite(marker(0), std::nullopt));
    // An otherwise equal marker is rewritten once `seen` has moved by 15 seconds: 14.9 is skipped
    // and 15 is written.
    EXPECT_FALSE(LiveMarker::needsWrite(marker(100), marker(114.9)));
    EXPECT_TRUE(LiveMarker::needsWrite(marker(100), marker(115)));
    auto other = marker(100);
    // A different pid or `since` does not cause a write by itself; the quit flag or the activity
    // list does, even with `seen` unchanged.
    other.pid = 9;
    other.since = 5;
    EXPECT_FALSE(LiveMarker::needsWrite(marker(100), other));
    other.quitRequested = true;
    EXPECT_TRUE(LiveMarker::needsWrite(marker(100), other));
    EXPECT_TRUE(LiveMarker::needsWrite(marker(100), marker(100, {A::voice, A::task})));
}

TEST(LiveMarker, IsFresh) {
    const double now = 1000;
    // The window is open at the old end and closed at the future end: an age of exactly 90 is
    // stale, while a time exactly 60 ahead is still accepted. A marker without activities is not
    // fresh at any of these ages.
    EXPECT_TRUE(marker(now - 89.9).isFresh(now));
    EXPECT_FALSE(marker(now - 90).isFresh(now));
    EXPECT_TRUE(marker(now + 60).isFresh(now));
    EXPECT_FALSE(marker(now + 60.1).isFresh(now));
    EXPECT_FALSE(marker(now, {}).isFresh(now));
}

TEST(LiveMarker, Json) {
    const LiveMarker m{{A::voice, A::callNotes}, 1.5, 2.25, -3, true};
    EXPECT_EQ(m.json(),
              R"({"live":["voice","callNotes"],"since":1.5,"seen":2.25,"pid":-3,"quitRequested":true})");
    EXPECT_EQ(LiveMarker::decode(m.json()), m);
    // Unknown keys are ignored, so a marker with extra fields still decodes.
    EXPECT_EQ(LiveMarker::decode(R"({"live":[],"since":1,"seen":2,"pid":3,"quitRequested":false,"x":0})").pid,
              3);
    // In order: a missing key, an unknown activity, a string for a number, a pid beyond the signed
    // 32-bit range, a fractional pid, the wrong top-level type and cut-off text. Each must raise
    // `DecodeError` rather than give a half-filled marker.
    for (const char* bad : {R"({"live":[],"since":1,"seen":2,"pid":3})",
                            R"({"live":["music"],"since":1,"seen":2,"pid":3,"quitRequested":false})",
                            R"({"live":[],"since":"1","seen":2,"pid":3,"quitRequested":false})",
                            R"({"live":[],"since":1,"seen":2,"pid":3000000000,"quitRequested":false})",
                            R"({"live":[],"since":1,"seen":2,"pid":1.5,"quitRequested":false})", "[]", "{"}) {
        EXPECT_THROW(LiveMarker::decode(bad), json::DecodeError) << bad;
    }
}

TEST(LiveMarker, LocationAndNames) {
    EXPECT_EQ(LiveMarker::filePath(Environment::fixed({{"HOME", "/home/a"}, {"XDG_DATA_HOME", "/data"}})),
              std::filesystem::path("/data/tandro/live.json"));
    EXPECT_EQ(LiveMarker::filePath(Environment::fixed({{"HOME", "/home/a"}})),
              std::filesystem::path("/home/a/.local/share/tandro/live.json"));
    EXPECT_TRUE(LiveMarker::quitWhenIdleNotification().ends_with(".quitWhenIdle"));
    EXPECT_TRUE(QuitWhenIdle::cancelNotification().ends_with(".quitWhenIdleCancel"));
}

TEST(QuitWhenIdle, Deadline) {
    const double now = 5000;
    struct Case {
        std::optional<std::string> object;
        double deadline;
    };
    // A missing or unparsable value falls back to now + 2100 = 7100. A parsed one is clamped to
    // the range from now to now + 14400: 4000 rises to 5000, 41000 and infinity fall to 19400, and
    // 5600 is kept.
    const Case cases[] = {
        {std::nullopt, now + 2100}, {"soon", now + 2100},         {"until=abc", now + 2100},
        {"until=4000", now},        {"until=41000", now + 14400}, {"until=inf", now + 14400},
        {"until=5600", 5600},       {"until=", now + 2100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuitWhenIdle::deadline(c.object, now), c.deadline) << c.object.value_or("(none)");
    }
}

TEST(QuitWhenIdle, Decide) {
    using namespace QuitWhenIdle;
    EXPECT_EQ(decide(false, {A::voice}), Decision(Stay{}));
    EXPECT_EQ(decide(true, {}), Decision(QuitNow{}));
    EXPECT_EQ(decide(true, {A::voice}), Decision(WaitForIdle{{A::voice}}));
    // A deadline equal to the current time has already run out, so the result is to stay, even
    // with nothing live; a missing deadline gives the same.
    EXPECT_EQ(decide(std::optional<double>(10.0), 10, {}), Decision(Stay{}));
    EXPECT_EQ(decide(std::optional<double>(11.0), 10, {}), Decision(QuitNow{}));
    EXPECT_EQ(decide(std::optional<double>(), 10, {}), Decision(Stay{}));
    EXPECT_FALSE(isActive(10.0, 10));
    EXPECT_TRUE(isActive(10.5, 10));
}

TEST(LiveAudioSessionPolicy, Rules) {
    using P = LiveAudioSessionPolicy;
    EXPECT_EQ(P::decide(false), (P{true, false, false}));
    EXPECT_EQ(P::bluetoothMode(true, false, true), "hq");
    EXPECT_EQ(P::bluetoothMode(true, true, false), "hfp");
    EXPECT_EQ(P::bluetoothMode(false, true, true), "a2dp");
    // With the first two flags off there is no Bluetooth mode, and the result is empty rather than
    // a default name.
    EXPECT_FALSE(P::bluetoothMode(false, false, true));
    EXPECT_EQ(P::output(false, true), P::Output::speaker);
    EXPECT_EQ(P::output(true, true), P::Output::none);
    EXPECT_FALSE(P::reapplyOverride(P::RouteChange::override));
    EXPECT_TRUE(P::reapplyOverride(P::RouteChange::wakeFromSleep));
    EXPECT_TRUE(P::mayDeactivate(false));
}

} // namespace
} // namespace tandro::voice
