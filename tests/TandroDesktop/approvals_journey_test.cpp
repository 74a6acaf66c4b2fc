// Journeys on the real program, as a person takes them in the demo: the queue of what needs their OK (which
// answers the program's keys, Ctrl+Q among them), a booking made from a customer's page, a reminder the
// service refuses, and the approval of another computer's sign-in handed to the running program as a link.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/support/loopback_server.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tandro::test::AccessibleNode;
using tandro::test::desktop;
using tandro::test::Program;
using tandro::test::ShownWindow;
using tandro::test::waitFor;
using tandro::test::WindowPicture;

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

struct Journey : tandro::test::OnTheTestDesktop {
    std::unique_ptr<Program> program;
    std::optional<AccessibleNode> tree;

    void start(std::vector<std::string> args) { program = std::make_unique<Program>(home, std::move(args)); }

    // Reads the tree until `match` finds a shown node (at most `limit`); the node of that last reading.
    const AccessibleNode* await(const std::function<bool(const AccessibleNode&)>& match,
                                std::chrono::milliseconds limit = 30s) {
        const AccessibleNode* found = nullptr;
        waitFor(
            [&] {
                tree = desktop().accessibleTree(program->pid);
                found = tree ? tree->find([&](const AccessibleNode& n) { return n.showing && match(n); })
                             : nullptr;
                return found != nullptr;
            },
            limit);
        return found;
    }
    const AccessibleNode* awaitNamed(const std::string& role, const std::string& part,
                                     std::chrono::milliseconds limit = 30s) {
        return await([&](const AccessibleNode& n) { return n.role == role && contains(n.name, part); },
                     limit);
    }
    // Whether every reading of the tree over `span` (at least one) finds a shown node that `match` takes.
    bool stays(const std::function<bool(const AccessibleNode&)>& match, std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        do {
            tree = desktop().accessibleTree(program->pid);
            if (!tree || !tree->find([&](const AccessibleNode& n) { return n.showing && match(n); }))
                return false;
        } while (std::chrono::steady_clock::now() < end);
        return true;
    }
    // A shown node of the last reading that `match` takes.
    const AccessibleNode* seen(const std::function<bool(const AccessibleNode&)>& match) const {
        return tree ? tree->find([&](const AccessibleNode& n) { return n.showing && match(n); }) : nullptr;
    }
    // The same, in the sheet (Home, under it, shows the same proposal).
    const AccessibleNode* inSheet(const std::function<bool(const AccessibleNode&)>& match) const {
        const AccessibleNode* dialog = seen([](const AccessibleNode& n) { return n.role == "dialog"; });
        return dialog ? dialog->find([&](const AccessibleNode& n) { return n.showing && match(n); })
                      : nullptr;
    }

    // Quits from the tray's menu, as a person does with a sheet still open; the C library checks the heap
    // and fills what is freed, so that what is used after it went shows as a crash.
    void startWatchingTheHeap() {
        home.env["MALLOC_CHECK_"] = "3";
        home.env["MALLOC_PERTURB_"] = "68";
    }
    void quitFromTheTray() {
        ASSERT_TRUE(desktop().chooseTrayItem("Quit tandro")) << "the tray's menu has Quit";
        const auto code = program->exited(30s);
        ASSERT_TRUE(code) << "the program ends";
        EXPECT_EQ(*code, 0) << "the program ends cleanly";
    }

    static void click(const AccessibleNode& n) { desktop().click(n.x + n.width / 2, n.y + n.height / 2); }

    static void type(const std::string& text) { desktop().type(text); }

    // The shown window of the program that `pick` takes, once there is one.
    ShownWindow window(const std::function<bool(const ShownWindow&)>& pick) {
        ShownWindow found;
        waitFor(
            [&] {
                for (const auto& w : desktop().windows(program->pid))
                    if (pick(w))
                        found = w;
                return found.id != 0;
            },
            20s);
        return found;
    }
    ShownWindow mainWindow() {
        return window([](const ShownWindow& w) { return isMainWindow(w); });
    }
    ShownWindow sheet() {
        return window([](const ShownWindow& w) { return w.transientFor != 0; });
    }

