// A product's photos on the real program: a file name that is not there, typed in the file dialog, brings
// the dialog's "File not found" box, and Quit from that box ends the program cleanly, with the C library
// checking the heap and filling what is freed, so that what is used after it went shows as a crash.
#include "tests/TandroDesktop/desktop_fixture.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::chrono_literals;
using tandro::test::AccessibleNode;
using tandro::test::desktop;
using tandro::test::Program;
using tandro::test::ShownWindow;
using tandro::test::waitFor;

struct PhotosJourney : tandro::test::OnTheTestDesktop {
    // The first shown node of the program's tree that `match` takes, once there is one (20 s at most).
    static std::optional<AccessibleNode> shown(const Program& program,
                                               const std::function<bool(const AccessibleNode&)>& match) {
        std::optional<AccessibleNode> found;
        waitFor(
            [&] {
                const auto tree = desktop().accessibleTree(program.pid);
                const AccessibleNode* n =
                    tree ? tree->find([&](const AccessibleNode& x) { return x.showing && match(x); })
                         : nullptr;
                if (n)
                    found = *n;
                return found.has_value();
            },
            20s);
        return found;
    }
    static void click(const AccessibleNode& n) { desktop().click(n.x + n.width / 2, n.y + n.height / 2); }
};

TEST_F(PhotosJourney, QuitFromTheFileDialogsFileNotFoundBoxEndsCleanly) {
    home.env["MALLOC_CHECK_"] = "3";
    home.env["MALLOC_PERTURB_"] = "68";
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "products"});
    const auto add = shown(program, [](const AccessibleNode& n) { return n.name == "Add a photo"; });
    ASSERT_TRUE(add) << "the product shows its photos";
    // The window that asks to work on this computer comes up over the photos: it is closed first.
    ShownWindow main;
    ASSERT_TRUE(waitFor([&] {
        bool asking = false;
        for (const auto& w : desktop().windows(program.pid)) {
            if (isMainWindow(w))
                main = w;
            else if (w.title.starts_with("Let tandro work on this computer")) {
                asking = true;
                desktop().closeWindow(w);
            }
        }
        return main.id != 0 && !asking;
    })) << "the main window is the one left";
    ASSERT_TRUE(desktop().activate(main)) << "the main window comes to the front";
    // The menu's two items, "From Pictures…" and "From a file…", share its height.
    ShownWindow menu;
    ASSERT_TRUE(waitFor(
        [&] {
            click(*add);
            return waitFor(
                [&] {
                    for (const auto& w : desktop().windows(program.pid))
                        if (w.popup)
                            menu = w;
                    return menu.id != 0;
                },
                5s);
        },
        20s))
        << "Add opens its menu";
    desktop().click(menu.x + menu.width / 2, menu.y + menu.height * 3 / 4);
    ShownWindow chooser;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& w : desktop().windows(program.pid))
                if (w.transientFor != 0 && !w.popup)
                    chooser = w;
            return chooser.id != 0;
        },
        20s))
        << "the file dialog opens over the window";
    ASSERT_TRUE(desktop().focus(chooser));
    ASSERT_TRUE(desktop().waitFocusedField(program.pid))
        << "the file name field has the keyboard as the dialog opens";
    desktop().type("no such photo");
    desktop().chord({}, XKB_KEY_Return);
    ASSERT_TRUE(shown(program, [](const AccessibleNode& n) {
        return n.name.find("File not found") != std::string::npos;
    })) << "the dialog says the file is not there";

    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_q);
    const auto code = program.exited(30s);
    ASSERT_TRUE(code) << "Ctrl+Q in the box ends the program";
    EXPECT_EQ(*code, 0) << "the program ends cleanly";
}

} // namespace
