// The Ask panel on a real desktop, 1,400 and 720 px wide, as the demo meets it with the service out of
// reach: a question typed and sent, its answer comes late as the offline note; read as often as the tree
// reads (at least every 50 ms where it reads that fast) from the key to 3 s after the note shows, nothing
// in the panel moves later than half a second after the key. Pictures:
// test-artifacts/desktop/ask-place/<width>-<look>.png.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

std::string picturePath(const std::string& name) {
    return std::string(TANDRO_BINARY_DIR) + "/test-artifacts/desktop/ask-place/" + name + ".png";
}

bool offline(const AccessibleNode& n) {
    return n.showing && n.name.find("You\u2019re offline") != std::string::npos;
}

struct AskPlace : ProgramOnTheTestDesktop {
    // Where each named element of the panel is, from the panel's corner, by its role and name.
    using Places = std::map<std::string, std::pair<int, int>>;

    static Places placesIn(const AccessibleNode& panel) {
        Places out;
        std::vector<const AccessibleNode*> shown;
        panel.collect(
            [&](const AccessibleNode& n) {
                return n.showing && n.width > 0 && n.height > 0 && !n.name.empty() && n.y >= panel.y &&
                       n.y + n.height <= panel.y + panel.height;
            },
            shown);
        for (const auto* n : shown)
            out.emplace(n->role + " \"" + n->name + "\"", std::make_pair(n->x - panel.x, n->y - panel.y));
        return out;
    }

    // The panel `width` px wide, its composer holding the keyboard.
    std::optional<ShownWindow> panelAt(int width) {
        start({"-TandroLaunch", "demo", "-TandroOpen", "chat"});
        auto panel = waitTitled("Ask tandro");
        if (!panel)
            return std::nullopt;
        // The first-run window comes over the others once.
        waitFor([&] { return titled(firstRunTitle).has_value(); }, 10s);
        if (!waitNode([](const AccessibleNode& n) {
                return n.role == "push button" && n.name == "Talk to tandro";
            }))
            return std::nullopt;
        desktop().resize(*panel, width, 620);
        if (!waitFor([&] { return (panel = titled("Ask tandro")) && panel->width == width; }, 15s))
            return std::nullopt;
        if (!desktop().focus(*panel) || !desktop().waitFocusedField(program->pid))
            return std::nullopt;
        return panel;
    }

    // Sends a question and reads the panel from the key until 3 s after the offline note shows: what shows
    // half a second after the key (or once the question shows, should the key's answer come later) stays
    // where it was first read then. How many looks there were, and whether the note showed.
    std::pair<int, bool> sendAndWatch(const std::string& name, const ShownWindow& window) {
        SCOPED_TRACE(name);
        const std::string question = "What sold best today";
        desktop().type(question);
        if (!waitNode([&](const AccessibleNode& n) { return n.text == question; }, 10s)) {
            ADD_FAILURE() << "the keys reach the composer";
            return {0, false};
        }
        desktop().chord({}, XKB_KEY_Return);
        const auto sent = std::chrono::steady_clock::now();
        Places first;
        int looks = 0;
        std::optional<std::chrono::steady_clock::time_point> notedAt;
        const auto limit = sent + 60s;
        for (int n = 0; std::chrono::steady_clock::now() < limit; ++n) {
            const auto next = std::chrono::steady_clock::now() + 50ms;
            const auto read = desktop().accessibleWindow(program->pid, "Ask tandro");
            const auto now = std::chrono::steady_clock::now();
            if (read && read->showing) {
                const bool asked = read->find([&](const AccessibleNode& x) {
                    return x.showing && x.name == "You asked: " + question;
                }) != nullptr;
                if (asked && now > sent + 500ms) {
                    ++looks;
                    for (const auto& [element, at] : placesIn(*read)) {
                        const auto [kept, fresh] = first.emplace(element, at);
                        EXPECT_EQ(kept->second, at) << element << " moved at look " << n;
                    }
                }
                if (!notedAt && read->find(offline))
                    notedAt = now;
            }
            if (n % 10 == 0)
                if (const auto picture = desktop().picture(window))
                    picture->savePng(picturePath(name + "-" + std::to_string(n)));
            if (notedAt && now > *notedAt + 3s)
                break;
            std::this_thread::sleep_until(next);
        }
        return {looks, notedAt.has_value()};
    }
};

TEST_F(AskPlace, TheOfflineAnswerMovesNothingInTheTranscript) {
    for (const int width : {1400, 720}) {
        SCOPED_TRACE(width);
        const auto panel = panelAt(width);
        ASSERT_TRUE(panel) << "the panel takes the width with the composer holding the keyboard";
        const auto [looks, noted] = sendAndWatch(std::to_string(width), *panel);
        EXPECT_GE(looks, 3) << "the panel was read";
        EXPECT_TRUE(noted) << "the offline answer shows";
    }
}

// A quick tap on the panel's background (a press and its release together) leaves the panel where it is and
// the pointer free: the window manager is asked to move it only once the pointer moves with the button down,
// and such a drag moves it.
TEST_F(AskPlace, ATapOnTheBackgroundLeavesThePanelAndADragMovesIt) {
    start({"-TandroLaunch", "demo", "-TandroOpen", "chat"});
    ASSERT_TRUE(waitTitled("Ask tandro")) << "the Ask panel shows";
    waitFor([&] { return titled(firstRunTitle).has_value(); }, 10s);
    ASSERT_TRUE(waitNode([](const AccessibleNode& n) { return n.name == "Talk to tandro"; }));
    const auto panel = titled("Ask tandro");
    ASSERT_TRUE(panel);
    // Its corner, inside its edge: the background, which no view takes.
    const int x = panel->x + 4, y = panel->y + 4;
    const auto moved = [&] {
        const auto now = titled("Ask tandro");
        return now && (now->x != panel->x || now->y != panel->y);
    };
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        desktop().click(x, y);
        desktop().pointTo(x + 120, y + 90);
        // The window manager would move it with the pointer from here on.
        EXPECT_FALSE(waitFor([&] { return moved() || desktop().pointerHeld(); }, 2s))
            << "the panel is not held to the pointer after a tap";
        ASSERT_FALSE(moved());
    }
    desktop().pointTo(x, y);
    desktop().button(true);
    desktop().pointTo(x + 30, y + 20);
    const bool held = waitFor([&] { return desktop().pointerHeld(); }, 10s);
    // The panel follows the pointer until the button is let go.
    bool followed = false;
    for (int step = 1; step <= 4 && !followed; ++step) {
        desktop().pointTo(x + 30 * step, y + 20 * step);
        followed = waitFor(moved, 3s);
    }
    desktop().button(false);
    EXPECT_TRUE(held) << "a drag of the background asks the window manager to move the panel";
    EXPECT_TRUE(followed) << "the drag moves the panel";
    EXPECT_TRUE(waitFor([&] { return !desktop().pointerHeld(); }, 10s))
        << "the pointer is free after the drag";
}

} // namespace
