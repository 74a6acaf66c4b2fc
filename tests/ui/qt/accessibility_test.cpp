#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/x_server.hpp"
#include "tests/ui/qt/qt_app.hpp"
#include "tests/ui/qt/run_again.hpp"
#include "ui/core/row_list.hpp"
#include "ui/qt/accessibility/accessibility.hpp"
#include "ui/qt/windows/presenter.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

namespace tandro::ui::qt {
namespace {

using testing::settle;

struct Seen {
    QAccessible::Role role;
    std::string name;
    QAccessible::State state;
    QAccessibleInterface* iface;
};

void walk(QAccessibleInterface* a, std::vector<Seen>& out) {
    if (!a)
        return;
    out.push_back({a->role(), a->text(QAccessible::Name).toStdString(), a->state(), a});
    for (int i = 0; i < a->childCount(); ++i)
        walk(a->child(i), out);
}

const Seen* find(const std::vector<Seen>& seen, QAccessible::Role role, const std::string& name) {
    for (const auto& s : seen)
        if (s.role == role && s.name == name)
            return &s;
    return nullptr;
}

// A row of buttons one of which is chosen (a group of chips) is one set of radio buttons: each chip's parent
// is the same, which holds the chips alone, each where it stands among them, the chosen one checked.
TEST(Accessibility, AGroupOfChipsIsOneSetEachChipWithItsPlace) {
    testing::app();
    installAccessibility();
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(420, 200);
    host.show();
    const std::vector<std::string> titles{"Everything", "Me", "Harbour Books"};
    std::vector<Node> chips;
    for (const auto& title : titles) {
        Node chip = Button(Text(title), [] {});
        chip.buttonStyle(ButtonStyle::plain);
        if (title == "Me")
            chip.accessibilityTraits(AccessibilityTrait::selected);
        chips.push_back(std::move(chip));
    }
    Node row = HStack(std::move(chips));
    row.accessibilityElement(AccessibilityChildren::contain).accessibilityLabel("Show");
    host.mount(VStack({std::move(row)}));
    settle(host);
    std::vector<Seen> seen;
    walk(QAccessible::queryAccessibleInterface(&host), seen);
    QAccessibleInterface* set = nullptr;
    for (size_t i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i]);
        const Seen* chip = find(seen, QAccessible::RadioButton, titles[i]);
        ASSERT_TRUE(chip);
        EXPECT_TRUE(chip->state.checkable);
        EXPECT_EQ(chip->state.checked, titles[i] == "Me");
        QAccessibleInterface* parent = chip->iface->parent();
        ASSERT_TRUE(parent);
        if (!set)
            set = parent;
        EXPECT_EQ(parent, set) << "one set";
        EXPECT_EQ(parent->childCount(), static_cast<int>(titles.size()));
        EXPECT_EQ(parent->indexOfChild(chip->iface), static_cast<int>(i));
        EXPECT_EQ(parent->child(static_cast<int>(i)), chip->iface);
    }
}

// What a screen reader reads: texts are static text (a header a heading), a set of buttons one of which is
// selected are radio buttons with their checked state, a view with a tap a button that presses, a list a list
// of items with the selected one selected.
TEST(Accessibility, NodesHaveTheRolesOfWhatTheyAre) {
    testing::app();
    auto tapped = std::make_shared<int>(0);
    auto picked = std::make_shared<std::optional<std::string>>("b");
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(480, 480);
    host.show();
    Node row = Text("Tap me");
    row.padding(4).onTap([tapped] { ++*tapped; });
    std::vector<Node> rows;
    for (const char* tag : {"a", "b"}) {
        Node r = HStack({Text(std::string("Row ") + tag)});
        r.tag(tag);
        rows.push_back(std::move(r));
    }
    Node chosen = Button("One", [] {});
    chosen.accessibilityTraits(AccessibilityTrait::selected);
    Node heading = Text("Title");
    heading.accessibilityTraits(AccessibilityTrait::header);
    host.mount(
        VStack({heading, Text("Plain"), HStack({chosen, Button("Two", [] {})}), Button("Alone", [] {}), row,
                List(ListOptions{ListStyle::sidebar,
                                 Binding<std::optional<std::string>>{
                                     [picked] { return *picked; },
                                     [picked](std::optional<std::string> p) { *picked = std::move(p); }}},
                     std::move(rows)),
                Form({Section(Text("Business"), {Text("Details")})})}));
    settle(host);

    std::vector<Seen> seen;
    walk(QAccessible::queryAccessibleInterface(&host), seen);
    EXPECT_TRUE(find(seen, QAccessible::Heading, "Title"));
    EXPECT_TRUE(find(seen, QAccessible::Heading, "Business")) << "a section's header is a heading";
    EXPECT_TRUE(find(seen, QAccessible::StaticText, "Details"));
    EXPECT_TRUE(find(seen, QAccessible::StaticText, "Plain"));
    const Seen* one = find(seen, QAccessible::RadioButton, "One");
    const Seen* two = find(seen, QAccessible::RadioButton, "Two");
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(one->state.checkable && one->state.checked);
    EXPECT_TRUE(two->state.checkable && !two->state.checked);
    EXPECT_TRUE(find(seen, QAccessible::Button, "Alone")) << "a button alone is a push button";

    const Seen* tap = find(seen, QAccessible::Button, "Tap me");
    ASSERT_TRUE(tap) << "a view with a tap is a button named by its text";
    ASSERT_TRUE(tap->iface->actionInterface());
    tap->iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(*tapped, 1);

    EXPECT_TRUE(
        std::any_of(seen.begin(), seen.end(), [](const Seen& s) { return s.role == QAccessible::List; }));
    const Seen* a = find(seen, QAccessible::ListItem, "Row a");
    const Seen* b = find(seen, QAccessible::ListItem, "Row b");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->state.selectable && !a->state.selected);
    EXPECT_TRUE(b->state.selectable && b->state.selected);
    // A screen reader's press on a row chooses it, as a click on it does.
    ASSERT_TRUE(a->iface->actionInterface());
    ASSERT_FALSE(a->iface->actionInterface()->actionNames().isEmpty());
    EXPECT_EQ(a->iface->actionInterface()->actionNames().front(), QAccessibleActionInterface::pressAction());
    a->iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(*picked, std::optional<std::string>("a"));
}

