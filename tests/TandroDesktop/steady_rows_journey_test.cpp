// The program on a real desktop, looked at as often as its tree can be read while something comes late: from
// half a second after the person's input on, each named row stays where it is, and no note lies over another
// element, as a failed reminder's note comes on Home (at 1× and 1.5×), as a product's photo fails and as a
// sheet's action fails, at 1,400 and 720 points, and as Bookings first opens (its header and its grid come in
// one frame); and where the keyboard is as a product opens by a click or a screen reader's Press, and as the
// way back to the list is taken. Pictures: test-artifacts/desktop/steady-rows/<case>-<look>.png.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <QColor>
#include <QImage>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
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

    // Where a shown note (an element `note` takes) meets another shown element of its own window, said; empty
    // where none does. What holds the note (all of it) or lies in it is its own; what lies under a sheet, in
    // the window beneath it, the sheet hides.
    static std::string noteMeets(const AccessibleNode& tree, const ShownWindow& window,
                                 const std::function<bool(const AccessibleNode&)>& note) {
        for (const auto& top : tree.children)
            if (std::string meets = noteMeetsIn(top, window, note); !meets.empty())
                return meets;
        return {};
    }
    static std::string noteMeetsIn(const AccessibleNode& tree, const ShownWindow& window,
                                   const std::function<bool(const AccessibleNode&)>& note) {
        const auto shown = [&](const AccessibleNode& n) {
            return n.showing && n.width > 1 && n.height > 1 && inside(n, window);
        };
        std::vector<const AccessibleNode*> notes, others;
        tree.collect([&](const AccessibleNode& n) { return shown(n) && note(n); }, notes);
        // What is read or pressed: a named element, or a field; an unnamed group is the room others lie in.
        tree.collect(
            [&](const AccessibleNode& n) {
                return shown(n) && (n.children.empty() || rowLike(n)) &&
                       (!n.name.empty() || n.role == "text");
            },
            others);
        for (const auto* a : notes) {
            std::vector<const AccessibleNode*> own;
            a->collect([](const AccessibleNode&) { return true; }, own);
            for (const auto* b : others) {
                if (std::find(own.begin(), own.end(), b) != own.end())
                    continue;
                // A pixel either way is the scale's rounding.
                const bool holds = b->x <= a->x + 1 && b->y <= a->y + 1 &&
                                   b->x + b->width + 1 >= a->x + a->width &&
                                   b->y + b->height + 1 >= a->y + a->height;
                const int w = std::min(a->x + a->width, b->x + b->width) - std::max(a->x, b->x);
                const int h = std::min(a->y + a->height, b->y + b->height) - std::max(a->y, b->y);
                if (!holds && w > 1 && h > 1)
                    return "the note \"" + a->name + "\" meets " + b->role + " \"" + b->name + "\" (" +
                           std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(b->x) + "," +
                           std::to_string(b->y) + ")";
            }
        }
        return {};
    }

    // Reads the tree again and again from the person's input (now) until `span` after `seen` first holds of
    // it (each look at least every 50 ms where the tree reads that fast): from half a second after the input
    // on, every row `counted` takes stays where it was first read then, no note (`note`) meets another
    // element, and `whole` holds of every look. How many looks there were, and whether `seen` held.
    std::pair<int, bool> watch(const std::string& name, const ShownWindow& window,
                               const std::function<bool(const AccessibleNode&)>& counted,
                               const std::function<bool(const AccessibleNode&)>& seen,
                               const std::function<std::string(const AccessibleNode&)>& whole = {},
                               std::chrono::milliseconds span = 3s,
                               const std::function<bool(const AccessibleNode&)>& note = {}) {
        SCOPED_TRACE(name);
        Places first;
        int looks = 0;
        std::optional<std::chrono::steady_clock::time_point> seenAt;
        const auto input = std::chrono::steady_clock::now();
        const auto limit = input + 40s;
        for (int n = 0; std::chrono::steady_clock::now() < limit; ++n) {
            const auto next = std::chrono::steady_clock::now() + 50ms;
            const auto read = desktop().accessibleTree(program->pid);
            if (read) {
                ++looks;
                // What answers the input comes within half a second of it: the rows keep their places after.
                if (std::chrono::steady_clock::now() - input >= 500ms)
                    for (const auto& [row, at] : placesIn(*read, window, counted)) {
                        const auto [kept, fresh] = first.emplace(row, at);
                        EXPECT_EQ(kept->second, at) << row << " moved at look " << n;
                    }
                if (note)
                    if (const std::string meets = noteMeets(*read, window, note); !meets.empty())
                        ADD_FAILURE() << "look " << n << ": " << meets;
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
        if (const auto picture = desktop().picture(window))
            picture->savePng(picturePath(name + "-end"));
        return {looks, seenAt.has_value()};
    }

    // The main window once it is `width` wide (and `height` high, asked), asked for as often as the window
    // manager needs; else nothing.
    std::optional<ShownWindow> mainOf(int width, int height = 800) const {
        for (int ask = 0; ask < 5; ++ask) {
            const auto now = frontMain();
            if (!now)
                return std::nullopt;
            if (now->width == width)
                return now;
            desktop().resize(*now, width, height);
            if (const auto main = mainAt(*program, width))
                return main;
        }
        return std::nullopt;
    }

    // A note of a failure, or of a call on its way.
    static bool noteLike(const AccessibleNode& n) {
        return n.role != "push button" && n.role != "text" &&
               (contains(n.name, "offline") || contains(n.name, "didn\u2019t") ||
                contains(n.name, "couldn\u2019t") || n.name == "Saving\u2026");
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

// At the screen's density and at 1.5 times it.
struct SteadyRowsScaled : SteadyRows, testing::WithParamInterface<double> {};

INSTANTIATE_TEST_SUITE_P(Scales, SteadyRowsScaled, testing::Values(1.0, 1.5));

TEST_P(SteadyRowsScaled, HomesRowsStayAsAFailedRemindersNoteComes) {
    if (GetParam() != 1)
        home.env["QT_SCALE_FACTOR"] = "1.5";
    start({"-TandroLaunch", "demo"});
    ASSERT_TRUE(frontMain());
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
    const auto noted = [](const AccessibleNode& t) {
        return t.find([](const AccessibleNode& n) {
            return n.showing && contains(n.name, "That didn\u2019t save");
        }) != nullptr;
    };
    // The demo's service is out of reach: the reminder does not save, at either width.
    for (const int points : {1400, 720}) {
        const int width = static_cast<int>(points * GetParam());
        SCOPED_TRACE(width);
        const auto main = mainOf(width, static_cast<int>(800 * GetParam()));
        ASSERT_TRUE(main) << "the window takes " << width << " px";
        // Return in the field, where the keyboard is (clicked back to, should the window have taken it).
        const AccessibleNode* field =
            waitNode([&](const AccessibleNode& n) { return n.showing && n.text == typed; }, 10s);
        ASSERT_NE(field, nullptr) << "the field keeps its text";
        if (!field->focused) {
            click(*field);
            ASSERT_TRUE(waitNode([&](const AccessibleNode& n) { return n.focused && n.text == typed; }, 10s));
        }
        desktop().chord({}, XKB_KEY_Return);
        const auto [looks, seen] =
            watch("home-remind-me-" + std::to_string(width), *main, rowLike, noted, {}, 3s, noteLike);
        EXPECT_GE(looks, 3) << "Home was read";
        EXPECT_TRUE(seen) << "the failure is said";
    }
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
    main = mainOf(least, least);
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

    // On a short screen the control the keyboard goes to shows: a field under the page's fold comes into
    // view.
    main = mainOf(1024, 600);
    ASSERT_TRUE(main) << "the window takes 1024 by 600 px";
    tree = treeWhere(*program, [](const AccessibleNode& t) { return rowOf(t, "Patch kit"); });
    if (!tree) {
        const AccessibleNode* way = waitNode(
            [](const AccessibleNode& n) { return n.role == "push button" && n.name == "Back to the list"; });
        ASSERT_NE(way, nullptr) << "the list or its way back shows";
        click(*way);
        tree = treeWhere(*program, [](const AccessibleNode& t) { return rowOf(t, "Patch kit"); });
    }
    ASSERT_TRUE(tree);
    click(*rowOf(*tree, "Patch kit"));
    const auto shortScreen = treeWhere(*program, [&](const AccessibleNode& t) {
        const AccessibleNode* f = t.find([](const AccessibleNode& n) { return n.showing && n.focused; });
        return nameIs("Patch kit")(t) && f && inside(*f, *main);
    });
    if (!shortScreen) {
        const auto now = desktop().accessibleTree(program->pid);
        FAIL() << "the keyboard is on what the window does not show:" << (now ? focusSaid(*now) : "");
    }
    if (const auto picture = desktop().picture(*main))
        picture->savePng(picturePath("product-clicked-1024x600"));
}

// The journeys taken at each of the widths a window takes at its widest and its least.
struct SteadyRowsAt : SteadyRows, testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Widths, SteadyRowsAt, testing::Values(1400, 720));

// A photo from a file, as the demo meets it (its service out of reach): "Adding the photo…", then the
// failure in the photos' card; the product's rows stay where they are from half a second after the file is
// chosen on, the note lies over nothing, and the name field, should the keyboard come back to it, has none of
// its text selected for the next key to replace.
TEST_P(SteadyRowsAt, AProductsRowsStayAsAPhotoFromAFileIsAddedAndFails) {
    start({"-TandroLaunch", "demo", "-TandroOpen", "products"});
    const auto named = [](const AccessibleNode& t) {
        return t.find([](const AccessibleNode& n) { return n.showing && n.text == "Winter tyre"; });
    };
    ASSERT_TRUE(treeWhere(*program, [&](const AccessibleNode& t) { return named(t) != nullptr; }))
        << "the demo opens Products on the winter tyre";
    const auto main = mainOf(GetParam());
    ASSERT_TRUE(main) << "the window takes " << GetParam() << " px";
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
    const auto [looks, seen] =
        watch("product-photo-" + std::to_string(GetParam()), *main, product, failed, {}, 3s, noteLike);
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

// A sheet's failed action, as the demo meets it (its service out of reach): a customer added from the Add a
// customer sheet does not go through; the sheet's rows stay where they are from half a second after Add on,
// and its note lies over nothing.
TEST_P(SteadyRowsAt, ASheetsRowsStayAsItsActionFails) {
    start({"-TandroLaunch", "demo", "-TandroOpen", "customers"});
    const auto main = mainOf(GetParam());
    ASSERT_TRUE(main) << "the window takes " << GetParam() << " px";
    const AccessibleNode* add = waitNode(
        [](const AccessibleNode& n) { return n.role == "push button" && n.name == "Add a customer"; });
    ASSERT_NE(add, nullptr) << "Customers shows its Add button";
    click(*add);
    ShownWindow sheet;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& w : desktop().windows(program->pid))
                if (w.transientFor != 0 && !w.popup)
                    sheet = w;
            return sheet.id != 0;
        },
        20s))
        << "the sheet opens over the window";
    // Plain text, and "@" (Shift and 2) where it holds one.
    const auto typeInto = [&](const std::string& field, const std::string& text) {
        const AccessibleNode* box = waitNode(
            [&](const AccessibleNode& n) { return n.showing && n.role == "text" && n.name == field; });
        ASSERT_NE(box, nullptr) << "the sheet shows its " << field << " field";
        click(*box);
        ASSERT_TRUE(waitNode([&](const AccessibleNode& n) { return n.focused && n.name == field; }, 10s))
            << field << " takes the keyboard";
        if (const auto at = text.find('@'); at != std::string::npos) {
            desktop().type(text.substr(0, at));
            desktop().chord({XKB_KEY_Shift_L}, XKB_KEY_2);
            desktop().type(text.substr(at + 1));
        } else {
            desktop().type(text);
        }
        ASSERT_TRUE(waitNode([&](const AccessibleNode& n) { return n.name == field && n.text == text; }, 10s))
            << "the keys reach " << field;
    };
    typeInto("Name", "Ada Lovelace");
    typeInto("Email", "ada@example.com");
    const AccessibleNode* save = waitNode(
        [](const AccessibleNode& n) { return n.showing && n.role == "push button" && n.name == "Add"; });
    ASSERT_NE(save, nullptr) << "the sheet shows Add";
    click(*save);
    const auto failed = [](const AccessibleNode& t) {
        return t.find([](const AccessibleNode& n) { return n.showing && noteLike(n); }) != nullptr;
    };
    const auto row = [](const AccessibleNode& n) { return rowLike(n) || n.role == "text"; };
    const auto [looks, seen] =
        watch("sheet-add-customer-" + std::to_string(GetParam()), sheet, row, failed, {}, 3s, noteLike);
    EXPECT_GE(looks, 3) << "the sheet was read";
    EXPECT_TRUE(seen) << "the failure is said";
}

} // namespace