    // The window's picture, saved among the test's artifacts once it is drawn.
    static std::optional<WindowPicture> picture(const ShownWindow& w, const std::string& name) {
        std::optional<WindowPicture> shot;
        EXPECT_TRUE(waitFor([&] { return (shot = desktop().picture(w)) && shot->colours() > 16; }, 10s))
            << name << " is drawn";
        if (shot)
            shot->savePng(std::string(TANDRO_BINARY_DIR) + "/test-artifacts/journeys/" + name + ".png");
        return shot;
    }
};

struct QueueJourney : Journey, ::testing::WithParamInterface<std::string> {};

// The queue opened at start: its header (count badge, refresh, close), the demo's card, whose Approve and
// Don't send the demo takes without deciding anything, Ctrl+R, and Escape closing it.
TEST_P(QueueJourney, TheQueueShowsItsCardAndTakesItsControls) {
    start({"-TandroLaunch", "demo", "-TandroAppearance", GetParam(), "-TandroOpen", "approvals"});
    const auto heading = [](const AccessibleNode& n) {
        return n.role == "heading" && n.name == "Needs your OK";
    };
    const auto badge = [](const AccessibleNode& n) { return n.name == "1 waiting"; };
    const auto refresh = [](const AccessibleNode& n) {
        return n.role == "push button" && n.name == "Refresh";
    };
    const auto close = [](const AccessibleNode& n) { return n.role == "push button" && n.name == "Close"; };
    const auto card = [](const AccessibleNode& n) {
        return n.role == "push button" && contains(n.name, "Approve");
    };
    // Once the sheet has its content, all of it shows in one reading.
    waitFor(
        [&] {
            return await(heading) && inSheet(badge) && inSheet(refresh) && inSheet(close) && inSheet(card);
        },
        30s);
    const ShownWindow queue = sheet();
    ASSERT_NE(queue.id, 0u);
    EXPECT_EQ(queue.title, "Needs your OK \u2014 tandro") << "the title bar says what the sheet is";
    EXPECT_TRUE(
        await([](const AccessibleNode& n) { return n.role == "dialog" && n.name == "Needs your OK"; }, 5s))
        << "a screen reader names the queue";
    EXPECT_GE(queue.width, 560);
    EXPECT_GE(queue.height, 520);
    EXPECT_TRUE(inSheet(heading));
    EXPECT_TRUE(inSheet(badge)) << "the count badge";
    EXPECT_TRUE(inSheet(refresh));
    EXPECT_TRUE(inSheet(close));
    ASSERT_TRUE(inSheet(card)) << "the demo's proposal shows in the queue";
    picture(queue, "approvals-" + GetParam());

    ASSERT_TRUE(desktop().activate(queue));
    for (const std::string control : {"Approve", "Don\u2019t send"}) {
        const auto button = [&](const AccessibleNode& n) {
            return n.role == "push button" && contains(n.name, control);
        };
        const AccessibleNode* found = inSheet(button);
        ASSERT_NE(found, nullptr) << control;
        click(*found);
        // The demo decides nothing: the card keeps waiting, with its count and its buttons.
        EXPECT_TRUE(stays([&](const AccessibleNode& n) { return badge(n); }, 1500ms)) << control;
        EXPECT_TRUE(inSheet(button)) << control;
    }
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_r);
    EXPECT_TRUE(stays(badge, 500ms));

    desktop().chord({}, XKB_KEY_Escape);
    EXPECT_TRUE(waitFor(
        [&] {
            const auto shown = desktop().windows(program->pid);
            return std::none_of(shown.begin(), shown.end(),
                                [](const auto& w) { return w.transientFor != 0; });
        },
        10s))
        << "Escape closes the queue";
}

INSTANTIATE_TEST_SUITE_P(Looks, QueueJourney, ::testing::Values("light", "dark"));

// Quit in the tray's menu while the queue's sheet is open ends the program cleanly.
TEST_F(Journey, QuittingFromTheTrayWithTheQueueOpenEndsCleanly) {
    if (const std::string why = desktop().showTray(); !why.empty())
        GTEST_SKIP() << why;
    startWatchingTheHeap();
    start({"-TandroLaunch", "demo", "-TandroOpen", "approvals"});
    ASSERT_TRUE(
        await([](const AccessibleNode& n) { return n.role == "heading" && n.name == "Needs your OK"; }));
    ASSERT_NE(sheet().id, 0u) << "the queue's sheet is open";
    ASSERT_FALSE(desktop().trayItem().empty()) << "the program's icon is in the tray";
    quitFromTheTray();
}

