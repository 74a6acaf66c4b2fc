// The program's fields and layouts on a real desktop, driven by keys and read over AT-SPI and from the X
// server: Return sends an Ask question, keys typed right after a send keep their order, the studio's phone
// preview shows its page, a product's categories stay on one line and Home's two columns share the width.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tandro::test::AccessibleNode;
using tandro::test::desktop;
using tandro::test::Home;
using tandro::test::Program;
using tandro::test::ShownWindow;
using tandro::test::waitFor;
using tandro::test::WindowPicture;

std::string artifact(const std::string& name) {
    return std::string(TANDRO_BINARY_DIR) + "/test-artifacts/desktop/" + name + ".png";
}

void type(const std::string& text) {
    desktop().type(text);
}

struct FieldsJourney : tandro::test::OnTheTestDesktop {

    static std::optional<ShownWindow> windowWhere(const Program& program,
                                                  const std::function<bool(const ShownWindow&)>& pick) {
        std::optional<ShownWindow> found;
        waitFor(
            [&] {
                for (const auto& w : desktop().windows(program.pid))
                    if (pick(w))
                        found = w;
                return found.has_value();
            },
            30s);
        return found;
    }
    static std::optional<ShownWindow> windowTitled(const Program& program, const std::string& title) {
        return windowWhere(program, [&](const ShownWindow& w) { return w.title == title; });
    }
    static std::optional<ShownWindow> mainWindow(const Program& program) {
        return windowWhere(program, [](const ShownWindow& w) { return isMainWindow(w); });
    }

    // Pictures a window into the artifacts, once it is drawn.
    static std::optional<WindowPicture> picture(const ShownWindow& w, const std::string& name) {
        std::optional<WindowPicture> shot;
        waitFor([&] { return (shot = desktop().picture(w)) && shot->colours() > 16; }, 10s);
        if (shot)
            shot->savePng(artifact(name));
        return shot;
    }

    // The Ask panel in front with its composer holding the keyboard.
    std::optional<ShownWindow> askPanel(const Program& program) {
        auto tree = treeWith(program, [](const AccessibleNode& n) { return n.name == "Ask tandro"; });
        if (!tree)
            return std::nullopt;
        auto panel = windowTitled(program, "Ask tandro");
        if (!panel || !desktop().activate(*panel))
            return std::nullopt;
        // The composer takes the focus when the panel shows.
        if (!desktop().waitFocusedField(program.pid))
            return std::nullopt;
        return panel;
    }

    static bool asked(const AccessibleNode& tree, const std::string& question) {
        return tree.find([&](const AccessibleNode& n) { return n.role == "label" && n.name == question; });
    }
};

TEST_F(FieldsJourney, ReturnSendsAnAskQuestionAndTheTranscriptShowsIt) {
    for (const char* scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "chat", "-TandroAppearance", scheme});
        const auto panel = askPanel(program);
        ASSERT_TRUE(panel) << "the Ask panel comes to the front";
        type("What is on today");
        desktop().chord({}, XKB_KEY_Return);
        const auto tree = treeWith(
            program, [](const AccessibleNode& n) { return asked(n, "What is on today"); }, 15s);
        ASSERT_TRUE(tree && asked(*tree, "What is on today"))
            << "Return sends the question into the transcript";
        picture(*panel, std::string("ask-return-") + scheme);
    }
}

TEST_F(FieldsJourney, KeysTypedRightAfterASendKeepTheirOrder) {
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "chat"});
    const auto panel = askPanel(program);
    ASSERT_TRUE(panel);
    type("First question");
    // Send, and the next question typed at once, while the send's rebuild is still to come.
    desktop().chord({}, XKB_KEY_Return);
    type("Who is waiting on a reply");
    const auto holds = [](const AccessibleNode& n) { return !n.text.empty(); };
    std::string typed;
    waitFor(
        [&] {
            const auto tree = desktop().accessibleTree(program.pid);
            const AccessibleNode* field = tree ? tree->find(holds) : nullptr;
            typed = field ? field->text : "";
            return typed == "Who is waiting on a reply";
        },
        15s);
    EXPECT_EQ(typed, "Who is waiting on a reply") << "the composer holds the keys in the order typed";
    const auto tree = treeWith(
        program, [](const AccessibleNode& n) { return asked(n, "First question"); }, 15s);
    EXPECT_TRUE(tree && asked(*tree, "First question"));
    picture(*panel, "ask-typed-after-send");
}

