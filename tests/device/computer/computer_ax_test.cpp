/*
 * Checks how the accessibility tree of an app is read: as indented text, by name, by screen point,
 * and as the facts used to judge an action. Two fakes have to agree for this, the window list that
 * says which process is in front and the bus that holds the element tree, and they are joined by
 * the pid. Tests shape the tree through the fake elements and then ask ComputerAX. Readers tell
 * "nothing there" from "no answer": the first is an ordinary result, the second an empty optional,
 * a flag or an error text.
 */
#include "device/computer/computer_ax.hpp"

#include "core/kit_brand.hpp"
#include "device/computer/ax_tree_switch.hpp"
#include "device/computer/computer_structured.hpp"
#include "device/device_data_error.hpp"
#include "platform/accessibility/fake_accessible_desktop.hpp"
#include "platform/windows/fake_desktop_windows.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using platform::FakeElement;
using platform::ScreenRect;

// A desktop of one app with a window, as the readers see it: the window list, the accessibility bus and
// the running apps, with this program as process 1.
struct AXTest : ::testing::Test {
    std::shared_ptr<platform::FakeDesktopWindows> windows = std::make_shared<platform::FakeDesktopWindows>();
    std::shared_ptr<platform::FakeAccessibleDesktop> bus =
        std::make_shared<platform::FakeAccessibleDesktop>();
    std::shared_ptr<RunningApps> apps;
    std::vector<std::string> switched;
    std::shared_ptr<AXTreeSwitch> treeSwitch;
    std::shared_ptr<ComputerAX> ax;
    std::shared_ptr<FakeElement> app;
    std::shared_ptr<FakeElement> window;
    // Origin zero and scale 1 make picture and screen coordinates equal, so expected boxes can be
    // compared with the frames as they are.
    ComputerGeometry geometry = ComputerGeometry::make({0, 0}, 1456, 880, 1);

    void SetUp() override {
        apps = std::make_shared<RunningApps>(RunningApps::Parts{
            windows, [](std::int32_t, const std::optional<std::string>& c) { return c; },
            [](std::string_view) { return std::optional<platform::apps::InstalledApp>(); }});
        // The attribute reads as off, so enabling it leads to a write, and the write is noted as
        // pid followed by attribute name.
        treeSwitch = std::make_shared<AXTreeSwitch>(
            AXTreeSwitch::IO{[](std::int32_t, const std::string&) { return std::optional<bool>(false); },
                             [this](std::int32_t pid, const std::string& a, bool) {
                                 switched.push_back(std::to_string(pid) + a);
                             },
                             [](std::int32_t) { return true; }});
        ax = std::make_shared<ComputerAX>(ComputerAX::Parts{bus, apps, treeSwitch, 1, {}});
        // The pid 42 here must match the one given to addApp below. The id "mail" comes from this
        // list, not from the bus.
        windows->list = {{11, 42, {0, 0, 1456, 880}, 0, "Mail", "mail", "New Message"}};
        windows->active = 42;
        app = bus->addApp(42, "Mail");
        window = app->add(FakeElement::make("AXWindow", "New Message", ScreenRect{0, 0, 1456, 880}));
        window->active_ = true;
    }
};

