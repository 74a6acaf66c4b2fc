/*
 * Checks work on an app's window without bringing it to the front. A read walks the window,
 * numbers its controls, prints them as lines in picture pixels and marks the same numbers on a
 * picture. Later calls use those numbers and the kept geometry of their task to find an element or
 * a screen point, so a read has to come before them. Tests also cover which apps are refused and
 * how keys, text and clicks are sent to one process. Input and sleeping are recorded instead of
 * done.
 */
#include "device/computer/computer_background.hpp"

#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "core/kit_brand.hpp"
#include "device/computer/accessibility_health.hpp"
#include "device/computer/ax_tree_switch.hpp"
#include "device/computer/computer_ax.hpp"
#include "device/computer/computer_consent.hpp"
#include "device/computer/running_apps.hpp"
#include "device/device_data_error.hpp"
#include "platform/accessibility/fake_accessible_desktop.hpp"
#include "platform/image/fake_image_codec.hpp"
#include "platform/input/process_input.hpp"
#include "platform/windows/fake_desktop_windows.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using platform::FakeElement;
using PRect = platform::ScreenRect;

// Each call succeeds and leaves one line in sent, so a test compares what went out and in which
// order.
struct FakeProcessInput final : platform::input::ProcessInput {
    std::vector<std::string> sent;
    bool available() override { return true; }
    bool key(std::int32_t pid, std::uint32_t keysym, bool down, std::uint32_t mods) override {
        sent.push_back(std::to_string(pid) + (down ? " down " : " up ") + std::to_string(keysym) + " " +
                       std::to_string(mods));
        return true;
    }
    bool text(std::int32_t, std::u32string_view characters) override {
        // Only the number of code points is kept. An emoji counts once here, though it takes two
        // UTF-16 units.
        sent.push_back("text " + std::to_string(characters.size()));
        return true;
    }
    bool button(std::int32_t pid, double x, double y, bool right, bool down) override {
        sent.push_back(std::to_string(pid) + (right ? " right " : " left ") + (down ? "down " : "up ") +
                       std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
        // Coordinates are cut to whole numbers in the record, so tests use whole points.
        return true;
    }
};

// The prefix AX is dropped from a role, while a role without it is printed as it stands. Depth 12
// is indented like depth 8, by 16 spaces. A value equal to the name is left out. Halves are
// rounded away from zero, so 0.5, 1.5, 2.5 and -0.5 become 1, 2, 3 and -1.
TEST(BackgroundIndexLine, Table) {
    struct Case {
        std::optional<int> n;
        int depth;
        std::string role;
        std::optional<std::string> name, value;
        bool enabled;
        PRect rect;
        std::string line;
    };
    for (const auto& c : std::vector<Case>{
             {4,
              2,
              "AXButton",
              "Add",
              std::nullopt,
              true,
              {1210, 96, 56, 40},
              "    #4 Button \u201cAdd\u201d @[1210,96,56,40]"},
             {std::nullopt,
              3,
              "AXStaticText",
              std::nullopt,
              "Milk\nEggs",
              true,
              {80, 300, 400, 36},
              "      StaticText = Milk \u23ce Eggs @[80,300,400,36]"},
             {1,
              12,
              "AXCheckBox",
              "Done",
              "Done",
              false,
              {0.5, 1.5, 2.5, -0.5},
              "                #1 CheckBox \u201cDone\u201d (disabled) @[1,2,3,-1]"},
             {std::nullopt, 0, "?", "a\r", "b", true, {0, 0, 0, 0}, "? \u201ca \u201d = b @[0,0,0,0]"},
         })
        EXPECT_EQ(BackgroundIndex::line(c.n, c.depth, c.role, c.name, c.value, c.enabled, c.rect), c.line);
}

// A tag is 15 high and 10 wide plus 7 for each digit: 17, 24 and 31 for one, two and three digits.
// It sits at the corner of its element and is pushed back into the 200 by 100 picture, so a
// two-digit tag starts at x 176 at most and any tag at y 85 at most.
TEST(BackgroundMarks, TagRectTable) {
    struct Case {
        PRect rect;
        int n;
        PRect tag;
    };
    for (const auto& c : std::vector<Case>{{{10, 20, 50, 50}, 7, {10, 20, 17, 15}},
                                           {{10, 20, 50, 50}, 42, {10, 20, 24, 15}},
                                           {{10, 20, 50, 50}, 100, {10, 20, 31, 15}},
                                           {{195, 20, 5, 5}, 42, {176, 20, 24, 15}},
                                           {{-8, -3, 5, 5}, 7, {0, 0, 17, 15}},
                                           {{50, 195, 5, 5}, 7, {50, 85, 17, 15}}})
        EXPECT_EQ(BackgroundMarks::tagRect(c.rect, c.n, {200, 100}), c.tag) << c.n;
    // The room left is negative, 10 less 17, so zero has to win over the right and lower limit.
    EXPECT_EQ(BackgroundMarks::tagRect({5, 5, 5, 5}, 7, {10, 10}), (PRect{0, 0, 17, 15}))
        << "a picture smaller than its tag";
}

TEST(BackgroundMarks, AtMost300MarksAndNoneForTinyElements) {
    std::vector<BackgroundLabel> labels;
    // Only 3 pixels wide, so it gets no mark, but it still uses up one of the first 300 places. If
    // tiny elements were dropped before the cut, the last mark would be 301.
    labels.push_back({1, {0, 0, 3, 40}});
    for (int n = 2; n <= 400; ++n)
        labels.push_back({n, {static_cast<double>(n), 0, 10, 10}});
    const auto marks = BackgroundMarks::marks(labels, {1456, 900});
    EXPECT_EQ(marks.size(), 299u) << "the first 300, less the one 3 pixels wide";
    EXPECT_EQ(marks.front().text, "2");
    EXPECT_EQ(marks.back().text, "300");
}

// Parts are built in the order they are declared, and several take earlier ones in their
// initializers: apps needs windows, ax needs bus, apps and treeSwitch, and background comes after
// them all. Moving a member up can hand over a null pointer.
struct BackgroundWindowsTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<platform::FakeDesktopWindows> windows = std::make_shared<platform::FakeDesktopWindows>();
    std::shared_ptr<platform::FakeAccessibleDesktop> bus =
        std::make_shared<platform::FakeAccessibleDesktop>();
    std::shared_ptr<platform::FakeImageCodec> codec = std::make_shared<platform::FakeImageCodec>();
    std::shared_ptr<FakeProcessInput> poster = std::make_shared<FakeProcessInput>();
    std::shared_ptr<RunningApps> apps = std::make_shared<RunningApps>(
        RunningApps::Parts{windows, [](std::int32_t, const std::optional<std::string>& c) { return c; },
                           [](std::string_view) { return std::optional<platform::apps::InstalledApp>(); }});
    // The attribute reads as already on, so the switch has nothing to turn on and stays out of
    // these tests.
    std::shared_ptr<AXTreeSwitch> treeSwitch = std::make_shared<AXTreeSwitch>(
        AXTreeSwitch::IO{[](std::int32_t, const std::string&) { return std::optional<bool>(true); },
                         [](std::int32_t, const std::string&, bool) {}, [](std::int32_t) { return true; }});
    std::shared_ptr<ComputerAX> ax =
        std::make_shared<ComputerAX>(ComputerAX::Parts{bus, apps, treeSwitch, 1, {}});
    std::shared_ptr<AccessibilityHealthCheck> health =
        std::make_shared<AccessibilityHealthCheck>(AccessibilityHealthCheck::live(bus));
    // Waits are noted here instead of slept, which keeps the tests fast and lets them check the
    // pacing.
    std::vector<rt::Duration> slept;
    ComputerBackground background{{ax, apps, windows, codec, nullptr, nullptr, health, treeSwitch, poster,
                                   [] { return true; }, 1, [this](rt::Duration d) { slept.push_back(d); }}};
    std::shared_ptr<FakeElement> app;
    std::shared_ptr<FakeElement> window;
    ComputerTargetApp target{42, std::string("org.gnome.TextEditor"), "Text Editor"};