// A column marked a list of rows is a list whose buttons (in whatever rows hold them) are its items, each
// selectable and the open one selected, with none open or one: never radio buttons or push buttons.
TEST(Accessibility, AColumnOfRowsAPersonOpensIsAListOfItemsOneSelected) {
    testing::app();
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(480, 480);
    host.show();
    const auto build = [&](std::optional<int> open) {
        std::vector<Node> rows;
        for (int i = 0; i < 3; ++i) {
            Node button = Button(HStack({Text("Product " + std::to_string(i)), Spacer()}), [] {});
            button.buttonStyle(ButtonStyle::plain);
            if (open == i)
                button.accessibilityTraits(AccessibilityTrait::selected);
            Node row = VStack({std::move(button), Divider()});
            row.id(std::to_string(i));
            rows.push_back(std::move(row));
        }
        Node column = LazyVStack(VStackOptions{}, std::move(rows));
        column.accessibilityTraits(rowListTrait);
        host.mount(VStack({ScrollView(std::move(column)), HStack({Button("Beside", [] {})})}));
        settle(host);
        std::vector<Seen> seen;
        walk(QAccessible::queryAccessibleInterface(&host), seen);
        return seen;
    };
    for (const std::optional<int> open :
         {std::optional<int>(), std::optional<int>(1), std::optional<int>(2)}) {
        SCOPED_TRACE(open.value_or(-1));
        const auto seen = build(open);
        EXPECT_TRUE(
            std::any_of(seen.begin(), seen.end(), [](const Seen& s) { return s.role == QAccessible::List; }));
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Product " + std::to_string(i);
            EXPECT_FALSE(find(seen, QAccessible::RadioButton, name)) << name;
            EXPECT_FALSE(find(seen, QAccessible::Button, name)) << name;
            const Seen* item = find(seen, QAccessible::ListItem, name);
            ASSERT_TRUE(item) << name;
            EXPECT_TRUE(item->state.selectable) << name;
            EXPECT_FALSE(item->state.checkable) << name;
            EXPECT_EQ(bool(item->state.selected), open == i) << name;
        }
        EXPECT_TRUE(find(seen, QAccessible::Button, "Beside")) << "a button outside the column is a button";
    }
}

// A picker shown as its choices side by side (segmented, a radio group, inline) is one choice of several: a
// group named by its label holding radio buttons, the chosen one checked, and a screen reader's press on
// another chooses it. No element of it is a check box.
TEST(Accessibility, APickerShownAsItsChoicesIsAGroupOfRadioButtonsNamedByItsLabel) {
    testing::app();
    for (const PickerStyle style : {PickerStyle::segmented, PickerStyle::radioGroup, PickerStyle::inline_}) {
        SCOPED_TRACE(static_cast<int>(style));
        auto mode = std::make_shared<int>(1);
        ViewHost host(Environment{}, testing::testLogger());
        host.resize(480, 200);
        host.show();
        const auto build = [&] {
            Node picker =
                Picker(Empty(), Binding<int>{[mode] { return *mode; }, [mode](int m) { *mode = m; }},
                       std::vector<PickerChoice<int>>{{0, "Day"}, {1, "Week"}, {2, "List"}}, style);
            picker.accessibilityLabel("Calendar view");
            host.mount(VStack({std::move(picker)}));
            settle(host);
        };
        build();
        std::vector<Seen> seen;
        walk(QAccessible::queryAccessibleInterface(&host), seen);
        for (const auto& s : seen)
            EXPECT_NE(s.role, QAccessible::CheckBox) << s.name;
        const Seen* day = find(seen, QAccessible::RadioButton, "Day");
        const Seen* week = find(seen, QAccessible::RadioButton, "Week");
        const Seen* list = find(seen, QAccessible::RadioButton, "List");
        ASSERT_TRUE(day && week && list);
        EXPECT_TRUE(day->state.checkable && !day->state.checked);
        EXPECT_TRUE(week->state.checkable && week->state.checked);
        EXPECT_TRUE(list->state.checkable && !list->state.checked);
        QAccessibleInterface* group = week->iface->parent();
        ASSERT_TRUE(group);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        EXPECT_EQ(group->text(QAccessible::Name).toStdString(), "Calendar view");
        EXPECT_EQ(group->childCount(), 3);
        // Named once: what holds the group is not told with the same name again.
        for (QAccessibleInterface* up = group->parent(); up; up = up->parent())
            EXPECT_NE(up->text(QAccessible::Name).toStdString(), "Calendar view") << up->role();

        QAccessibleActionInterface* press = list->iface->actionInterface();
        ASSERT_TRUE(press);
        ASSERT_FALSE(press->actionNames().isEmpty());
        press->doAction(press->actionNames().front());
        ASSERT_TRUE(QTest::qWaitFor([&] { return *mode == 2; }, 2000)) << "the press chooses it";
        build();
        seen.clear();
        walk(QAccessible::queryAccessibleInterface(&host), seen);
        list = find(seen, QAccessible::RadioButton, "List");
        week = find(seen, QAccessible::RadioButton, "Week");
        ASSERT_TRUE(list && week);
        EXPECT_TRUE(list->state.checked);
        EXPECT_FALSE(week->state.checked);
    }
}

// A screen reader reads the views in the order they are laid out in, after a view comes in before the others
// and after the others change places.
TEST(Accessibility, TheReadingOrderIsTheLaidOutOrder) {
    testing::app();
    auto order = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Team and roles"});
    struct Rows {
        std::shared_ptr<std::vector<std::string>> order;
        Node body(Context&) const {
            std::vector<Node> rows;
            for (const auto& name : *order)
                rows.push_back(Text(name).id(name));
            return VStack(std::move(rows));
        }
    };
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(300, 200);
    host.show();
    host.mount(Rows{order});
    settle(host);
    const auto read = [&] {
        std::vector<Seen> seen;
        walk(QAccessible::queryAccessibleInterface(&host), seen);
        std::vector<std::string> names;
        for (const auto& s : seen)
            if (s.role == QAccessible::StaticText)
                names.push_back(s.name);
        return names;
    };
    const auto rebuild = [&](std::vector<std::string> now) {
        *order = std::move(now);
        host.tree().changeEnvironment(
            [](Environment& e) { e.locale = e.locale == "en_US" ? "en_GB" : "en_US"; });
        host.flushNow();
        settle(host);
    };
    rebuild({"Business details", "Team and roles", "Notifications"});
    EXPECT_EQ(read(), (std::vector<std::string>{"Business details", "Team and roles", "Notifications"}));
    rebuild({"Notifications", "Business details", "Team and roles"});
    EXPECT_EQ(read(), (std::vector<std::string>{"Notifications", "Business details", "Team and roles"}));
}

