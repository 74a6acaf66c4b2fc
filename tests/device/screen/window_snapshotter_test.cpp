/*
 * Tests how a snapshot joins two sources: the desktop's window list, which gives frames and apps,
 * and the accessibility tree, which gives titles and pages. The fixture's add puts a window into
 * both sources at once, with a different title in each, so a test can tell which one was used. The
 * accessibility fake counts reads per process, which lets tests prove that a blocked or untrusted
 * case reads nothing.
 */
#include "device/screen/window_snapshotter.hpp"

#include "base/async/test_world.hpp"
#include "platform/windows/fake_desktop_windows.hpp"

#include <gtest/gtest.h>

#include <map>

namespace tandro::device {
namespace {

using platform::DesktopWindow;

/// A browser window's tree: one web area showing a page.
struct PageNode : BrowserAXNode {
    std::string url;
    // Separates the two levels of the tree: false for the window, true for the web area inside it.
    bool web = false;
    explicit PageNode(std::string url, bool web = false) : url(std::move(url)), web(web) {}
    std::optional<std::string> role() override { return web ? "AXWebArea" : "AXWindow"; }
    std::optional<std::string> subrole() override { return std::nullopt; }
    std::optional<std::string> identifier() override { return std::nullopt; }
    std::optional<std::string> desc() override { return std::nullopt; }
    std::optional<std::string> placeholder() override { return std::nullopt; }
    std::optional<std::string> title() override { return std::nullopt; }
    std::optional<std::string> value() override { return std::nullopt; }
    bool focused() override { return false; }
    std::optional<std::string> urlString() override { return url; }
    // A window makes a new web area with the same address on each call, and the web area has no
    // children, so a walk ends after two levels.
    std::vector<std::shared_ptr<BrowserAXNode>> childNodes() override {
        if (web) {
            return {};
        }
        return {std::make_shared<PageNode>(url, true)};
    }
};

// Stands in for the system's accessibility service. A test fills apps by process id and looks at
// reads afterwards.
struct FakeAccessibility : ScreenAccessibility {
    bool trust = true;
    std::map<std::int32_t, std::vector<Window>> apps;
    std::map<std::int32_t, int> reads;
    bool trusted() override { return trust; }
    std::vector<Window> windows(std::int32_t pid, std::size_t limit) override {
        // Counted before the lookup, so asking about a process without windows shows up too.
        ++reads[pid];
        // This is a copy, so cutting it to the limit leaves the stored list whole for a later
        // read.
        auto list = apps[pid];
        if (list.size() > limit) {
            list.resize(limit);
        }
        return list;
    }
};

// Members are initialised in the order they are declared. The stills need the desktop, and the
// snapshotter needs all three, so it must stay last.
class WindowSnapshotterTest : public ::testing::Test {
protected:
    rt::test::World world;
    std::shared_ptr<platform::FakeDesktopWindows> desktop = std::make_shared<platform::FakeDesktopWindows>();
    std::shared_ptr<FakeAccessibility> accessibility = std::make_shared<FakeAccessibility>();
    std::shared_ptr<LiveScreenStills> stills = std::make_shared<LiveScreenStills>(
        desktop, std::make_shared<StillFrames>(), std::make_shared<rt::SerialQueue>("test.stills"),
        [] {
            return std::vector<ScreenRect>{{0, 0, 1920, 1080}};
        },
        1);
    WindowSnapshotter snapshotter{desktop, stills, accessibility};