    void SetUp() override {
        // The frame matches that of the bus element below. The picture is 800 by 600 for 400 by
        // 300 points, two pixels a point.
        windows->list = {{7, 42, {100, 50, 400, 300}, 0, "Text Editor", "org.gnome.TextEditor", "Notes"}};
        app = bus->addApp(42, "Text Editor");
        window = app->add(FakeElement::make("AXWindow", "Notes", PRect{100, 50, 400, 300}));
    }
};

TEST_F(BackgroundWindowsTest, AReadNumbersControlsInWalkOrderAndKeepsThemPerTask) {
    // The group has no line or number of its own, yet the button in it is indented as its child.
    auto group = window->add(FakeElement::make("AXGroup", std::nullopt, PRect{100, 50, 400, 100}));
    group->add(FakeElement::make("AXButton", "Add", PRect{110, 60, 40, 20}));
    auto text = window->add(FakeElement::make("AXStaticText", std::nullopt, PRect{110, 200, 100, 20}));
    text->value_ = "Milk";
    auto password = window->add(FakeElement::make("AXTextField", "PIN", PRect{110, 250, 100, 20}));
    password->subrole_ = "AXSecureTextField";
    // This lies outside the window, so it gets neither a line nor a number. That is why number 3
    // is missing below.
    window->add(FakeElement::make("AXButton", "Popover", PRect{900, 900, 40, 20}));

    auto read = background.read("t1", target, 10, true);
    // Boxes are relative to the window and doubled: the button at 110,60 is 10,10 inside the
    // window at 100,50 and so 20,20 in the picture. Static text can be read but gets no number.
    EXPECT_EQ(read.text, "Text Editor \u00b7 window \u201cNotes\u201d \u00b7 picture 800\u00d7600 px\n"
                         "Window \u201cNotes\u201d @[0,0,800,600]\n"
                         "    #1 Button \u201cAdd\u201d @[20,20,80,40]\n"
                         "  StaticText = Milk @[20,300,200,40]\n"
                         "  #2 TextField \u201cPIN\u201d = (password field) @[20,400,200,40]");
    EXPECT_EQ(password->valueReads, 0);
    ASSERT_TRUE(read.shot);
    EXPECT_EQ(read.shot->width, 800);
    EXPECT_EQ(read.shot->height, 600);
    EXPECT_EQ(codec->frames().back(), (platform::FakeImageCodec::Frame{800, 600, 0.66}));
    // Only numbered elements are marked, and their boxes are in the same picture pixels as the
    // lines.
    ASSERT_EQ(codec->lastMarks().size(), 2u);
    EXPECT_EQ(codec->lastMarks()[1].box, (platform::PictureMark::Rect{20, 400, 200, 40}));

    EXPECT_EQ(background.element("t1", 2), password);
    const auto missing = [&](const std::string& task, int n) {
        try {
            background.element(task, n);
        } catch (const DeviceDataError& e) {
            return e.message;
        }
        return std::string();
    };
    // Numbers start at 1 and this read gave out two, so these are the values just outside the
    // range.
    for (int n : {0, -1, 3})
        EXPECT_EQ(missing("t1", n), "There's no element #" + std::to_string(n) +
                                        ". Read the window again (bg_window) for the current numbers.");
    // Numbers belong to the task that read the window, so another task can't use them.
    EXPECT_EQ(missing("other", 1),
              "There's no element #1. Read the window again (bg_window) for the current numbers.");
    // The number is still known but the element has vanished, which gets its own message so the
    // reader knows the window changed.
    password->exists_ = false;
    EXPECT_EQ(missing("t1", 2),
              "Element #2 is gone (the window changed). Read the window again (bg_window).");

    EXPECT_EQ(background.point("t1", 0, 0), (ScreenPoint{100, 50}));
    // The way back halves the pixel and adds the window's corner: 400,300 becomes 200,150 and then
    // 300,200.
    EXPECT_EQ(background.point("t1", 400, 300), (ScreenPoint{300, 200}));
    // Width and height themselves are outside: the last valid pixel is 799,599.
    EXPECT_EQ(background.point("t1", 800, 10), std::nullopt);
    EXPECT_EQ(background.point("t1", 10, 600), std::nullopt);

    // A new read renumbers from 1; the session's end drops the numbers.
    password->exists_ = true;
    // With the group and its button gone, the field that was number 2 is the first control and
    // becomes number 1.
    window->children_.erase(window->children_.begin());
    read = background.read("t1", target, 10, false);
    EXPECT_EQ(background.element("t1", 1), password);
    background.forget("t1");
    EXPECT_NE(missing("t1", 1), "");
}