// A node's label names what the node is: the button it is (which a screen reader can press), the text it is,
// or, for an element that only groups, a panel. Nothing named is left as a plain filler.
TEST(Accessibility, LabelsNameTheButtonTheTextOrTheGroup) {
    testing::app();
    auto asked = std::make_shared<int>(0);
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(480, 480);
    host.show();
    Node ask = Button(HStack({Text("Ask"), Text("Ctrl+K")}), [asked] { ++*asked; });
    ask.accessibilityLabel("Ask, the search key").accessibilityHint("Opens Ask");
    Node row = Button(VStack({Text("Invoice"), Text("Waits for you")}), [] {});
    row.accessibilityElement(AccessibilityChildren::combine);
    Node brief = VStack({Text("Tomorrow: 3 bookings."), Text("1 call.")});
    brief.accessibilityElement(AccessibilityChildren::combine).accessibilityLabel("Your brief.");
    Node day = HStack({Text("9:00"), Text("Tune-up")});
    day.accessibilityElement(AccessibilityChildren::combine);
    Node count = Text("7");
    count.accessibilityLabel("7 waiting");
    Node preview = HStack({Spacer()});
    preview.accessibilityLabel("A preview");
    host.mount(VStack({ask, row, brief, day, count, preview}));
    settle(host);

    std::vector<Seen> seen;
    walk(QAccessible::queryAccessibleInterface(&host), seen);
    const Seen* button = find(seen, QAccessible::Button, "Ask, the search key");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->iface->text(QAccessible::Description).toStdString(), "Opens Ask");
    ASSERT_TRUE(button->iface->actionInterface());
    button->iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(*asked, 1);
    EXPECT_TRUE(find(seen, QAccessible::Button, "Invoice Waits for you"));
    EXPECT_TRUE(find(seen, QAccessible::Grouping, "Your brief."));
    EXPECT_TRUE(find(seen, QAccessible::Grouping, "9:00 Tune-up"));
    EXPECT_TRUE(find(seen, QAccessible::StaticText, "7 waiting"));
    EXPECT_TRUE(find(seen, QAccessible::Grouping, "A preview"));
    for (const Seen& s : seen)
        EXPECT_FALSE(s.role == QAccessible::Client && !s.name.empty()) << "a filler named " << s.name;
}

// Shows the host with a tab view of two tabs, General and Devices; the chosen one's tag is kept in the string
// returned.
std::shared_ptr<std::string> showTwoTabs(ViewHost& host) {
    host.resize(480, 480);
    host.show();
    auto chosen = std::make_shared<std::string>("general");
    Binding<std::string> selection{[chosen] { return *chosen; }, [chosen](std::string t) { *chosen = t; }};
    host.mount(
        TabView(selection, {Tab{TabItem{"General", {}, "general"}, [] { return Node(Text("Account")); }},
                            Tab{TabItem{"Devices", {}, "devices"}, [] { return Node(Text("Signed in")); }}}));
    settle(host);
    return chosen;
}

// A tab list has a name of its own, not its current tab's (which a screen reader would then read twice); its
// tabs are read by their titles, the current one selected, and pressing one chooses it.
TEST(Accessibility, ATabListHasANameOfItsOwn) {
    testing::app();
    ViewHost host(Environment{}, testing::testLogger());
    const auto chosen = showTwoTabs(host);
    std::vector<Seen> seen;
    walk(QAccessible::queryAccessibleInterface(&host), seen);
    const Seen* list = nullptr;
    for (const Seen& s : seen)
        if (s.role == QAccessible::PageTabList)
            list = &s;
    ASSERT_TRUE(list);
    EXPECT_EQ(list->name, "Tabs");
    const Seen* general = find(seen, QAccessible::PageTab, "General");
    const Seen* devices = find(seen, QAccessible::PageTab, "Devices");
    ASSERT_TRUE(general && devices);
    EXPECT_TRUE(general->state.selected);
    EXPECT_FALSE(devices->state.selected);
    ASSERT_TRUE(devices->iface->actionInterface());
    devices->iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(*chosen, "devices");
}

// A popover's window is named by the control that opened it.
TEST(Accessibility, APopoversWindowIsNamedByWhatOpenedIt) {
    testing::app();
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(480, 480);
    host.show();
    Node opener = Button("Acme", [] {});
    opener.accessibilityLabel("Acme. Switch business")
        .popover(Binding<bool>{[] { return true; }, [](bool) {}}, [] { return Node(Text("Businesses")); });
    host.mount(VStack({opener}));
    settle(host);
    const auto popovers = host.presenter().windows();
    ASSERT_EQ(popovers.size(), 1u);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(popovers.front());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name).toStdString(), "Acme. Switch business");
}

// A window that renders off the screen and reads as a frame of its own, as the web view's does.
class OffscreenWindow : public QWindow {
public:
    OffscreenWindow() { setTitle(QStringLiteral("Offscreen")); }
    QAccessibleInterface* accessibleRoot() const override {
        struct Frame : QAccessibleObject {
            using QAccessibleObject::QAccessibleObject;
            QAccessibleInterface* parent() const override {
                return QAccessible::queryAccessibleInterface(qApp);
            }
            int childCount() const override { return 0; }
            QAccessibleInterface* child(int) const override { return nullptr; }
            int indexOfChild(const QAccessibleInterface*) const override { return -1; }
            QString text(QAccessible::Text) const override { return QStringLiteral("Offscreen"); }
            QAccessible::Role role() const override { return QAccessible::Window; }
            QAccessible::State state() const override { return {}; }
        };
        if (!frame_) {
            frame_ = new Frame(const_cast<OffscreenWindow*>(this));
            QAccessible::registerAccessibleInterface(frame_); // the cache owns it
        }
        return frame_;
    }

private:
    mutable QAccessibleInterface* frame_ = nullptr;
};

