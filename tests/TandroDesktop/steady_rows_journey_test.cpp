// The program on a real desktop, looked at as often as its tree can be read while something comes late: each
// named row stays where it was first drawn as a failed reminder's note comes on Home and as Bookings first
// opens (its header and its grid come in one frame); and where the keyboard is as a product opens by a click
// or a screen reader's Press, and as the way back to the list is taken. Pictures:
// test-artifacts/desktop/steady-rows/<case>-<look>.png.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <QColor>
#include <QImage>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

std::string picturePath(const std::string& name) {
    return std::string(TANDRO_BINARY_DIR) + "/test-artifacts/desktop/steady-rows/" + name + ".png";
}

// Wholly inside the window, where a pointer reaches every part of it.
bool inside(const AccessibleNode& n, const ShownWindow& w) {
    return n.width > 0 && n.x >= w.x && n.x + n.width <= w.x + w.width && n.y >= w.y &&
           n.y + n.height <= w.y + w.height;
}

struct SteadyRows : ProgramOnTheTestDesktop {
    // Where each named row, button and heading of the main window is, from the window's corner.
    using Places = std::map<std::string, std::pair<int, int>>;

    static Places placesIn(const AccessibleNode& tree, const ShownWindow& window,
                           const std::function<bool(const AccessibleNode&)>& counted) {
        Places out;
        std::vector<const AccessibleNode*> rows;
        tree.collect(
            [&](const AccessibleNode& n) {
                return n.showing && n.width > 0 && !n.name.empty() && inside(n, window) && counted(n);
            },
            rows);
        for (const auto* r : rows)
            out.emplace(r->role + " \"" + r->name + "\"", std::make_pair(r->x - window.x, r->y - window.y));
        return out;
    }

    static bool rowLike(const AccessibleNode& n) {
        return n.role == "list item" || n.role == "push button" || n.role == "heading" ||
               n.role == "check box" || n.role == "toggle button";
    }

    // Reads the tree again and again from now until `span` after `seen` first holds of it (each look at
    // least every 50 ms where the tree reads that fast): every row `counted` takes stays where it was first
    // read, and `whole` holds of every look. How many looks there were, and whether `seen` held.
    std::pair<int, bool> watch(const std::string& name, const ShownWindow& window,
                               const std::function<bool(const AccessibleNode&)>& counted,
                               const std::function<bool(const AccessibleNode&)>& seen,
                               const std::function<std::string(const AccessibleNode&)>& whole = {},
                               std::chrono::milliseconds span = 3s) {
        SCOPED_TRACE(name);
        Places first;
        int looks = 0;
        std::optional<std::chrono::steady_clock::time_point> seenAt;
        const auto limit = std::chrono::steady_clock::now() + 40s;
        for (int n = 0; std::chrono::steady_clock::now() < limit; ++n) {
            const auto next = std::chrono::steady_clock::now() + 50ms;
            const auto read = desktop().accessibleTree(program->pid);
            if (read) {
                ++looks;
                for (const auto& [row, at] : placesIn(*read, window, counted)) {
                    const auto [kept, fresh] = first.emplace(row, at);
                    EXPECT_EQ(kept->second, at) << row << " moved at look " << n;
                }
                if (whole)
                    if (const std::string why = whole(*read); !why.empty())
                        ADD_FAILURE() << "look " << n << ": " << why;
                if (!seenAt && seen(*read))
                    seenAt = std::chrono::steady_clock::now();
            }
            if (n % 10 == 0)
                if (const auto picture = desktop().picture(window))
                    picture->savePng(picturePath(name + "-" + std::to_string(n)));
            if (seenAt && std::chrono::steady_clock::now() > *seenAt + span)
                break;
            std::this_thread::sleep_until(next);
        }
        return {looks, seenAt.has_value()};
    }