TEST_F(BackgroundWindowsTest, TheLimitLineAndTheWalksCaps) {
    for (int i = 0; i < 300; ++i)
        window->add(FakeElement::make("AXButton", "B" + std::to_string(i), PRect{110, 60, 10, 10}));
    auto read = background.read("t", target, 3, false);
    EXPECT_EQ(read.text.substr(read.text.rfind('\n') + 1),
              "\u2026 (more elements not shown: ask for more with max_nodes)");
    const auto walk = ComputerBackground::walk(window, {100, 50, 400, 300}, 1, 1, 1000);
    // The limit of 1000 isn't reached, so it is the cap on children that cuts the 300 buttons.
    EXPECT_EQ(walk.numbered, 250) << "250 children of an element are read";
    EXPECT_EQ(ComputerBackground::walk(window, {100, 50, 400, 300}, 1, 1, 3).numbered, 3)
        << "the limit was hit by the very last element";
}

TEST_F(BackgroundWindowsTest, NoWindowIsAnErrorAndACoveredWindowHasNoPicture) {
    // The list runs from front to back, so a window put first covers the part of the target it
    // overlaps.
    windows->list.insert(windows->list.begin(), {8, 43, {0, 0, 300, 300}, 0, "Other", "other", "cover"});
    const auto read = background.read("t", target, 10, true);
    EXPECT_EQ(read.shot, std::nullopt);
    EXPECT_EQ(read.text.substr(read.text.rfind('\n') + 1),
              "(No picture of the window this time: work from the list.)");
    // With composited windows a covered one can still be pictured, although the other window stays
    // in front of it.
    windows->composited = true;
    EXPECT_TRUE(background.read("t", target, 10, true).shot);

    window->frame_ = PRect{100, 50, 20, 500};
    try {
        background.read("t", target, 10, true);
        FAIL() << "a window 20 points wide counts as none";
    } catch (const DeviceDataError& e) {
        EXPECT_EQ(e.message,
                  "Text Editor has no open window. Open one first (mac_open_app), or use a script.");
    }

    // Windows that could not be read are not "no window".
    bus->unanswering = true;
    // The window is still too narrow from the step above, so this also shows that silence is told
    // ahead of "no open window".
    try {
        background.read("t", target, 10, true);
        FAIL() << "nothing could be read";
    } catch (const DeviceDataError& e) {
        EXPECT_EQ(e.message, "Text Editor isn't answering the accessibility bus just now. Try again in a "
                             "moment, or use a script.");
    }
}