// The application's windows are the ones on the screen (and its popovers): a helper window that never shows
// is no empty frame a screen reader stops at.
TEST(Accessibility, AWindowNeverShownIsNotAmongTheApplicationsWindows) {
    testing::app();
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(200, 100);
    host.show();
    host.mount(Text("Shown"));
    settle(host);
    OffscreenWindow helper;
    helper.create();
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_TRUE(app);
    bool shown = false;
    for (int i = 0; i < app->childCount(); ++i) {
        QAccessibleInterface* w = app->child(i);
        ASSERT_TRUE(w);
        EXPECT_NE(w->text(QAccessible::Name), QStringLiteral("Offscreen"));
        EXPECT_EQ(app->indexOfChild(w), i);
        shown = shown || w->object() == &host;
    }
    EXPECT_TRUE(shown) << "the window on the screen stays";
}

// Set in the run of a test again at twice the density.
constexpr const char* kAtTwice = "TANDRO_TEST_AT_TWICE_THE_DENSITY";

// Runs the test named again, in a program of its own on a private X server at twice the density: there Qt
// scales, and its bridge leaves the screen's pixels to the program. Its exit status; -1 when it did not end,
// 77 when no X server could be started.
int runAtTwiceTheDensity(const std::string& test) {
    static tandro::test::XServer server("1280x800x24");
    if (server.display().empty())
        return 77;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server.display()));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QString::fromLatin1(kAtTwice), QStringLiteral("1"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return testing::runAgain(test, env);
}

// Runs the current test at twice the density unless this is that run; true in that run.
bool atTwiceTheDensity() {
    if (qEnvironmentVariableIsSet(kAtTwice))
        return true;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const int code = runAtTwiceTheDensity(std::string(info->test_suite_name()) + "." + info->name());
    if (code == 77)
        [] { GTEST_SKIP() << "Xvfb could not be started"; }();
    else
        EXPECT_EQ(code, 0) << "the run at twice the density";
    return false;
}

// A rectangle in Qt's pixels as the screen's pixels at twice the density.
QRect twice(const QRect& r, const QWidget& w) {
    const QPoint corner = w.screen()->geometry().topLeft();
    return {corner + (r.topLeft() - corner) * 2, r.size() * 2};
}

// A tab is one object wherever a screen reader meets it, with its place in the screen's pixels: first through
// the focus event of its tab list (the bar's interface, then its child), then from the window down.
TEST(Accessibility, ATabAtTwiceTheDensityIsOneObjectWhereverItIsMet) {
    if (!atTwiceTheDensity())
        return;
    testing::app();
    ASSERT_EQ(qGuiApp->devicePixelRatio(), 2);
    ViewHost host(Environment{}, testing::testLogger());
    showTwoTabs(host);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    auto* bar = host.findChild<QTabBar*>();
    ASSERT_TRUE(bar);
    QAccessibleEvent focus(bar, QAccessible::Focus);
    focus.setChild(1);
    QAccessibleInterface* met = focus.accessibleInterface();
    ASSERT_TRUE(met);
    const QRect tab = bar->tabRect(1);
    const QRect expected = twice({bar->mapToGlobal(tab.topLeft()), tab.size()}, *bar);
    EXPECT_EQ(met->rect(), expected);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar)->rect(),
              twice({bar->mapToGlobal(QPoint()), bar->size()}, *bar));

    std::vector<Seen> seen;
    walk(QAccessible::queryAccessibleInterface(&host), seen);
    const Seen* devices = find(seen, QAccessible::PageTab, "Devices");
    ASSERT_TRUE(devices);
    EXPECT_EQ(devices->iface, met) << "one object for the tab";
    EXPECT_EQ(devices->iface->rect(), expected);
    std::vector<const Seen*> lists;
    for (const Seen& s : seen)
        if (s.role == QAccessible::PageTabList)
            lists.push_back(&s);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists.front()->iface, QAccessible::queryAccessibleInterface(bar));
    const Seen* list = lists.front();
    EXPECT_EQ(list->iface->childAt(expected.center().x(), expected.center().y()), met);
}

// The wrappers that give Qt's interfaces the screen's pixels go when what they wrap has gone: a list filled
// anew again and again, whose cells Qt makes anew each time, leaves no wrappers of its old cells behind.
TEST(Accessibility, AtTwiceTheDensityTheWrappersOfGoneCellsGo) {
    if (!atTwiceTheDensity())
        return;
    testing::app();
    installAccessibility();
    QListWidget list;
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&list);
    ASSERT_TRUE(view && view->tableInterface());
    std::vector<QAccessible::Id> first;
    for (int round = 0; round < 40; ++round) {
        list.clear();
        for (int i = 0; i < 5; ++i)
            list.addItem(QStringLiteral("Row %1").arg(i));
        // What Qt's bridge hands the list's interface while a screen reader listens: its cells are made anew.
        QAccessibleTableModelChangeEvent reset(&list, QAccessibleTableModelChangeEvent::ModelReset);
        view->tableInterface()->modelChange(&reset);
        ASSERT_EQ(view->childCount(), 5);
        for (int i = 0; i < 5; ++i) {
            QAccessibleInterface* cell = view->child(i);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("Row %1").arg(i));
            const QRect r = list.visualItemRect(list.item(i));
            EXPECT_EQ(cell->rect(), twice({list.viewport()->mapToGlobal(r.topLeft()), r.size()}, list));
            if (round == 0)
                first.push_back(QAccessible::uniqueId(cell));
        }
    }
    for (const QAccessible::Id id : first)
        EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << "the wrapper of a gone cell is kept";
}

} // namespace
} // namespace tandro::ui::qt

