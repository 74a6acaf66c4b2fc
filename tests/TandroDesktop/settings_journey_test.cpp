// The settings as a new person on a GNOME desktop meets them, whose "Switch input source" has the Ask key's
// default (read from a schema of the test's own): the first-run key prompt is titled by the clash, its Use
// gives the Ask key the suggestion in Settings › Keyboard too; the sign-out question lists this computer,
// then all devices, then Cancel; and signing out from the account menu while Settings shows Devices leaves
// them on General, drawn.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

struct SettingsJourney : ProgramOnTheTestDesktop {
    void SetUp() override {
        ProgramOnTheTestDesktop::SetUp();
        if (IsSkipped())
            return;
        if (!clashWithTheDesktopsInputSourceKey(home))
            GTEST_SKIP() << "glib-compile-schemas is not available";
    }

    // A page tab of the settings, once it shows.
    const AccessibleNode* tab(const std::string& name) {
        return waitNode([&](const AccessibleNode& n) { return n.role == "page tab" && n.name == name; });
    }
    // The program's window whose title ends so, once there.
    std::optional<ShownWindow> waitTitleEnding(const std::string& end) const {
        std::optional<ShownWindow> found;
        waitFor(
            [&] {
                for (const auto& w : desktop().windows(program->pid))
                    if (!w.popup && w.title.ends_with(end))
                        found = w;
                return found.has_value();
            },
            30s);
        return found;
    }
};

// Where a picture of the journey is kept.
std::string artifact(const std::string& name) {
    const auto path = std::filesystem::path(TANDRO_BINARY_DIR) / "test-artifacts" / "settings-journey" / name;
    std::filesystem::create_directories(path.parent_path());
    return path.string() + ".png";
}

// A chord's text ("Alt+Super+Space") as the keycap's accessible name says it.
std::string spoken(std::string keys) {
    std::replace(keys.begin(), keys.end(), '+', ' ');
    return "Shortcut: " + keys;
}