TEST_F(BackgroundWindowsTest, ResolveByIdThenNameThenPartName) {
    windows->list.push_back({9, 50, {0, 0, 10, 10}, 0, "Safari", "org.example.safari", "s"});
    windows->list.push_back({10, 51, {0, 0, 10, 10}, 0, "Saffron", "org.example.saffron", "s"});
    EXPECT_EQ(background.resolve("  SAFARI ")->pid, 50);
    EXPECT_EQ(background.resolve("ORG.EXAMPLE.SAFFRON")->pid, 51);
    // Both names begin with "saf", and the first match in the window list wins.
    EXPECT_EQ(background.resolve("saf")->pid, 50);
    // Trimmed to nothing, the text names no app. As a part name it would otherwise match every
    // app.
    EXPECT_EQ(background.resolve(" "), std::nullopt);
}

TEST_F(BackgroundWindowsTest, BrowsersAreAlwaysRefusedAndBlockedAppsGiveTheGatesReason) {
    // The list of blocked ids is empty, so the refusal comes from the browser rule alone. Pid 60
    // isn't on the bus either, and the text shows that the browser reason is given first.
    const auto browser = background.refusal({60, std::string("org.mozilla.firefox"), "Firefox"}, {});
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->rfind("Websites aren't done in the background", 0), 0u);
    // The id is compared without regard to letter case.
    EXPECT_TRUE(background.refusal({61, std::string("org.keepassxc.KeePassXC"), "KeePassXC"},
                                   {"ORG.KEEPASSXC.KEEPASSXC"}));
    EXPECT_EQ(background.refusal(target, {}), std::nullopt);
    // A program that never joined the accessibility bus is shut out.
    const auto shut = background.refusal({77, std::string("org.example.App"), "App"}, {});
    ASSERT_TRUE(shut);
    EXPECT_NE(shut->find(" use App."), std::string::npos) << *shut;
}