namespace tandro::ui::qt {
namespace {

// Every interface under `a`, `a` too.
void under(QAccessibleInterface* a, std::vector<QAccessibleInterface*>& out, int depth = 0) {
    if (!a || depth > 12)
        return;
    out.push_back(a);
    for (int i = 0; i < a->childCount(); ++i)
        under(a->child(i), out, depth + 1);
}

bool showing(const QAccessibleInterface* a) {
    return !a->state().invisible && !a->state().offscreen;
}

// Qt's own controls are told to a screen reader as showing only where the window shows them, as the
// program's own views are: past a scroll view's end they are offscreen and the items of a closed picker are
// not showing; scrolled into view they show. A date field and a number box are named by their labels.
TEST(Accessibility, QtsOwnControlsShowOnlyWhereTheWindowShowsThem) {
    testing::app();
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(320, 200);
    host.setWindowTitle(QStringLiteral("Products"));
    host.show();
    auto text = std::make_shared<std::string>();
    auto status = std::make_shared<int>(0);
    auto when = std::make_shared<WallTime>();
    auto copies = std::make_shared<std::int64_t>(1);
    std::vector<Node> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back(Text("Line"));
    rows.push_back(TextField(
        "About it", Binding<std::string>{[text] { return *text; }, [text](std::string t) { *text = t; }},
        TextFieldOptions{.minLines = 3, .maxLines = 6}));
    rows.push_back(
        Picker("Status", Binding<int>{[status] { return *status; }, [status](int s) { *status = s; }},
               std::vector<PickerChoice<int>>{{0, "On sale"}, {1, "Draft (hidden)"}}, PickerStyle::menu));
    rows.push_back(DatePicker("Delivery date",
                              Binding<WallTime>{[when] { return *when; }, [when](WallTime t) { *when = t; }},
                              DatePickerOptions{.parts = DateParts::date}));
    rows.push_back(Stepper(
        Text("Copies"),
        Binding<std::int64_t>{[copies] { return *copies; }, [copies](std::int64_t c) { *copies = c; }}, 1,
        9));
    host.mount(ScrollView(VStack(std::move(rows))));
    settle(host);
    auto* edit = host.findChild<QPlainTextEdit*>();
    auto* combo = host.findChild<QComboBox*>();
    auto* date = host.findChild<QDateTimeEdit*>();
    auto* spin = host.findChild<QSpinBox*>();
    ASSERT_TRUE(edit && combo && date && spin);
    const std::vector<QWidget*> controls{edit, combo, date, spin};
    for (QWidget* w : controls) {
        std::vector<QAccessibleInterface*> all;
        under(QAccessible::queryAccessibleInterface(w), all);
        ASSERT_FALSE(all.empty());
        for (QAccessibleInterface* a : all)
            EXPECT_FALSE(showing(a)) << w->metaObject()->className() << " › \""
                                     << a->text(QAccessible::Name).toStdString() << "\" below the end";
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(date)->text(QAccessible::Name),
              QStringLiteral("Delivery date"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(spin)->text(QAccessible::Name), QStringLiteral("Copies"));

    auto* area = host.findChild<QAbstractScrollArea*>();
    ASSERT_TRUE(area);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    settle(host);
    for (QWidget* w : controls)
        EXPECT_TRUE(showing(QAccessible::queryAccessibleInterface(w)))
            << w->metaObject()->className() << " scrolled into view";
    // The closed picker's items still are not showing, and offer nothing.
    std::vector<QAccessibleInterface*> items;
    under(QAccessible::queryAccessibleInterface(combo), items);
    for (QAccessibleInterface* a : items) {
        if (a->role() == QAccessible::ListItem) {
            EXPECT_FALSE(showing(a)) << "\"" << a->text(QAccessible::Name).toStdString()
                                     << "\" of a closed picker";
            EXPECT_TRUE(!a->actionInterface() || a->actionInterface()->actionNames().isEmpty())
                << "\"" << a->text(QAccessible::Name).toStdString() << "\" of a closed picker acts";
        }
    }
    // The scroll bar is named by what it scrolls: the page, its window.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(area->verticalScrollBar());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->role(), QAccessible::ScrollBar);
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Products"));
}

} // namespace
} // namespace tandro::ui::qt

namespace tandro::ui::qt {
namespace {

// A row read as one element, its parts left out: it is a button named by its label that presses as its own
// button does. While that button has the keyboard it is told as itself, named by its label, focused and in
// its place among its siblings (a screen reader finds an element of no place gone); then left out again.
TEST(Accessibility, ARowReadAsOneTellsItsButtonWhileTheButtonHasTheKeyboard) {
    testing::app();
    auto pressed = std::make_shared<int>(0);
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(400, 200);
    host.show();
    auto press = [pressed] { ++*pressed; };
    Node texts = VStack({Text("Microphone"), Text("To hear you")});
    texts.accessibilityHidden();
    Node button = Button("Turn on", press);
    button.accessibilityLabel(own("Turn on Microphone")).accessibilityHidden();
    Node row = HStack({std::move(texts), Spacer(), std::move(button)});
    row.accessibilityElement(AccessibilityChildren::combine)
        .accessibilityLabel(own("Microphone, To hear you, Turn on"))
        .accessibilityTraits(AccessibilityTrait::button)
        .accessibilityAction(press);
    host.mount(VStack({std::move(row), Button("Done", [] {})}));
    settle(host);
    host.activateWindow();
    std::vector<Seen> seen;
    walk(QAccessible::queryAccessibleInterface(&host), seen);
    const Seen* one = find(seen, QAccessible::Button, "Microphone, To hear you, Turn on");
    ASSERT_TRUE(one) << "the row is one button named by its words";
    for (const char* part : {"Microphone", "To hear you", "Turn on Microphone"})
        for (const Seen& s : seen) {
            if (s.name == part) {
                EXPECT_TRUE(s.state.invisible) << part << " is read only through its row";
            }
        }
    ASSERT_TRUE(one->iface->actionInterface());
    one->iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(*pressed, 1);

    QWidget* turnOn = nullptr;
    QWidget* done = nullptr;
    for (auto* w : host.findChildren<QAbstractButton*>()) {
        const QString name = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        (name == QStringLiteral("Done") ? done : turnOn) = w;
    }
    ASSERT_TRUE(turnOn && done);
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(turnOn);
    ASSERT_TRUE(told && told->parent());
    EXPECT_EQ(told->parent()->indexOfChild(told), -1) << "left out while the keyboard is elsewhere";
    for (const auto reason : {Qt::TabFocusReason, Qt::BacktabFocusReason}) {
        turnOn->setFocus(reason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == turnOn; }, 5000));
        EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("Turn on Microphone"));
        EXPECT_EQ(told->role(), QAccessible::Button);
        EXPECT_TRUE(told->state().focused);
        EXPECT_FALSE(told->state().invisible);
        QAccessibleInterface* parent = told->parent();
        ASSERT_TRUE(parent);
        const int at = parent->indexOfChild(told);
        ASSERT_GE(at, 0) << "the button with the keyboard has its place";
        EXPECT_EQ(parent->child(at), told);
        EXPECT_FALSE(one->iface->state().focused) << "the keyboard is on the button alone";
        done->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == done; }, 5000));
        EXPECT_TRUE(told->state().invisible) << "left out again once the keyboard goes";
        EXPECT_EQ(told->parent()->indexOfChild(told), -1);
    }
}

