#include "device/screen/window_snapshot.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using Source = BrowserPage::Source;

const rt::WallTime kAt{std::chrono::seconds(1'700'000'000)};

WindowSnapshot at(double offset, std::int64_t frontPid = 0) {
    WindowSnapshot s;
    s.takenAt = kAt + rt::secs(offset);
    if (frontPid) {
        s.frontPid = frontPid;
    }
    return s;
}

ScreenWindowInfo win(std::int64_t pid, ScreenRect frame, std::optional<std::string> bundle = std::nullopt) {
    return {
        pid,         std::move(bundle), "App " + std::to_string(pid), frame, "Title " + std::to_string(pid),
        std::nullopt};
}

TEST(CaptureMatch, SnapshotForACaptureTime) {
    using CaptureMatch::snapshot;
    EXPECT_EQ(snapshot(kAt, {at(1)}, 10)->takenAt, at(1).takenAt);
    EXPECT_EQ(snapshot(kAt, {at(1.001)}, 10), std::nullopt);
    EXPECT_EQ(snapshot(kAt, {at(-10)}, 10)->takenAt, at(-10).takenAt);
    EXPECT_EQ(snapshot(kAt, {at(-10.001)}, 10), std::nullopt);
    EXPECT_EQ(snapshot(kAt, {at(-5), at(-2), at(-8)}, 10)->takenAt, at(-2).takenAt);
    auto first = at(-2, 7);
    auto second = at(-2, 9);
    EXPECT_EQ(snapshot(kAt, {first, second}, 10)->frontPid, 7);
    EXPECT_EQ(snapshot(kAt, {}, 10), std::nullopt);
}

TEST(CaptureMatch, WindowUnderTheRectangleOrTheFrontApp) {
    auto s = at(0, 2);
    s.windows = {win(1, {0, 0, 100, 100}), win(2, {200, 0, 100, 100}), win(3, {0, 0, 1000, 1000})};
    using CaptureMatch::window;
    EXPECT_EQ(window(s, ScreenRect{10, 10, 20, 20})->pid, 1);
    // The centre lies in window 3 only; window 1 merely overlaps.
    EXPECT_EQ(window(s, ScreenRect{50, 50, 400, 400})->pid, 3);
    s.windows.pop_back();
    EXPECT_EQ(window(s, ScreenRect{90, 90, 200, 10})->pid, 1);
    EXPECT_EQ(window(s, ScreenRect{5000, 5000, 10, 10}), std::nullopt);
    EXPECT_EQ(window(s, ScreenRect{10, 10, 1, 50})->pid, 2);
    EXPECT_EQ(window(s, std::nullopt)->pid, 2);
    s.frontPid = 42;
    EXPECT_EQ(window(s, std::nullopt)->pid, 1);
    s.windows.clear();
    EXPECT_EQ(window(s, std::nullopt), std::nullopt);
}

TEST(CaptureMatch, ContextByPage) {
    using CaptureMatch::context;
    auto plain = win(1, {0, 0, 10, 10}, "org.gnome.TextEditor");
    EXPECT_EQ(context(plain, true, {}), (ShotContext{"App 1", "org.gnome.TextEditor", "Title 1", std::nullopt,
                                                     std::nullopt, std::nullopt, true}));
    auto browser = win(2, {0, 0, 10, 10}, "org.mozilla.firefox");
    browser.page = BrowserPage{"https://a.example", "A", Source::addressBar, false};
    EXPECT_EQ(context(browser, false, {}), (ShotContext{"App 2", "org.mozilla.firefox", std::nullopt,
                                                        "https://a.example", "A", "ax-addressbar", false}));
    browser.page = BrowserPage{std::nullopt, std::nullopt, Source::titleOnly, true};
    EXPECT_EQ(context(browser, false, {}), (ShotContext{"App 2", "org.mozilla.firefox", std::nullopt,
                                                        std::nullopt, std::nullopt, std::nullopt, false}));
    EXPECT_EQ(context(browser, false, {"ORG.MOZILLA.FIREFOX"}), std::nullopt);
    EXPECT_EQ(context(std::nullopt, false, {}), std::nullopt);
}

TEST(WindowSnapshot, Json) {
    ScreenWindowInfo bare{7, std::nullopt, std::nullopt, {1, 2, 300, 200}, std::nullopt, std::nullopt};
    auto s = at(0.25, 7);
    s.windows = {bare};
    const std::string json = s.encode();
    EXPECT_EQ(json,
              R"({"takenAt":"2023-11-14T22:13:20.250Z","windows":[{"pid":7,"frame":[[1,2],[300,200]]}],)"
              R"("frontPid":7,"late":false})");
    EXPECT_EQ(WindowSnapshot::decode(json), s);
    EXPECT_THROW(WindowSnapshot::decode(R"({"windows":[],"late":false})"), json::DecodeError);
    EXPECT_THROW(WindowSnapshot::decode(
                     R"({"takenAt":"2023-11-14T22:13:20Z","windows":[{"pid":1,"frame":[1,2]}],"late":true})"),
                 json::DecodeError);
    const ShotContext context{"App", std::nullopt, "T", std::nullopt, std::nullopt, std::nullopt, true};
    EXPECT_EQ(ShotContext::decode(context.encode()), context);
}

} // namespace
} // namespace tandro::device