// A line break inside a value is shown as a sign, so each element keeps to one line. The unnamed
// group gets no line, yet its child is indented a level deeper. "Hello" has the same name and
// value, so it is told once.
TEST_F(AXTest, TheTreeOfTheFrontWindowListsLabelledValuedAndFieldElements) {
    window->add(FakeElement::make("AXButton", "Send", ScreenRect{412, 88, 60, 28}));
    auto field = window->add(FakeElement::make("AXTextField", "To", ScreenRect{40, 120, 600, 24}));
    field->value_ = "ann\nbob";
    auto group = window->add(FakeElement::make("AXGroup", std::nullopt, ScreenRect{0, 200, 400, 400}));
    auto inner = group->add(FakeElement::make("AXCheckBox", std::nullopt, ScreenRect{10, 210, 20, 20}));
    inner->enabled_ = false;
    auto password =
        window->add(FakeElement::make("AXSecureTextField", "Password", ScreenRect{40, 160, 300, 24}));
    password->value_ = "hunter2";
    // Scrolled out of the picture: no line, but its child is still read.
    auto away = window->add(FakeElement::make("AXButton", "Away", ScreenRect{3000, 0, 50, 20}));
    away->add(FakeElement::make("AXLink", "Inside", ScreenRect{100, 700, 40, 10}));
    auto same = window->add(FakeElement::make("AXStaticText", "Hello", ScreenRect{0, 800, 80, 20}));
    same->value_ = "Hello";

    const auto text = ax->tree(100, geometry, {});
    EXPECT_EQ(text, "Mail \u00b7 window \u201cNew Message\u201d\n"
                    "Window \u201cNew Message\u201d @[0,0,1456,880]\n"
                    "  Button \u201cSend\u201d @[412,88,60,28]\n"
                    "  TextField \u201cTo\u201d = ann \u23ce bob @[40,120,600,24]\n"
                    "    CheckBox (disabled) @[10,210,20,20]\n"
                    "  SecureTextField \u201cPassword\u201d = (password field) @[40,160,300,24]\n"
                    "    Link \u201cInside\u201d @[100,700,40,10]\n"
                    "  StaticText \u201cHello\u201d @[0,800,80,20]");
    EXPECT_EQ(password->valueReads, 0) << "a password field's value is never read";
    // Reading the tree also switches the accessibility tree on for the app in front. "mail" is no
    // Chromium id, so only one attribute is written.
    EXPECT_EQ(switched, (std::vector<std::string>{"42AXManualAccessibility"}));
}

TEST_F(AXTest, TheLimitLineFollowsExactlyMaxNodesLinesAndDepthAndLengthAreCut) {
    for (int i = 0; i < 3; ++i)
        window->add(FakeElement::make("AXButton", "B" + std::to_string(i), ScreenRect{0, 0, 10, 10}));
    // The window and its three buttons make exactly 4 lines. Reaching the limit is enough for the
    // closing line, even when the walk had nothing more to show.
    auto text = ComputerAX::treeText("h", *window, 4, geometry);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "\u2026 (more elements not shown)")
        << "4 lines, nothing left";
    text = ComputerAX::treeText("h", *window, 5, geometry);
    EXPECT_EQ(text.find("more elements"), std::string::npos);

    // Fourteen levels are read, the fifteenth is not; indentation stops at eight levels.
    auto deepest = window;
    // The window is the first level, so D13 is on the fourteenth and D14 on the fifteenth. D13 is
    // indented by 16 spaces, eight levels of two.
    for (int depth = 1; depth <= 15; ++depth)
        deepest =
            deepest->add(FakeElement::make("AXButton", "D" + std::to_string(depth), ScreenRect{0, 0, 5, 5}));
    text = ComputerAX::treeText("h", *window, 100, geometry);
    EXPECT_NE(text.find("\n                Button \u201cD13\u201d"), std::string::npos);
    EXPECT_EQ(text.find("D14"), std::string::npos);

    auto longOne = window->add(FakeElement::make("AXStaticText", std::nullopt, ScreenRect{0, 0, 9, 9}));
    // 81 characters are cut to 79 and an ellipsis, so the shown value is 80 characters long.
    longOne->value_ = std::string(81, 'x');
    text = ComputerAX::treeText("h", *window, 100, geometry);
    EXPECT_NE(text.find("StaticText = " + std::string(79, 'x') + "\u2026 @"), std::string::npos);
}