TEST_F(SettingsJourney, TheKeyPromptTheSignOutQuestionAndSigningOutWithDevicesChosen) {
    start({"-TandroLaunch", "demo"});
    const std::string clash = " is the desktop\u2019s \u201cSwitch input source\u201d \u2014 tandro";
    const auto prompt = waitTitleEnding(clash);
    ASSERT_TRUE(prompt) << "the key prompt's window names the desktop's shortcut";
    const AccessibleNode* use = waitNode([](const AccessibleNode& n) {
        return n.role == "push button" && n.name.starts_with("Use ") && n.name.size() > 4;
    });
    ASSERT_NE(use, nullptr) << "the prompt offers a free key";
    const std::string key = use->name.substr(4);
    ASSERT_TRUE(desktop().activate(*prompt));
    click(*use);
    ASSERT_TRUE(waitFor([&] { return !titled(prompt->title); }, 20s)) << "Use closes the prompt";

    std::optional<ShownWindow> main;
    for (const auto& w : desktop().windows(program->pid))
        if (isMainWindow(w))
            main = w;
    ASSERT_TRUE(main && desktop().activate(*main));
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
    const auto settings = waitTitled("Settings \u2014 tandro");
    ASSERT_TRUE(settings) << "Ctrl+, opens the settings";
    ASSERT_TRUE(desktop().waitReady(*settings, 30s));

    // The sign-out question, on GNOME too: this computer, then all devices, then Cancel.
    const AccessibleNode* signOut = waitNode([](const AccessibleNode& n) {
        return (n.role == "push button" || n.role == "list item") && n.name == "Sign out\u2026";
    });
    ASSERT_NE(signOut, nullptr) << "General shows Sign out…";
    click(*signOut);
    const auto question = waitTitled("Sign out of tandro? \u2014 tandro");
    ASSERT_TRUE(question) << "Sign out… asks";
    std::vector<std::pair<int, std::string>> answers;
    ASSERT_TRUE(waitFor(
        [&] {
            answers.clear();
            tree = desktop().accessibleTree(program->pid);
            std::vector<const AccessibleNode*> buttons;
            if (tree)
                tree->collect(
                    [](const AccessibleNode& n) {
                        return n.showing && n.role == "push button" &&
                               (n.name.starts_with("Sign out on") || n.name == "Cancel");
                    },
                    buttons);
            for (const auto* b : buttons)
                answers.emplace_back(b->x, b->name);
            return answers.size() == 3;
        },
        30s))
        << "the question shows its three answers";
    std::sort(answers.begin(), answers.end());
    std::vector<std::string> order;
    for (const auto& a : answers)
        order.push_back(a.second);
    EXPECT_EQ(order,
              (std::vector<std::string>{"Sign out on this computer", "Sign out on all devices", "Cancel"}));
    ASSERT_TRUE(desktop().waitReady(*question, 20s));
    desktop().chord({}, XKB_KEY_Escape);
    ASSERT_TRUE(waitFor([&] { return !titled(question->title); }, 10s)) << "Escape answers Cancel";

    // The Keyboard pane shows the key the prompt gave.
    ASSERT_TRUE(desktop().activate(*settings));
    const AccessibleNode* keyboard = tab("Keyboard");
    ASSERT_NE(keyboard, nullptr);
    click(*keyboard);
    EXPECT_TRUE(waitNode([&](const AccessibleNode& n) { return n.name == spoken(key); }))
        << "the Ask key row shows " << key;

    // Devices, then signing out from the main window's account menu.
    const AccessibleNode* devices = tab("Devices");
    ASSERT_NE(devices, nullptr) << "signed in, Settings has Devices";
    click(*devices);
    ASSERT_TRUE(waitNode([](const AccessibleNode& n) {
        return n.role == "page tab" && n.name == "Devices" && n.selected;
    })) << "Devices is chosen";
    ASSERT_TRUE(desktop().activate(*main));
    const AccessibleNode* account =
        waitNode([](const AccessibleNode& n) { return n.name.starts_with("Your account:"); });
    ASSERT_NE(account, nullptr) << "the main window has its account menu";
    click(*account);
    std::optional<ShownWindow> menu;
    ASSERT_TRUE(waitFor(
        [&] {
            menu.reset();
            for (const auto& w : desktop().windows(program->pid))
                if (w.popup)
                    menu = w;
            const auto picture = menu ? desktop().picture(*menu) : std::nullopt;
            return picture && picture->colours() > 2;
        },
        10s))
        << "the account menu opens";
    // Its items are not on the accessibility bus: the first of its two, "Sign out on this computer".
    desktop().click(menu->x + menu->width / 2, menu->y + menu->height / 4);

    ASSERT_TRUE(waitNode([](const AccessibleNode& n) { return n.name == "Continue with email"; }, 60s))
        << "signed out, the main window offers the sign-in";
    EXPECT_TRUE(waitFor(
        [&] {
            tree = desktop().accessibleTree(program->pid);
            if (!tree)
                return false;
            const auto* general = tree->find(
                [](const AccessibleNode& n) { return n.role == "page tab" && n.name == "General"; });
            const auto* gone = tree->find(
                [](const AccessibleNode& n) { return n.role == "page tab" && n.name == "Devices"; });
            const auto* form =
                tree->find([](const AccessibleNode& n) { return n.showing && n.name == "Sign in\u2026"; });
            return general && general->selected && !gone && form;
        },
        30s))
        << "the settings show General, chosen and drawn, without Devices";
}

// The key prompt closed from the window manager while another program has the keyboard leaves that program
// its keyboard; when the person comes back to the program's main window, the first-run window, which comes
// over the others once, comes up in front of it with the keyboard.
TEST_F(SettingsJourney, TheFirstRunWindowComesUpWhenThePersonComesBack) {
    start({"-TandroLaunch", "demo"});
    const std::string clash = " is the desktop\u2019s \u201cSwitch input source\u201d \u2014 tandro";
    const auto prompt = waitTitleEnding(clash);
    ASSERT_TRUE(prompt) << "the key prompt shows";
    const auto firstRun = waitTitled(firstRunTitle);
    ASSERT_TRUE(firstRun) << "the first-run window shows";
    std::optional<ShownWindow> main;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (isMainWindow(w))
                    main = w;
            return main.has_value();
        },
        30s));
    // The program has had the keyboard (its start's ask is answered) before the other program takes it.
    const auto focused = [&] {
        tree = desktop().accessibleTree(program->pid);
        return tree && tree->find([](const AccessibleNode& n) { return n.focused; });
    };
    ASSERT_TRUE(waitFor(focused, 30s)) << "the program has the keyboard";
    const auto notes = framedOtherProgram("Notes");
    ASSERT_TRUE(notes && desktop().activate(*notes->window())) << "another program has the keyboard";
    const auto& other = notes->window();
    ASSERT_TRUE(waitFor([&] { return !focused(); }, 30s)) << "the program knows it has lost the keyboard";
    desktop().closeWindow(*prompt);
    ASSERT_TRUE(waitFor([&] { return !titled(prompt->title); }, 20s)) << "the prompt closes";
    EXPECT_FALSE(waitFor([&] { return !desktop().hasKeyboard(*other); }, 2s))
        << "the program took the other program's keyboard";
    // The person comes back to the program: a click on the main window's title bar.
    const auto frame = desktop().frameExtents(*main);
    ASSERT_EQ(frame.size(), 4u);
    desktop().click(main->x + main->width / 2, main->y - static_cast<int>(frame[2]) / 2);
    EXPECT_TRUE(waitFor(
        [&] {
            if (!desktop().hasKeyboard(*firstRun))
                return false;
            const auto order = desktop().stacking();
            const auto at = std::find(order.begin(), order.end(), firstRun->id);
            return at != order.end() && std::find(at, order.end(), main->id) == order.end();
        },
        20s))
        << "the first-run window is in front of the main window with the keyboard";
}