    // What has the keyboard in the tree, said for a failure.
    static std::string focusSaid(const AccessibleNode& tree) {
        std::vector<const AccessibleNode*> focused;
        tree.collect([](const AccessibleNode& n) { return n.focused; }, focused);
        std::string out;
        for (const auto* n : focused)
            out += " " + n->role + " \"" + n->name + "\"";
        return out.empty() ? " nothing" : out;
    }
};

TEST_F(SteadyRows, HomesRowsStayAsAFailedRemindersNoteComes) {
    start({"-TandroLaunch", "demo"});
    const auto main = frontMain();
    ASSERT_TRUE(main);
    const AccessibleNode* open = waitNode([](const AccessibleNode& n) {
        return n.role == "push button" && n.name == "Tell tandro a reminder";
    });
    ASSERT_NE(open, nullptr);
    click(*open);
    ASSERT_TRUE(
        waitNode([](const AccessibleNode& n) { return n.name == "What should tandro remind you of?"; }, 10s));
    const std::string typed = "Order more tubes";
    desktop().type(typed);
    ASSERT_TRUE(waitNode([&](const AccessibleNode& n) { return n.text == typed; }, 10s))
        << "the keys reach the field";
    ASSERT_TRUE(
        waitNode([](const AccessibleNode& n) { return n.name == "Remind me" && n.role == "push button"; }));
    // The demo's service is out of reach: the reminder does not save.
    desktop().chord({}, XKB_KEY_Return);
    const auto noted = [](const AccessibleNode& t) {
        return t.find([](const AccessibleNode& n) {
            return n.showing && contains(n.name, "That didn\u2019t save");
        }) != nullptr;
    };
    const auto [looks, seen] = watch("home-remind-me", *main, rowLike, noted);
    EXPECT_GE(looks, 3) << "Home was read";
    EXPECT_TRUE(seen) << "the failure is said";
}

TEST_F(SteadyRows, BookingsFirstOpeningDrawsItsHeaderAndGridTogether) {
    start({"-TandroLaunch", "demo"});
    const auto main = frontMain();
    ASSERT_TRUE(main);
    const AccessibleNode* bookings = waitNode(
        [](const AccessibleNode& n) { return n.role == "list item" && startsWith(n.name, "Bookings"); });
    ASSERT_NE(bookings, nullptr) << "the sidebar shows Bookings";
    const int sidebarEnd = bookings->x + bookings->width;
    // The calendar's hours, and the section's heading and buttons, right of the sidebar.
    const auto hour = [](const AccessibleNode& n) {
        // "9 AM", its space perhaps a narrow one.
        return n.role == "label" && n.name.size() <= 8 && (contains(n.name, "AM") || contains(n.name, "PM"));
    };
    const auto header = [sidebarEnd](const AccessibleNode& n) {
        return n.x >= sidebarEnd &&
               ((n.role == "heading" && n.name == "Bookings") ||
                (n.role == "push button" && (n.name == "Today" || n.name == "New booking")));
    };
    const auto counted = [&](const AccessibleNode& n) { return n.x >= sidebarEnd && (header(n) || hour(n)); };
    const auto shown = [&](const AccessibleNode& t, const std::function<bool(const AccessibleNode&)>& match) {
        return t.find([&](const AccessibleNode& n) { return n.showing && n.width > 0 && match(n); }) !=
               nullptr;
    };
    click(*bookings);
    const auto [looks, seen] = watch(
        "bookings-first", *main, counted,
        [&](const AccessibleNode& t) { return shown(t, hour) && shown(t, header); },
        [&](const AccessibleNode& t) {
            return shown(t, hour) && !shown(t, header) ? std::string("the grid shows without its header")
                                                       : "";
        });
    EXPECT_GE(looks, 3) << "Bookings was read";
    EXPECT_TRUE(seen) << "Bookings shows its header and its hours";
}

// A product's row in the list: its name first.
const AccessibleNode* rowOf(const AccessibleNode& tree, const std::string& product) {
    return tree.find([&](const AccessibleNode& n) {
        return n.showing && n.width > 0 && startsWith(n.name, product) &&
               (n.role == "push button" || n.role == "radio button" || n.role == "list item");
    });
}