TEST_F(AXTest, TheTreeRefusesNoFrontAppThisProgramAndBlockedApps) {
    const auto refused = [&] {
        try {
            ax->tree(10, geometry, {"MAIL"});
        } catch (const DeviceDataError& e) {
            return e.message;
        }
        return std::string("no refusal");
    };
    EXPECT_NE(refused(), "no refusal") << "an off-limits id in another letter case";
    // Process 1 is the pid given to ComputerAX as its own, so this refusal comes from the pid and
    // not from the list of blocked ids.
    windows->active = 1;
    windows->list.push_back({12, 1, {0, 0, 10, 10}, 0, "tandro", "tandro", "t"});
    EXPECT_EQ(refused(),
              KitBrand::current().name + "'s own window is in front; open the app you need first.");
    windows->active.reset();
    EXPECT_EQ(refused(), "No app is in front.");
    windows->active = 42;
    app->children_.clear();
    // An app without a window is told as ordinary text, while the cases above throw.
    EXPECT_EQ(ax->tree(10, geometry, {}), "Mail has no open window.");
}

TEST_F(AXTest, FindPrefersAnExactNameAnywhereOverAnEarlierPartialOne) {
    window->add(FakeElement::make("AXMenuItem", "Save As\u2026"));
    auto bar = app->add(FakeElement::make("AXMenuBar", std::nullopt));
    auto save = bar->add(FakeElement::make("AXMenuItem", "save"));
    EXPECT_EQ(ax->find(" Save  ", std::nullopt), save);
    bar->children_.clear();
    EXPECT_EQ((*ax->find("Save", std::nullopt))->name(), "Save As\u2026");
    // The optional must hold a null pointer for this to be equal: the search was answered and
    // found no button. An empty optional would mean it wasn't answered.
    EXPECT_EQ(ax->find("Save", std::string("AXButton")), nullptr);
}

TEST_F(AXTest, InfoClimbsFourAncestorsForButtonLabelsAndDialogText) {
    auto dialog = app->add(FakeElement::make("AXWindow", "Delete?", ScreenRect{100, 100, 300, 200}));
    dialog->subrole_ = "AXDialog";
    auto message =
        dialog->add(FakeElement::make("AXStaticText", std::nullopt, ScreenRect{110, 110, 200, 20}));
    message->value_ = "Delete the file?";
    auto button = dialog->add(FakeElement::make("AXButton", "Delete", ScreenRect{110, 150, 80, 30}));
    // The icon has no name of its own, so what a click on it does can only be learned from the
    // button around it.
    auto icon = button->add(FakeElement::make("AXImage", std::nullopt, ScreenRect{115, 155, 16, 16}));

    const auto facts = ax->info(*icon);
    EXPECT_EQ(facts.bundleId, "mail");
    EXPECT_EQ(facts.app, "Mail");
    EXPECT_EQ(facts.role, "AXImage");
    // Only the button gives a label here; the title of the dialog is told apart, as windowTitle.
    EXPECT_EQ(facts.ancestors, (std::vector<std::string>{"Delete"}));
    EXPECT_EQ(facts.windowTitle, "Delete?");
    // The context joins the texts inside the dialog in tree order, the value of the message first
    // and then the name of the button.
    EXPECT_EQ(facts.context, "Delete the file? \u00b7 Delete");
    EXPECT_FALSE(facts.ownApp);
    EXPECT_EQ(facts.secure, std::nullopt);

    auto secure = window->add(FakeElement::make("AXTextField", "PIN"));
    // The role alone says plain text field; the subrole is what marks it as secure.
    secure->subrole_ = "AXSecureTextField";
    EXPECT_EQ(ax->info(*secure).secure, true);
}