TEST_F(FieldsJourney, TheStudiosPhonePreviewShowsThePage) {
    for (const char* scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        Program program(home,
                        {"-TandroLaunch", "demo", "-TandroOpen", "studio", "-TandroAppearance", scheme});
        auto tree = treeWith(program, [](const AccessibleNode& n) { return n.name == "Phone" && n.showing; });
        ASSERT_TRUE(tree) << "the studio shows its preview sizes";
        const auto main = mainWindow(program);
        ASSERT_TRUE(main && desktop().activate(*main));
        tree = desktop().accessibleTree(program.pid);
        ASSERT_TRUE(tree);
        const AccessibleNode* phone =
            tree->find([](const AccessibleNode& n) { return n.name == "Phone" && n.showing; });
        ASSERT_NE(phone, nullptr);
        desktop().click(phone->x + phone->width / 2, phone->y + phone->height / 2);
        // The page shows in a column of at most 390 points in the middle of the preview: more than the grey
        // of the empty pane.
        const int paneLeft = 380 + 12;
        std::optional<WindowPicture> shot;
        const bool drawn = waitFor(
            [&] {
                shot = desktop().picture(*main);
                if (!shot)
                    return false;
                const int centre = (paneLeft + shot->width) / 2;
                std::set<std::uint32_t> seen;
                for (int y = shot->height / 4; y < shot->height * 3 / 4; y += 2)
                    for (int x = centre - 150; x < centre + 150; x += 2)
                        if (x >= 0 && x < shot->width)
                            seen.insert(shot->at(x, y));
                return seen.size() > 24;
            },
            40s);
        if (shot)
            shot->savePng(artifact(std::string("studio-phone-") + scheme));
        EXPECT_TRUE(drawn) << "the phone-size preview shows the page";
    }
}

TEST_F(FieldsJourney, AProductsCategoriesStayOnOneLine) {
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "products"});
    auto tree =
        treeWith(program, [](const AccessibleNode& n) { return n.name == "Categories:" && n.showing; });
    ASSERT_TRUE(tree) << "the product shows its categories";
    const AccessibleNode* label = tree->find([](const AccessibleNode& n) { return n.name == "Categories:"; });
    ASSERT_NE(label, nullptr);
    const int line = label->y + label->height / 2;
    for (const char* name : {"Parts", "Winter"}) {
        const AccessibleNode* chip = tree->find(
            [&](const AccessibleNode& n) { return n.name == name && n.showing && n.role != "label"; });
        ASSERT_NE(chip, nullptr) << name;
        EXPECT_NEAR(chip->y + chip->height / 2, line, 4) << name << " sits on the label's line";
        EXPECT_GT(chip->x, label->x + label->width - 2) << name << " follows the label";
    }
    if (const auto main = mainWindow(program))
        picture(*main, "product-categories");
}

// Asks the window manager for another size of a window, as a person dragging its edge would.
void resize(const ShownWindow& w, int width, int height) {
    xcb_connection_t* c = xcb_connect(desktop().display().c_str(), nullptr);
    const std::uint32_t size[] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    xcb_configure_window(c, w.id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(c);
    xcb_disconnect(c);
}

TEST_F(FieldsJourney, HomesTwoColumnsEachTakeHalfTheWidth) {
    Program program(home, {"-TandroLaunch", "demo"});
    // The first block of each column: the brief card on the left, the day on the right.
    const auto brief = [](const AccessibleNode& n) { return n.name.starts_with("Your brief.") && n.showing; };
    const auto day = [](const AccessibleNode& n) { return n.name == "Your day, hour by hour" && n.showing; };
    ASSERT_TRUE(treeWith(program, brief)) << "Home shows the day";
    auto main = mainWindow(program);
    ASSERT_TRUE(main);
    // Asked again each second: a request the window manager gets while it is still placing the window is
    // lost.
    auto asked = std::chrono::steady_clock::now() - 1s;
    ASSERT_TRUE(waitFor(
        [&] {
            main = mainWindow(program);
            if (main && main->width == 1400)
                return true;
            if (main && std::chrono::steady_clock::now() - asked >= 1s) {
                resize(*main, 1400, 900);
                asked = std::chrono::steady_clock::now();
            }
            return false;
        },
        30s));
    std::optional<AccessibleNode> tree;
    const AccessibleNode* left = nullptr;
    const AccessibleNode* right = nullptr;
    // Once laid out again at the new width: the page column is at most 1040 wide, its two columns 18 apart.
    waitFor([&] {
        tree = desktop().accessibleTree(program.pid);
        left = tree ? tree->find(brief) : nullptr;
        right = tree ? tree->find(day) : nullptr;
        return left && right && right->x - left->x > 480;
    });
    ASSERT_TRUE(left && right);
    // Halves put the day column (1040 + 18) / 2 = 529 points right of the brief; thirds 353.
    EXPECT_NEAR(right->x - left->x, 529, 4)
        << "the day column starts at " << right->x << ", the brief at " << left->x;
    picture(*main, "home-1400");
}

} // namespace