// The program's keys work in a sheet as in its window: Ctrl+Q in the queue ends the program.
TEST_F(Journey, QuitInTheQueueEndsTheProgram) {
    start({"-TandroLaunch", "demo", "-TandroOpen", "approvals"});
    ASSERT_TRUE(await([](const AccessibleNode& n) {
        return n.role == "dialog" && n.name == "Needs your OK";
    })) << "the queue opens";
    const ShownWindow queue = sheet();
    ASSERT_NE(queue.id, 0u);
    ASSERT_TRUE(desktop().activate(queue));
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_q);
    const auto code = program->exited(15s);
    ASSERT_TRUE(code) << "Ctrl+Q in the sheet ends the program";
    EXPECT_EQ(*code, 0);
}

// Book on a customer's page opens the new-booking sheet with that customer filled in.
TEST_F(Journey, BookOpensTheNewBookingSheetForTheCustomer) {
    start({"-TandroLaunch", "demo", "-TandroOpen", "customers"});
    const AccessibleNode* book = awaitNamed("push button", "Book");
    ASSERT_NE(book, nullptr) << "the selected customer's page offers Book";
    const ShownWindow main = mainWindow();
    ASSERT_TRUE(desktop().activate(main));
    book = awaitNamed("push button", "Book");
    ASSERT_NE(book, nullptr);
    click(*book);
    const AccessibleNode* title = await([](const AccessibleNode& n) { return n.name.starts_with("Book "); });
    ASSERT_NE(title, nullptr) << "the sheet is titled for the customer";
    const std::string name = title->name.substr(5);
    const ShownWindow booking = sheet();
    ASSERT_NE(booking.id, 0u);
    EXPECT_TRUE(await([&](const AccessibleNode& n) { return n.name == name && n.role != "heading"; }))
        << "the customer's row names " << name;
    EXPECT_FALSE(awaitNamed("text", "Customer\u2019s name", 2s)) << "no name to type: the customer is given";
    picture(booking, "book-customer");
}

// The demo sends a new reminder to the service, which is not there: the failure shows and the composer keeps
// what was typed.
TEST_F(Journey, AFailedReminderKeepsItsText) {
    start({"-TandroLaunch", "demo"});
    const AccessibleNode* open = awaitNamed("push button", "Tell tandro a reminder");
    ASSERT_NE(open, nullptr);
    const ShownWindow main = mainWindow();
    ASSERT_TRUE(desktop().activate(main));
    open = awaitNamed("push button", "Tell tandro a reminder");
    ASSERT_NE(open, nullptr);
    click(*open);
    ASSERT_TRUE(awaitNamed("label", "What should tandro remind you of?", 10s));
    const std::string typed = "Order more tubes";
    type(typed);
    ASSERT_TRUE(await([&](const AccessibleNode& n) { return n.text == typed; }, 10s))
        << "the keys reach the field";
    ASSERT_TRUE(
        await([&](const AccessibleNode& n) { return n.name == "Remind me" && n.role == "push button"; }));
    desktop().chord({}, XKB_KEY_Return);
    const AccessibleNode* note =
        await([](const AccessibleNode& n) { return contains(n.name, "That didn\u2019t save"); }, 30s);
    EXPECT_NE(note, nullptr) << "the failure is said";
    // Still there, in view or scrolled below the note the page shows above it.
    EXPECT_TRUE(waitFor(
        [&] {
            tree = desktop().accessibleTree(program->pid);
            return tree && tree->find([](const AccessibleNode& n) {
                return n.name == "Remind me" && n.role == "push button";
            });
        },
        5s))
        << "the composer stays open";
    picture(main, "reminder-refused");
    EXPECT_TRUE(await([&](const AccessibleNode& n) { return n.text == typed; }, 5s))
        << "the composer keeps \"" << typed << "\"";
}

// The service (a loopback stand-in) says who is signing in with a sign-in approval link.
struct ApprovalServed : Journey {
    tandro::test::LoopbackServer server;
    const std::string code = std::string(65, 'a');