TEST_F(SteadyRows, AProductOpensWithTheKeyboardWhereNoKeyChangesItAndTheWayBackLandsOnItsRow) {
    start({"-TandroLaunch", "demo", "-TandroOpen", "products"});
    const auto nameIs = [](const std::string& product) {
        return [product](const AccessibleNode& t) {
            return t.find([&](const AccessibleNode& n) { return n.showing && n.text == product; }) != nullptr;
        };
    };
    ASSERT_TRUE(treeWhere(*program, nameIs("Winter tyre"))) << "the demo opens Products on the winter tyre";
    auto main = frontMain();
    ASSERT_TRUE(main);
    // Opened: the keyboard is on the window itself, a field or the product's own row, and the page shows its
    // top (its title and Save in the window).
    const auto opened = [&](const std::string& product, const std::string& how) {
        SCOPED_TRACE(product + " by " + how);
        const auto tree = treeWhere(*program, [&](const AccessibleNode& t) {
            const AccessibleNode* save = t.find([](const AccessibleNode& n) {
                return n.showing && n.role == "push button" && n.name == "Save";
            });
            return nameIs(product)(t) && save && inside(*save, *main);
        });
        ASSERT_TRUE(tree) << "the product opens with its Save in the window";
        std::vector<const AccessibleNode*> focused;
        tree->collect([](const AccessibleNode& n) { return n.showing && n.focused; }, focused);
        for (const auto* f : focused)
            EXPECT_TRUE(f->role == "text" || f->role == "entry" || f->role == "frame" ||
                        f->role == "window" || startsWith(f->name, product))
                << "the keyboard is on" << focusSaid(*tree);
        const AccessibleNode* title = tree->find(
            [&](const AccessibleNode& n) { return n.showing && n.role == "heading" && n.name == product; });
        EXPECT_TRUE(title && inside(*title, *main)) << "the page shows its title";
    };
    // Beside the list, by a click and by a screen reader's Press.
    auto tree = treeWhere(*program, [](const AccessibleNode& t) { return rowOf(t, "Tune-up package"); });
    ASSERT_TRUE(tree);
    click(*rowOf(*tree, "Tune-up package"));
    opened("Tune-up package", "a click");
    tree = treeWhere(*program, [](const AccessibleNode& t) { return rowOf(t, "Patch kit"); });
    ASSERT_TRUE(tree);
    const AccessibleNode patch = *rowOf(*tree, "Patch kit");
    ASSERT_TRUE(desktop().press(program->pid, patch.role, patch.name));
    opened("Patch kit", "Press");

    // Alone in a window at its least width: the way back lands on the row it came from.
    const int least = 720;
    for (int ask = 0; ask < 5 && !(main = mainAt(*program, least)); ++ask)
        desktop().resize(*main, least, least);
    ASSERT_TRUE(main) << "the window takes 720 px";
    const auto back = [&](const std::string& product) {
        SCOPED_TRACE("back from " + product);
        const AccessibleNode* way = waitNode(
            [](const AccessibleNode& n) { return n.role == "push button" && n.name == "Back to the list"; });
        ASSERT_NE(way, nullptr) << "the product shows alone with its way back";
        click(*way);
        const auto listed = treeWhere(*program, [&](const AccessibleNode& t) {
            const AccessibleNode* row = rowOf(t, product);
            return row && (row->focused || row->find([](const AccessibleNode& n) { return n.focused; }));
        });
        if (!listed) {
            const auto now = desktop().accessibleTree(program->pid);
            FAIL() << "the keyboard is not on the product's row but on" << (now ? focusSaid(*now) : "");
        }
    };
    back("Patch kit");
    tree = treeWhere(*program, [](const AccessibleNode& t) { return rowOf(t, "Water bottle"); });
    ASSERT_TRUE(tree);
    click(*rowOf(*tree, "Water bottle"));
    opened("Water bottle", "a click alone");
    back("Water bottle");
    tree = treeWhere(*program, [](const AccessibleNode& t) { return rowOf(t, "Bike light set"); });
    ASSERT_TRUE(tree);
    const AccessibleNode light = *rowOf(*tree, "Bike light set");
    ASSERT_TRUE(desktop().press(program->pid, light.role, light.name));
    opened("Bike light set", "Press alone");
    if (const auto picture = desktop().picture(*main))
        picture->savePng(picturePath("product-pressed-720"));
}