// A composer of many lines with the keyboard is told as the field it is, once: what shows its lines is no
// element of its own that would share its focus unnamed.
TEST(Accessibility, AFocusedFieldOfManyLinesIsOneNamedElement) {
    testing::app();
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(400, 200);
    host.show();
    auto text = std::make_shared<std::string>();
    host.mount(VStack({TextField("Message",
                                 Binding<std::string>{[text] { return *text; },
                                                      [text](std::string t) { *text = std::move(t); }},
                                 TextFieldOptions{.minLines = 2, .maxLines = 5}),
                       Spacer()}));
    settle(host);
    host.activateWindow();
    auto* editor = host.findChild<QPlainTextEdit*>();
    ASSERT_TRUE(editor);
    editor->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == editor; }, 5000));
    std::vector<Seen> seen;
    walk(QAccessible::queryAccessibleInterface(&host), seen);
    std::vector<const Seen*> focused;
    for (const Seen& s : seen)
        if (s.state.focused)
            focused.push_back(&s);
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_EQ(focused[0]->role, QAccessible::EditableText);
    EXPECT_EQ(focused[0]->name, "Message");
}

} // namespace
} // namespace tandro::ui::qt

namespace tandro::ui::qt {
namespace {

// Every interface under `a`, `a` too, that `match` takes.
std::vector<QAccessibleInterface*> where(QAccessibleInterface* a,
                                         const std::function<bool(QAccessibleInterface*)>& match) {
    std::vector<QAccessibleInterface*> all;
    under(a, all);
    std::vector<QAccessibleInterface*> out;
    for (QAccessibleInterface* i : all)
        if (match(i))
            out.push_back(i);
    return out;
}

// A screen reader's actions do what a click does, read back by what they change: a check box and a switch
// toggled change their setting (once, not only their mark), a segment pressed or toggled chooses its choice,
// a number box set stores its number; and a pop-up picker, a date field and a number box are told by their
// labels, not by what they show.
TEST(Accessibility, AScreenReadersActionsDoWhatAClickDoes) {
    testing::app();
    installAccessibility();
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(420, 400);
    host.show();
    auto box = std::make_shared<bool>(false);
    auto toggled = std::make_shared<bool>(false);
    auto sets = std::make_shared<int>(0);
    auto scope = std::make_shared<int>(0);
    auto length = std::make_shared<int>(60);
    auto copies = std::make_shared<std::int64_t>(1);
    auto when = std::make_shared<WallTime>();
    const auto flag = [sets](std::shared_ptr<bool> v) {
        return Binding<bool>{[v] { return *v; },
                             [v, sets](bool on) {
                                 *v = on;
                                 ++*sets;
                             }};
    };
    const auto choice = [](std::shared_ptr<int> v) {
        return Binding<int>{[v] { return *v; }, [v](int c) { *v = c; }};
    };
    host.mount(VStack({
        Toggle("Open tandro when you log in", flag(box)).toggleStyle(ToggleStyle::checkbox),
        Toggle("Mentions", flag(toggled)).toggleStyle(ToggleStyle::toggleSwitch),
        Picker("Scope", choice(scope), std::vector<PickerChoice<int>>{{0, "Everything"}, {1, "People"}},
               PickerStyle::segmented),
        Picker("How long", choice(length), std::vector<PickerChoice<int>>{{30, "30 min"}, {60, "1 h"}},
               PickerStyle::menu),
        Stepper(
            Text("Copies"),
            Binding<std::int64_t>{[copies] { return *copies; }, [copies](std::int64_t c) { *copies = c; }}, 1,
            9),
        DatePicker("Starts", Binding<WallTime>{[when] { return *when; }, [when](WallTime t) { *when = t; }},
                   DatePickerOptions{.parts = DateParts::date}),
    }));
    settle(host);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    const auto named = [&](QAccessible::Role role, const QString& name) -> QAccessibleInterface* {
        const auto found = where(root, [&](QAccessibleInterface* i) {
            return i->role() == role && i->text(QAccessible::Name) == name && i->actionInterface();
        });
        return found.empty() ? nullptr : found.front();
    };
    const auto act = [](QAccessibleInterface* i, const QString& action) {
        ASSERT_TRUE(i);
        ASSERT_TRUE(i->actionInterface()->actionNames().contains(action)) << action.toStdString();
        i->actionInterface()->doAction(action);
    };

    QAccessibleInterface* check = named(QAccessible::CheckBox, QStringLiteral("Open tandro when you log in"));
    act(check, QAccessibleActionInterface::toggleAction());
    settle(host);
    EXPECT_TRUE(*box) << "the check box's setting is on";
    EXPECT_TRUE(named(QAccessible::CheckBox, QStringLiteral("Open tandro when you log in"))->state().checked);
    act(named(QAccessible::CheckBox, QStringLiteral("Open tandro when you log in")),
        QAccessibleActionInterface::toggleAction());
    settle(host);
    EXPECT_FALSE(*box) << "toggled again, it is off";

    const auto switches = where(root, [](QAccessibleInterface* i) {
        return i->text(QAccessible::Name) == QStringLiteral("Mentions") && i->actionInterface() &&
               i->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction());
    });
    ASSERT_EQ(switches.size(), 1u) << "the switch toggles";
    switches.front()->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    settle(host);
    EXPECT_TRUE(*toggled) << "the switch's setting is on";
    EXPECT_EQ(*sets, 3) << "each toggle sets its setting once";

    // A segment by its first action, as a screen reader's activate takes it, and by its toggle.
    for (const bool first : {true, false}) {
        *scope = 0;
        settle(host);
        const auto segment = where(root, [](QAccessibleInterface* i) {
            return i->text(QAccessible::Name) == QStringLiteral("People") && i->actionInterface();
        });
        ASSERT_EQ(segment.size(), 1u);
        const QStringList actions = segment.front()->actionInterface()->actionNames();
        ASSERT_FALSE(actions.isEmpty());
        const QString action = first ? actions.front() : QAccessibleActionInterface::toggleAction();
        segment.front()->actionInterface()->doAction(action);
        settle(host);
        EXPECT_EQ(*scope, 1) << "the segment chooses its choice by " << action.toStdString();
    }