// Settings › General with the service out of reach (as the demo meets it): looked at every 100 ms from the
// window's first frame for 3 s, its rows stay where they were first drawn as the reads fail and their
// problem comes, which then shows; and so again after another tab, while the problem stands.
struct SettingsOutOfReach : ProgramOnTheTestDesktop {
    // Where each of General's rows is in the window, as a screen reader finds it.
    using Places = std::map<std::string, std::pair<int, int>>;
    static Places placesIn(const AccessibleNode& window) {
        Places out;
        std::vector<const AccessibleNode*> rows;
        window.collect(
            [](const AccessibleNode& n) {
                return n.showing && n.width > 0 && !n.name.empty() &&
                       (n.role == "list item" || n.role == "push button" || n.role == "check box" ||
                        n.role == "toggle button");
            },
            rows);
        for (const auto* r : rows)
            out.emplace(r->name, std::make_pair(r->x - window.x, r->y - window.y));
        return out;
    }
    static bool noted(const AccessibleNode& window) {
        return window.find([](const AccessibleNode& n) {
            return n.showing && n.name.find("You\u2019re offline") != std::string::npos;
        }) != nullptr;
    }
    // Looks at General every 100 ms for 3 s, and on until it has had six looks (a loaded machine reads the
    // tree slowly; a minute at most): each row found stays where it was first seen, and the note shows at
    // the end.
    void watchGeneral(const std::string& when, const ShownWindow& window) {
        SCOPED_TRACE(when);
        constexpr int enough = 6;
        Places first;
        bool sawNote = false;
        int looks = 0;
        const auto start = std::chrono::steady_clock::now();
        const auto watching = [&] {
            const auto now = std::chrono::steady_clock::now();
            return now < start + 60s && (now < start + 3s || looks < enough);
        };
        for (int n = 0; watching(); ++n) {
            const auto next = std::chrono::steady_clock::now() + 100ms;
            const auto read = desktop().accessibleWindow(program->pid, "Settings");
            if (const AccessibleNode* w = read && read->showing ? &*read : nullptr) {
                ++looks;
                for (const auto& [name, at] : placesIn(*w)) {
                    const auto [kept, fresh] = first.emplace(name, at);
                    EXPECT_EQ(kept->second, at) << "\"" << name << "\" moved at look " << n;
                }
                sawNote = noted(*w);
            }
            if (const auto picture = desktop().picture(window); picture && n % 5 == 0)
                picture->savePng(artifact("settings-out-of-reach/" + when + "-" + std::to_string(n)));
            std::this_thread::sleep_until(next);
        }
        EXPECT_GE(looks, enough) << "the settings were read";
        EXPECT_TRUE(first.contains("Sign out\u2026")) << "General shows its rows";
        EXPECT_TRUE(sawNote || waitNode([](const AccessibleNode& n) {
                        return n.showing && n.name.find("You\u2019re offline") != std::string::npos;
                    }))
            << "the problem shows";
    }
};

TEST_F(SettingsOutOfReach, GeneralsRowsStayWhereTheyAreAsItsProblemComesHoweverItIsReached) {
    start({"-TandroLaunch", "demo"});
    const auto main = frontMain();
    ASSERT_TRUE(main);
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
    const auto settings = waitTitled("Settings \u2014 tandro");
    ASSERT_TRUE(settings) << "Ctrl+, opens the settings";
    watchGeneral("opened", *settings);

    const AccessibleNode* keyboard =
        waitNode([](const AccessibleNode& n) { return n.role == "page tab" && n.name == "Keyboard"; });
    ASSERT_NE(keyboard, nullptr);
    click(*keyboard);
    ASSERT_TRUE(waitNode([](const AccessibleNode& n) {
        return n.role == "page tab" && n.name == "Keyboard" && n.selected;
    })) << "Keyboard is chosen";
    const AccessibleNode* general =
        waitNode([](const AccessibleNode& n) { return n.role == "page tab" && n.name == "General"; });
    ASSERT_NE(general, nullptr);
    click(*general);
    watchGeneral("back", *settings);
}

} // namespace