// A photo from a file, as the demo meets it (its service out of reach): "Adding the photo…", then the
// failure; the product's rows stay where they were throughout, and the name field, should the keyboard come
// back to it, has none of its text selected for the next key to replace.
TEST_F(SteadyRows, AProductsRowsStayAsAPhotoFromAFileIsAddedAndFails) {
    start({"-TandroLaunch", "demo", "-TandroOpen", "products"});
    const auto named = [](const AccessibleNode& t) {
        return t.find([](const AccessibleNode& n) { return n.showing && n.text == "Winter tyre"; });
    };
    ASSERT_TRUE(treeWhere(*program, [&](const AccessibleNode& t) { return named(t) != nullptr; }))
        << "the demo opens Products on the winter tyre";
    const auto main = frontMain();
    ASSERT_TRUE(main);
    const std::filesystem::path photo = home.dir.path() / "tyre.png";
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(30, 90, 160));
    ASSERT_TRUE(picture.save(QString::fromStdString(photo.string())));

    const AccessibleNode* add = waitNode([](const AccessibleNode& n) { return n.name == "Add a photo"; });
    ASSERT_NE(add, nullptr) << "the product shows its photos";
    ShownWindow menu;
    ASSERT_TRUE(waitFor(
        [&] {
            click(*add);
            return waitFor(
                [&] {
                    for (const auto& w : desktop().windows(program->pid))
                        if (w.popup)
                            menu = w;
                    return menu.id != 0;
                },
                5s);
        },
        20s))
        << "Add opens its menu";
    // "From a file…", the second of its two items.
    desktop().click(menu.x + menu.width / 2, menu.y + menu.height * 3 / 4);
    ShownWindow chooser;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (w.transientFor != 0 && !w.popup)
                    chooser = w;
            return chooser.id != 0;
        },
        20s))
        << "the file dialog opens over the window";
    ASSERT_TRUE(desktop().focus(chooser));
    ASSERT_TRUE(desktop().waitFocusedField(program->pid)) << "the file name field has the keyboard";
    desktop().type(photo.string());
    desktop().chord({}, XKB_KEY_Return);
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (w.id == chooser.id)
                    return false;
            return true;
        },
        20s))
        << "the file dialog closes";
    const auto failed = [](const AccessibleNode& t) {
        return t.find([](const AccessibleNode& n) {
            return n.showing && (contains(n.name, "offline") || contains(n.name, "didn\u2019t") ||
                                 contains(n.name, "couldn\u2019t"));
        }) != nullptr;
    };
    const auto product = [](const AccessibleNode& n) {
        return rowLike(n) || n.role == "text" || n.role == "combo box";
    };
    const auto [looks, seen] = watch("product-photo", *main, product, failed);
    EXPECT_GE(looks, 3) << "the product was read";
    EXPECT_TRUE(seen) << "the failure is said";
    // The next key replaces nothing: where the name field has the keyboard, it takes the key beside its text.
    desktop().type("Q");
    const auto typed = [](const AccessibleNode& n) {
        return n.showing && contains(n.text, "Winter tyre") && contains(n.text, "Q");
    };
    std::optional<AccessibleNode> tree;
    EXPECT_TRUE(waitFor(
        [&] {
            tree = desktop().accessibleTree(program->pid);
            return tree && tree->find(typed) != nullptr;
        },
        10s))
        << "the name takes the key beside its text; the keyboard is on"
        << (tree ? focusSaid(*tree) : std::string());
}

} // namespace