    void serveTheApproval() {
        server.setHandler([code = code](const tandro::test::RecordedRequest& r) {
            if (r.method == "GET" && contains(r.target, "auth/device-link/" + code))
                return tandro::test::Reply::json(200,
                                                 R"({"device":"Firefox on Linux","place":"Halifax, Canada",)"
                                                 R"("sameNetwork":true,"status":"waiting",)"
                                                 R"("expiresAt":"2099-01-01T00:00:00Z"})");
            return tandro::test::Reply::json(404, "{}");
        });
        const std::filesystem::path folder = home.dir.path() / "config" / "tandro";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "tandro.json")
            << R"({"TandroServer":"http://localhost:)" << server.port() << R"("})";
    }
    // Hands the link to the running program, which opens the approval's sheet.
    void handOverTheLink() {
        Program second(home, {"https://localhost/approve/mac/" + code});
        EXPECT_EQ(second.exited(20s), 0) << "the second start hands the link over and ends";
        ASSERT_TRUE(await([](const AccessibleNode& n) { return contains(n.name, "Sign in on a computer?"); }))
            << "the sheet shows who is signing in";
    }
};

struct ApprovalJourney : ApprovalServed, ::testing::WithParamInterface<std::string> {};

// A sign-in approval link handed to the running program opens its sheet at a size where the request, the
// note and both buttons can be read.
TEST_P(ApprovalJourney, TheComputerApprovalSheetIsReadable) {
    serveTheApproval();
    // Handed over while the floating Ask panel is up, the sheet comes over it.
    start({"-TandroLaunch", "demo", "-TandroAppearance", GetParam(), "-TandroOpen", "chat"});
    ASSERT_TRUE(awaitNamed("push button", "Tell tandro a reminder"));
    // The panel's window itself, shown with the keyboard: its controls can be read a moment before.
    const ShownWindow up = window([](const ShownWindow& w) { return w.title == "Ask tandro"; });
    ASSERT_NE(up.id, 0u) << "the Ask panel is up";
    ASSERT_TRUE(desktop().waitReady(up)) << "the Ask panel has the keyboard";
    handOverTheLink();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(await([](const AccessibleNode& n) { return contains(n.name, "Firefox on Linux"); }, 5s));
    EXPECT_TRUE(awaitNamed("push button", "Approve", 5s));
    EXPECT_TRUE(awaitNamed("push button", "Not me", 5s));
    // The panel is a window for another as well: the sheet is the other one, once the window manager has it
    // (its controls can be read a moment before).
    const ShownWindow approval =
        window([](const ShownWindow& w) { return w.transientFor != 0 && w.title != "Ask tandro"; });
    ASSERT_NE(approval.id, 0u);
    EXPECT_EQ(approval.title, "Sign in on a computer \u2014 tandro")
        << "the title bar says what the sheet is";
    std::optional<ShownWindow> panel;
    for (const auto& w : desktop().windows(program->pid))
        if (w.title == "Ask tandro")
            panel = w;
    ASSERT_TRUE(panel) << "the Ask panel is still up";
    // Where the two meet, nothing lies over the sheet.
    const int left = std::max(panel->x, approval.x),
              right = std::min(panel->x + panel->width, approval.x + approval.width);
    const int top = std::max(panel->y, approval.y),
              bottom = std::min(panel->y + panel->height, approval.y + approval.height);
    const auto covered = [&] {
        if (left >= right || top >= bottom)
            return false;
        for (const auto& r : desktop().above(approval))
            if (r.contains((left + right) / 2, (top + bottom) / 2))
                return true;
        return false;
    };
    EXPECT_TRUE(waitFor([&] { return !covered(); }, 10s)) << "the sheet opens over the Ask panel";
    EXPECT_GE(approval.width, 420);
    EXPECT_GE(approval.height, 360);
    picture(approval, "computer-approval-" + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Looks, ApprovalJourney, ::testing::Values("light", "dark"));

// Quit in the tray's menu while the approval's sheet is open ends the program cleanly.
TEST_F(ApprovalServed, QuittingFromTheTrayWithTheApprovalOpenEndsCleanly) {
    if (const std::string why = desktop().showTray(); !why.empty())
        GTEST_SKIP() << why;
    serveTheApproval();
    startWatchingTheHeap();
    start({"-TandroLaunch", "demo"});
    ASSERT_NE(mainWindow().id, 0u) << "the main window is up";
    handOverTheLink();
    if (HasFatalFailure())
        return;
    ASSERT_NE(sheet().id, 0u) << "the approval's sheet is open";
    ASSERT_FALSE(desktop().trayItem().empty()) << "the program's icon is in the tray";
    quitFromTheTray();
}

} // namespace