    // Without an axFrame both sources report the same frame and the window matches. Passing one
    // sets how far apart they are.
    void add(std::uint32_t id, std::int32_t pid, std::string appId, platform::ScreenRect frame,
             std::optional<ScreenRect> axFrame = std::nullopt, std::string url = {}) {
        desktop->list.push_back({id, pid, frame, 0, "App" + std::to_string(pid), appId, "list title"});
        const ScreenRect at = axFrame.value_or(ScreenRect{frame.x, frame.y, frame.width, frame.height});
        // The address is captured by value because the page is built later, after add has
        // returned.
        accessibility->apps[pid].push_back(
            {at, "Title " + std::to_string(id), [url] { return std::make_shared<PageNode>(url); }});
    }
};

TEST_F(WindowSnapshotterTest, WithoutAccessibilityNothingIsRead) {
    add(2, 10, "org.gnome.TextEditor", {0, 0, 400, 300});
    // The window is on the desktop list all the same, so the empty result comes from the missing
    // trust alone.
    accessibility->trust = false;
    const auto snapshot = snapshotter.take({}, true);
    EXPECT_TRUE(snapshot.windows.empty());
    EXPECT_EQ(snapshot.frontPid, std::nullopt);
    EXPECT_TRUE(snapshot.late);
    // An exact match needs a clock that stands still between the two readings.
    EXPECT_EQ(snapshot.takenAt, rt::clock().wall());
    EXPECT_TRUE(accessibility->reads.empty());
}

TEST_F(WindowSnapshotterTest, TitlesFromMatchingFramesAndOneReadPerApp) {
    // Each edge and size differs by 2.9, which still counts as the same window. The next one is
    // off by 3 in x and does not.
    add(2, 10, "org.gnome.TextEditor", {0, 0, 400, 300}, ScreenRect{2.9, -2.9, 402.9, 297.1});
    add(3, 10, "org.gnome.TextEditor", {500, 0, 400, 300}, ScreenRect{503, 0, 400, 300});
    desktop->active = 10;
    const auto snapshot = snapshotter.take({}, false);
    ASSERT_EQ(snapshot.windows.size(), 2u);
    EXPECT_EQ(snapshot.windows[0].title, "Title 2");
    EXPECT_EQ(snapshot.windows[0].bundleId, "org.gnome.TextEditor");
    EXPECT_EQ(snapshot.windows[0].app, "App10");
    // An unmatched window has no title; the one from the desktop list isn't used in its place.
    EXPECT_EQ(snapshot.windows[1].title, std::nullopt);
    EXPECT_EQ(accessibility->reads[10], 1);
    EXPECT_EQ(snapshot.frontPid, 10);
}

TEST_F(WindowSnapshotterTest, BlockedAppsAreRecordedButNeverRead) {
    add(2, 10, "org.gnome.TextEditor", {0, 0, 400, 300});
    // The case differs from the window's app id on purpose: blocking ignores case, here and in the
    // context check below.
    const auto snapshot = snapshotter.take({"ORG.GNOME.TEXTEDITOR"}, false);
    ASSERT_EQ(snapshot.windows.size(), 1u);
    EXPECT_EQ(snapshot.windows[0],
              (ScreenWindowInfo{
                  10, "org.gnome.TextEditor", "App10", {0, 0, 400, 300}, std::nullopt, std::nullopt}));
    EXPECT_TRUE(accessibility->reads.empty());
    EXPECT_EQ(CaptureMatch::context(snapshot.windows[0], false, {"org.gnome.texteditor"}), std::nullopt);
}

TEST_F(WindowSnapshotterTest, TwelveWindowsAndSixPages) {
    // Eight processes with one page each, followed by six windows of one process, make 14 windows
    // in total, against a limit of 12.
    for (std::uint32_t i = 0; i < 8; ++i) {
        add(100 + i, static_cast<std::int32_t>(20 + i), "org.mozilla.firefox", {i * 10.0, 0, 400, 300},
            std::nullopt, "example.org/" + std::to_string(i));
    }
    for (std::uint32_t i = 0; i < 6; ++i) {
        // The frames are 10 apart, well beyond the matching tolerance, so windows of the same
        // process can't be mistaken for one another.
        add(200 + i, 40, "org.gnome.TextEditor", {i * 10.0, 400, 400, 300});
    }
    const auto snapshot = snapshotter.take({}, false);
    ASSERT_EQ(snapshot.windows.size(), 12u);
    EXPECT_EQ(snapshot.windows.front().pid, 20);
    for (std::size_t i = 0; i < 8; ++i) {
        // Only the first six pages are read. The seventh and eighth browser windows stay in the
        // list without one.
        EXPECT_EQ(snapshot.windows[i].page.has_value(), i < 6) << i;
    }
    ASSERT_TRUE(snapshot.windows[0].page);
    // The tree gave the address without a scheme, and https was added.
    EXPECT_EQ(snapshot.windows[0].page->url, "https://example.org/0");
    EXPECT_EQ(snapshot.windows[0].page->source, BrowserPage::Source::axURL);
    // Running out of pages doesn't cost a window its title.
    EXPECT_EQ(snapshot.windows[7].title, "Title 107");
}

} // namespace
} // namespace tandro::device