TEST_F(BackgroundWindowsTest, ActionsAndValuesReportWhatTheElementRefuses) {
    auto field = FakeElement::make("AXTextField", "Title");
    // A new element offers no actions, so the press is refused before anything is performed.
    EXPECT_THROW(ComputerBackground::perform(*field, "AXPress"), DeviceDataError);
    field->actions_ = {"AXPress"};
    ComputerBackground::perform(*field, "AXPress");
    EXPECT_EQ(field->performed, (std::vector<std::string>{"AXPress"}));
    // Not answered is not refused: the press may yet be done.
    field->unanswering = true;
    try {
        ComputerBackground::perform(*field, "AXPress");
        ADD_FAILURE() << "a press its program did not answer is told";
    } catch (const DeviceDataError& e) {
        EXPECT_EQ(e.message.find("That element doesn't support"), std::string::npos) << e.message;
        EXPECT_NE(e.message.find(" isn't answering the accessibility bus just now."), std::string::npos);
    }
    field->unanswering = false;
    try {
        ComputerBackground::setValue(*field, "x");
    } catch (const DeviceDataError& e) {
        EXPECT_EQ(e.message, "That element's text can't be set directly. Focus it and use bg_type instead.");
    }
    field->settable_ = true;
    // A field can claim to be settable and still turn the value down, so the two failures are told
    // apart.
    field->acceptsValue = false;
    try {
        ComputerBackground::setValue(*field, "x");
    } catch (const DeviceDataError& e) {
        EXPECT_EQ(e.message, "The app didn't accept the text.");
    }
    field->acceptsValue = true;
    ComputerBackground::setValue(*field, "x");
    EXPECT_EQ(field->value_, "x");
    // Setting the text also moves the focus to the field, so that what is typed next lands there.
    EXPECT_TRUE(field->focused_);
    field->placeholder_ = "Card number";
    field->identifier_ = "card";
    // The visible name comes first, then the placeholder, then the identifier.
    EXPECT_EQ(ComputerBackground::fieldNames(*field),
              (std::vector<std::string>{"Title", "Card number", "card"}));
}

TEST_F(BackgroundWindowsTest,
       TypingGoesInChunksThatNeverSplitAPairAndStopsBetweenThemAndClicksGoToTheProcess) {
    std::string text = "a";
    for (int i = 0; i < 20; ++i)
        text += "\U0001F600";
    // Sizes are in UTF-16 units: one for "a" and two for each emoji, 41 in all. A cut after 16
    // units would fall inside the eighth pair, so the first chunk takes one more and has 17. Eight
    // pairs make 16, and the last four make 8.
    const auto chunks = ComputerBackground::chunks(text);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].size(), 17u);
    EXPECT_EQ(chunks[1].size(), 16u);
    EXPECT_EQ(chunks[2].size(), 8u);

    int asked = 0;
    // The stop question comes before each chunk. The first answer is no, so one chunk goes out and
    // is followed by its pause; the second is yes, so the rest is never sent.
    background.postType(text, 42, [&] { return ++asked > 1; });
    EXPECT_EQ(poster->sent, (std::vector<std::string>{"text 9"})) << "a, then eight pairs";
    EXPECT_EQ(slept, (std::vector<rt::Duration>{std::chrono::milliseconds(25)}));

    poster->sent.clear();
    slept.clear();
    background.postKey(*ComputerKeys::parse("cmd+a"), 42);
    ASSERT_EQ(poster->sent.size(), 2u);
    // 97 is the keysym of "a". The modifier travels with both events as a mask instead of being
    // pressed as a key of its own, so there are two events and not four.
    EXPECT_EQ(poster->sent[0], "42 down 97 4");
    EXPECT_EQ(poster->sent[1], "42 up 97 4");
    // One pause follows the press and one the release, each 8 ms.
    EXPECT_EQ(slept, (std::vector<rt::Duration>{std::chrono::milliseconds(8), std::chrono::milliseconds(8)}));

    // A click is the process's too, at the screen point; the tool paces it.
    poster->sent.clear();
    slept.clear();
    background.postClick(42, {1210, 96}, true, true);
    background.postClick(42, {1210, 96}, true, false);
    // Press and release are separate calls, so the caller has to send both or the button stays
    // down.
    EXPECT_EQ(poster->sent, (std::vector<std::string>{"42 right down 1210,96", "42 right up 1210,96"}));
    EXPECT_TRUE(slept.empty());
}

} // namespace
} // namespace tandro::device