    QComboBox* combo = nullptr;
    for (auto* c : host.findChildren<QComboBox*>())
        if (c->isVisibleTo(&host))
            combo = c;
    auto* spin = host.findChild<QSpinBox*>();
    auto* date = host.findChild<QDateTimeEdit*>();
    ASSERT_TRUE(combo && spin && date);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Name),
              QStringLiteral("How long"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Value), QStringLiteral("1 h"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(date)->text(QAccessible::Name), QStringLiteral("Starts"));
    QAccessibleInterface* number = QAccessible::queryAccessibleInterface(spin);
    EXPECT_EQ(number->text(QAccessible::Name), QStringLiteral("Copies"));
    ASSERT_TRUE(number->valueInterface());
    EXPECT_EQ(number->valueInterface()->currentValue().toInt(), 1);
    EXPECT_EQ(number->valueInterface()->minimumValue().toInt(), 1);
    EXPECT_EQ(number->valueInterface()->maximumValue().toInt(), 9);
    number->valueInterface()->setCurrentValue(4);
    settle(host);
    EXPECT_EQ(*copies, 4) << "the number set is stored";
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(date)->valueInterface())
        << "a date is no number: the field is read and typed as its text";

    // An item of the pop-up picker's open list chosen by its first action (a screen reader's activate) and
    // by its toggle: the picker's value is set and the list closes, as a click on the item does. The items of
    // the closed list offer nothing.
    QAccessibleInterface* picker = QAccessible::queryAccessibleInterface(combo);
    for (const auto& [open, action, item, chosen] : std::vector<std::tuple<bool, QString, QString, int>>{
             {true, {}, QStringLiteral("30 min"), 30},
             {true, QAccessibleActionInterface::toggleAction(), QStringLiteral("1 h"), 60},
             {false, {}, QStringLiteral("30 min"), 60}}) {
        if (open) {
            combo->showPopup();
            ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, 5000));
        }
        const auto items = where(picker, [&name = item](QAccessibleInterface* i) {
            return i->role() == QAccessible::ListItem && i->text(QAccessible::Name) == name;
        });
        ASSERT_EQ(items.size(), 1u) << item.toStdString();
        QAccessibleActionInterface* a = items.front()->actionInterface();
        if (!open) {
            EXPECT_TRUE(!a || a->actionNames().isEmpty()) << "an item of the closed list offers nothing";
            if (a)
                a->doAction(QAccessibleActionInterface::pressAction());
            settle(host);
            EXPECT_EQ(*length, chosen) << "and chooses nothing";
            continue;
        }
        ASSERT_TRUE(a);
        ASSERT_FALSE(a->actionNames().isEmpty());
        EXPECT_EQ(a->actionNames().front(), QAccessibleActionInterface::pressAction());
        a->doAction(action.isEmpty() ? a->actionNames().front() : action);
        settle(host);
        EXPECT_EQ(*length, chosen) << item.toStdString() << " is chosen";
        EXPECT_EQ(picker->text(QAccessible::Value), item);
        EXPECT_FALSE(combo->view()->isVisible()) << "the list closes";
    }
}

// A pop-up picker is named by its label and tells its choice: as its text, all selected, and its value, its
// list's item of the choice selected (the others not), open or closed.
TEST(Accessibility, APopUpPickerTellsItsChoice) {
    testing::app();
    installAccessibility();
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(420, 200);
    host.show();
    auto whose = std::make_shared<int>(0);
    host.mount(VStack(
        {Picker("Whose bookings", Binding<int>{[whose] { return *whose; }, [whose](int w) { *whose = w; }},
                std::vector<PickerChoice<int>>{{0, "Everyone"}, {1, "Mine"}, {2, "Dana Reyes"}},
                PickerStyle::menu)}));
    settle(host);
    auto* combo = host.findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    QAccessibleInterface* picker = QAccessible::queryAccessibleInterface(combo);
    ASSERT_TRUE(picker);
    const auto itemSelected = [&](const QString& item) {
        const auto items = where(picker, [&name = item](QAccessibleInterface* i) {
            return i->role() == QAccessible::ListItem && i->text(QAccessible::Name) == name;
        });
        return items.size() == 1 && items.front()->state().selectable && items.front()->state().selected;
    };
    const auto tells = [&](const QString& choice) {
        EXPECT_EQ(picker->text(QAccessible::Name), QStringLiteral("Whose bookings"));
        ASSERT_TRUE(picker->textInterface()) << "the choice is the picker's text";
        QAccessibleTextInterface* text = picker->textInterface();
        EXPECT_EQ(text->characterCount(), choice.size());
        EXPECT_EQ(text->text(0, text->characterCount()), choice);
        int start = -1, end = -1;
        EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), choice);
        EXPECT_EQ(std::pair(start, end), std::pair(0, static_cast<int>(choice.size())));
        EXPECT_EQ(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end),
                  choice.section(QLatin1Char(' '), 0, 0));
        ASSERT_EQ(text->selectionCount(), 1) << "the choice is all selected";
        text->selection(0, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(0, static_cast<int>(choice.size())));
        EXPECT_EQ(picker->text(QAccessible::Value), choice);
        for (const QString& item :
             {QStringLiteral("Everyone"), QStringLiteral("Mine"), QStringLiteral("Dana Reyes")})
            EXPECT_EQ(itemSelected(item), item == choice) << item.toStdString();
    };
    tells(QStringLiteral("Everyone"));
    combo->setCurrentIndex(1);
    tells(QStringLiteral("Mine"));
    combo->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, 5000));
    tells(QStringLiteral("Mine"));
    combo->hidePopup();
    combo->setCurrentIndex(2);
    tells(QStringLiteral("Dana Reyes"));
}

} // namespace
} // namespace tandro::ui::qt