TEST_F(AXTest, TargetIsTheDeepestElementUnderThePointOfTheWindowThere) {
    auto button = window->add(FakeElement::make("AXButton", "Send", ScreenRect{412, 88, 60, 28}));
    // The button covers x from 412 to 472 and y from 88 to 116, so the point lies in both button
    // and window, and the deeper one wins.
    auto target = ax->target({420, 90});
    ASSERT_TRUE(target);
    EXPECT_EQ(target->title, "Send");
    EXPECT_EQ(target->app, "Mail");
    // No window in the list covers this point, so there is not even an app to name.
    target = ax->target({2000, 2000});
    EXPECT_EQ(target, std::nullopt);
    // A window with no tree on the bus still names its app.
    app->children_.clear();
    // App and id come from the window list, so they survive an empty tree, while role stays empty.
    target = ax->target({420, 90});
    ASSERT_TRUE(target);
    EXPECT_EQ(target->bundleId, "mail");
    EXPECT_EQ(target->role, std::nullopt);
}

// A program that does not answer, whole or in part, is told as not answering by every reader that decides
// by what it finds, not as having nothing there; one that answers is not.
TEST_F(AXTest, WhatCouldNotBeReadIsToldAsNotAnsweringNotAsNothingThere) {
    // The group covers the point 420,90 and holds the button, so a silent group hides "Send" from
    // the reader.
    auto group = window->add(FakeElement::make("AXGroup", std::nullopt, ScreenRect{400, 80, 100, 50}));
    auto send = group->add(FakeElement::make("AXButton", "Send", ScreenRect{412, 88, 60, 28}));
    const std::string silent = "Mail isn't answering the accessibility bus just now.";
    // Some readers return the sentence and others throw it. Taking both as text lets one check
    // serve for either.
    const auto said = [](const std::function<std::string()>& read) {
        try {
            return read();
        } catch (const DeviceDataError& e) {
            return e.message;
        }
    };
    // The first two parts are left null because frontWindow() is the one call made here and it
    // gets by without them.
    ComputerStructured structured({nullptr, nullptr, ax, apps, 1});
    const struct {
        const char* stopped;
        std::function<void(bool)> stop;
    } rows[] = {
        {"nothing", [](bool) {}},
        {"the bus", [&](bool on) { bus->unanswering = on; }},
        {"the window", [&](bool on) { window->unanswering = on; }},
        {"an element inside it", [&](bool on) { group->unanswering = on; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stopped);
        const bool answers = std::string_view(row.stopped) == "nothing";
        row.stop(true);
        const auto focused = ax->focusedElement(42);
        const auto target = ax->target({420, 90});
        // No element has this name, so the search has to cover the whole tree, and any part that
        // stays silent leaves the answer open.
        const auto found = ax->find("Nothing so named", std::nullopt);
        const auto tree = said([&] { return ax->tree(100, geometry, {}); });
        const auto front = said([&] { return structured.frontWindow({}); });
        // The answer is switched back on before the first check, so a failing row can't leave the
        // next one with a silent part.
        row.stop(false);

        EXPECT_EQ(focused.has_value(), answers) << "the focus";
        if (focused) {
            // An engaged optional holding null means the app answered that nothing has the focus.
            EXPECT_EQ(*focused, nullptr);
        }
        // The window list alone tells whose window is there, so a silent bus costs the title but
        // not the app.
        ASSERT_TRUE(target) << "the app there is named either way";
        EXPECT_EQ(target->bundleId, "mail");
        EXPECT_EQ(target->unanswered, !answers) << "what is under the point";
        EXPECT_EQ(target->title, answers ? std::optional<std::string>("Send") : std::nullopt);
        EXPECT_EQ(found.has_value(), answers) << "a control by name";
        EXPECT_EQ(tree.find(silent) != std::string::npos, !answers) << tree;
        EXPECT_EQ(front.find(silent) != std::string::npos, !answers) << front;
    }
    // The facts the gate judges by: an ancestor whose role cannot be read may be a button named "Delete".
    EXPECT_FALSE(ax->info(*send).unanswered);
    group->unanswering = true;
    EXPECT_TRUE(ax->info(*send).unanswered);
    // Even with an unreadable ancestor the app is known, so a rule about the app can still be
    // applied.
    EXPECT_EQ(ax->info(*send).bundleId, "mail");
}

} // namespace
} // namespace tandro::device