namespace tandro::ui::qt {
namespace {

// A widget that runs `onGoing` as it goes.
struct Going final : QWidget {
    using QWidget::QWidget;
    std::function<void()> onGoing;
    ~Going() override {
        if (onGoing)
            onGoing();
    }
};

// A window whose widgets go while a screen reader reads it: the window, which has said it is gone before its
// widgets go, is read as invalid, of no object, and Qt's cache keeps nothing for it once it has gone.
TEST(Accessibility, AWindowReadAsItsWidgetsGoIsInvalid) {
    testing::app();
    installAccessibility();
    auto* window = new QWidget;
    auto* child = new Going(window);
    (void)QAccessible::queryAccessibleInterface(window);
    bool valid = true;
    QObject* object = window;
    child->onGoing = [&] {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(window);
        valid = a && a->isValid();
        object = a ? a->object() : nullptr;
        // What the reader asks next of it.
        if (a)
            for (int i = 0; i < a->childCount(); ++i)
                (void)a->child(i);
    };
    delete window;
    EXPECT_FALSE(valid);
    EXPECT_EQ(object, nullptr);
    QCoreApplication::processEvents();
    QWidget again;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&again);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isValid());
    EXPECT_EQ(a->object(), &again);
}

// The open pop-up menus of the application, as a screen reader meets them: the windows Qt tells it has.
std::vector<QAccessibleInterface*> openMenus() {
    std::vector<QAccessibleInterface*> out;
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    for (int i = 0; app && i < app->childCount(); ++i)
        if (QAccessibleInterface* c = app->child(i); c && c->role() == QAccessible::PopupMenu)
            out.push_back(c);
    return out;
}

// A menu the program opens (a menu button's, a text field's) is a window of the application while it is
// open, its parent the application, which gives its place: its items are named, with their states and
// their press, a press as a click does it (the menu closes, the item's action runs); closed, it is gone.
// A screen reader's press opens it and is answered at once, the menu still open.
TEST(Accessibility, AnOpenMenuIsAWindowOfTheApplicationWithItsItems) {
    testing::app();
    installAccessibility();
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(420, 300);
    host.show();
    QApplication::setActiveWindow(&host);
    auto chosen = std::make_shared<std::vector<std::string>>();
    auto text = std::make_shared<std::string>("Juniper");
    host.mount(VStack({
        Menu(Text("Import"),
             [chosen] {
                 return std::vector<MenuItem>{
                     MenuItem::button("From Contacts\u2026", [chosen] { chosen->push_back("contacts"); })
                         .withChecked(true),
                     MenuItem::button("From a file, in your browser",
                                      [chosen] { chosen->push_back("file"); }),
                     MenuItem::button("From a card", [] {}).withDisabled(true)};
             })
            .testId("import"),
        TextField("Name",
                  Binding<std::string>{[text] { return *text; }, [text](std::string t) { *text = t; }})
            .testId("name"),
    }));
    settle(host);
    QWidget* import = host.findTestId("import")->content()->widget();
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(import);
    ASSERT_TRUE(button && button->actionInterface());
    ASSERT_TRUE(openMenus().empty());

    // Whatever runs at the next turn of the loop runs only after the press has been answered.
    bool answeredFirst = true;
    QTimer::singleShot(0, [&answeredFirst] { answeredFirst = false; });
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    const bool openAtTheAnswer = QApplication::activePopupWidget() != nullptr;
    EXPECT_TRUE(answeredFirst) << "no loop ran inside the press";
    EXPECT_TRUE(openAtTheAnswer) << "the press opened the menu";
    settle(host);

    auto menus = openMenus();
    ASSERT_EQ(menus.size(), 1u) << "the open menu is among the application's windows";
    QAccessibleInterface* menu = menus.front();
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    EXPECT_EQ(menu->parent(), app);
    EXPECT_EQ(menu->text(QAccessible::Name), QStringLiteral("Import")) << "named by what it opened from";
    EXPECT_GE(app->indexOfChild(menu), 0);
    EXPECT_EQ(app->child(app->indexOfChild(menu)), menu);
    ASSERT_EQ(menu->childCount(), 3);
    struct Item {
        QString name;
        bool checked;
        bool disabled;
    };
    const Item items[] = {{QStringLiteral("From Contacts\u2026"), true, false},
                          {QStringLiteral("From a file, in your browser"), false, false},
                          {QStringLiteral("From a card"), false, true}};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* item = menu->child(i);
        ASSERT_TRUE(item);
        SCOPED_TRACE(items[i].name.toStdString());
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_EQ(item->text(QAccessible::Name), items[i].name);
        EXPECT_EQ(item->state().checked, items[i].checked);
        EXPECT_EQ(item->state().disabled, items[i].disabled);
        EXPECT_EQ(item->parent(), menu);
        EXPECT_EQ(menu->indexOfChild(item), i) << "its place in the menu";
        ASSERT_TRUE(item->actionInterface());
        EXPECT_TRUE(
            item->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // A disabled item's press does nothing, as a click on it does.
    menu->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle(host);
    EXPECT_TRUE(chosen->empty());
    ASSERT_EQ(openMenus().size(), 1u) << "the menu stays open";
    QAccessibleInterface* pressed = menu->child(1);
    pressed->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle(host);
    EXPECT_EQ(*chosen, std::vector<std::string>{"file"}) << "the press chose the item";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu closed as at a click";
    EXPECT_TRUE(openMenus().empty()) << "a closed menu is gone from the application";
    // The item the keyboard left is still answered for, in its place, until another menu opens.
    ASSERT_TRUE(pressed->isValid());
    ASSERT_TRUE(pressed->parent());
    EXPECT_EQ(pressed->parent()->indexOfChild(pressed), 1);
    EXPECT_EQ(pressed->text(QAccessible::Name), QStringLiteral("From a file, in your browser"));
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle(host);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openMenus().size(), 1u);
    EXPECT_EQ(import->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 1) << "the closed one went";
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    settle(host);
    EXPECT_TRUE(openMenus().empty());

    // A text field's own menu, opened by the Menu key, and closed by Escape.
    QWidget* field = host.findTestId("name")->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    field->setFocus();
    QContextMenuEvent ask(QContextMenuEvent::Keyboard, QPoint(4, 4), field->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(field, &ask);
    settle(host);
    menus = openMenus();
    ASSERT_EQ(menus.size(), 1u) << "the field's menu is among the application's windows";
    EXPECT_EQ(menus.front()->parent(), app);
    bool named = false;
    for (int i = 0; i < menus.front()->childCount(); ++i)
        named = named ||
                menus.front()->child(i)->text(QAccessible::Name).startsWith(QStringLiteral("Select All"));
    EXPECT_TRUE(named) << "its items are named";
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    settle(host);
    EXPECT_TRUE(openMenus().empty());
}

} // namespace
} // namespace tandro::ui::qt
