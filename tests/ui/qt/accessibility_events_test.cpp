#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/session_bus.hpp"
#include "tests/support/x_server.hpp"
#include "tests/ui/qt/accessibility_bus.hpp"
#include "tests/ui/qt/qt_app.hpp"
#include "tests/ui/qt/run_again.hpp"
#include "ui/core/row_list.hpp"
#include "ui/qt/accessibility/accessibility.hpp"
#include "ui/qt/desktop/quit.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

namespace tandro::ui::qt {
namespace {

using testing::AccessibilityBus;
using testing::HeardOnTheBus;
using testing::settle;

// Set in the run of a test again with Qt's bridge on.
constexpr const char* kBridgeOn = "TANDRO_TEST_WITH_THE_BRIDGE_ON";

// Runs the test named again, in a program of its own on a private X server, with Qt's bridge on a private
// accessibility bus, turned on as a screen reader turns it on: Qt gives no event to anything while its bridge
// is off. Its exit status; -1 when it did not end, 77 when what it needs is not on the machine.
int runWithTheBridgeOn(const std::string& test) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() ||
        !tandro::test::machineHasService("org.a11y.Bus"))
        return 77;
    static tandro::test::XServer server("1280x800x24");
    if (server.display().empty())
        return 77;
    AccessibilityBus bus;
    if (!bus.start())
        return -1;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server.display()));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(bus.sessionAddress));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(tandro::test::busRuntimeFolder()));
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QString::fromLatin1(kBridgeOn), QStringLiteral("1"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return testing::runAgain(test, env);
}

// Runs the current test with the bridge on unless this is that run; true in that run, once the bridge is on.
bool withTheBridgeOn() {
    testing::app();
    installAccessibility();
    if (qEnvironmentVariableIsSet(kBridgeOn)) {
        const bool on = QTest::qWaitFor([] { return QAccessible::isActive(); }, 20000);
        EXPECT_TRUE(on) << "Qt's bridge turned on";
        return on;
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const int code = runWithTheBridgeOn(std::string(info->test_suite_name()) + "." + info->name());
    if (code == 77)
        [] { GTEST_SKIP() << "Xvfb, dbus-daemon or at-spi2-core (the accessibility bus) is missing"; }();
    else
        EXPECT_EQ(code, 0) << "the run with the bridge on";
    return false;
}

// One event given to Qt's bridge, as a screen reader would be told it.
struct Told {
    QAccessible::Event type;
    QPointer<QObject> object;
    QAccessible::State changed; // of a state's change
    QString removed, inserted;  // of a text's change
};

// What reaches Qt's bridge while it lives, with accessibility on as a screen reader turns it on.
class Listener {
public:
    Listener() {
        watchToldEvents([this](const QAccessibleEvent& e) {
            Told t{e.type(), e.object(), {}, {}, {}};
            if (e.type() == QAccessible::StateChanged)
                t.changed = static_cast<const QAccessibleStateChangeEvent&>(e).changedStates();
            if (e.type() == QAccessible::TextUpdated) {
                const auto& u = static_cast<const QAccessibleTextUpdateEvent&>(e);
                t.removed = u.textRemoved();
                t.inserted = u.textInserted();
            }
            told.push_back(t);
        });
    }
    ~Listener() { watchToldEvents({}); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    [[nodiscard]] std::size_t count(QAccessible::Event type) const {
        return static_cast<std::size_t>(
            std::count_if(told.begin(), told.end(), [type](const Told& t) { return t.type == type; }));
    }
    // The names and descriptions told, of anything.
    [[nodiscard]] std::size_t texts() const {
        return count(QAccessible::NameChanged) + count(QAccessible::DescriptionChanged);
    }

    std::vector<Told> told;
};

// The first interface under `root`, `root` too, of the role and name.
QAccessibleInterface* findTold(QAccessibleInterface* root, QAccessible::Role role, const QString& name) {
    std::vector<QAccessibleInterface*> todo{root};
    while (!todo.empty()) {
        QAccessibleInterface* a = todo.back();
        todo.pop_back();
        if (!a)
            continue;
        if (a->role() == role && a->text(QAccessible::Name) == name)
            return a;
        for (int i = a->childCount() - 1; i >= 0; --i)
            todo.push_back(a->child(i));
    }
    return nullptr;
}

// The path Qt's bridge tells the element at.
std::string pathOf(QAccessibleInterface* a) {
    return "/org/a11y/atspi/accessible/" + std::to_string(QAccessible::uniqueId(a));
}

// Whether all the bridge sent has reached the bus: a mark sent after it is heard.
bool allHeard(HeardOnTheBus& ear) {
    return ear.through([] { announce(QStringLiteral("end"), false); }, "Announcement");
}

// Waits until Qt's bridge sends the object events `ear` asked the registry for (it hears of the ask from the
// registry): a state of `probe` told as changed until it is heard; then forgets what it heard.
bool bridgeSends(HeardOnTheBus& ear, QObject* probe) {
    const bool sends = ear.waitFor([&] {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(probe, changed);
        QAccessible::updateAccessibility(&event);
        return std::any_of(ear.events.begin(), ear.events.end(),
                           [](const HeardOnTheBus::Event& e) { return e.detail == "checked"; });
    });
    const bool heard = sends && allHeard(ear);
    ear.events.clear();
    return heard;
}

std::string nameOf(QObject* o) {
    QAccessibleInterface* a = o ? QAccessible::queryAccessibleInterface(o) : nullptr;
    return a ? a->text(QAccessible::Name).toStdString() : std::string();
}

// A group of chips, the chosen one by its title, with a text beside it that shows `note`.
struct Chips {
    std::shared_ptr<std::string> chosen;
    std::shared_ptr<std::string> note;
    Node body(Context&) const {
        std::vector<Node> chips;
        for (const std::string title : {"Everything", "Me", "Harbour Books"}) {
            Node chip = Button(Text(title), [chosen = chosen, title] { *chosen = title; });
            chip.buttonStyle(ButtonStyle::plain).accessibilityHint("Shows " + title);
            if (title == *chosen)
                chip.accessibilityTraits(AccessibilityTrait::selected);
            chips.push_back(std::move(chip));
        }
        Node row = HStack(std::move(chips));
        row.accessibilityElement(AccessibilityChildren::contain).accessibilityLabel("Show");
        return VStack({std::move(row), Text(*note).accessibilityLabel("Note " + *note)});
    }
};

// Everything built again with the same inputs (a change of the environment syncs every view).
void rebuild(ViewHost& host) {
    host.tree().changeEnvironment([](Environment& e) { e.locale = e.locale == "en_US" ? "en_GB" : "en_US"; });
    host.flushNow();
    settle(host);
}

// A chip chosen by a screen reader's press is told once as the new chip checked and once as the old one no
// longer, nothing else of the group; a sync that changes nothing tells nothing, a changed label only itself.
TEST(Accessibility, AChipsChangeIsToldOnceAsItsCheckedStateAndANoOpSyncTellsNothing) {
    if (!withTheBridgeOn())
        return;
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(420, 200);
    host.show();
    auto chosen = std::make_shared<std::string>("Everything");
    auto note = std::make_shared<std::string>("one");
    host.mount(Chips{chosen, note});
    settle(host);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    ASSERT_TRUE(root);

    Listener listener;
    rebuild(host);
    EXPECT_TRUE(listener.told.empty())
        << "a sync that changes nothing tells nothing: " << listener.told.size()
        << " events, the first of type " << listener.told.front().type;

    // The chip "Me", pressed as a screen reader presses it.
    QAccessibleInterface* me = findTold(root, QAccessible::RadioButton, QStringLiteral("Me"));
    QAccessibleInterface* everything = findTold(root, QAccessible::RadioButton, QStringLiteral("Everything"));
    ASSERT_TRUE(me && everything);
    ASSERT_TRUE(me->actionInterface());
    HeardOnTheBus ear;
    ASSERT_TRUE(ear.listening());
    ASSERT_TRUE(bridgeSends(ear, &host)) << "Qt's bridge sends the events asked for";
    listener.told.clear();
    me->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle(host);
    ASSERT_EQ(*chosen, "Me");
    rebuild(host);
    EXPECT_TRUE(me->state().checked);
    // On the bus, as a screen reader hears it: each chip's checked state once, nothing else of the group.
    ASSERT_TRUE(allHeard(ear));
    EXPECT_EQ(ear.count("StateChanged", "checked", pathOf(me)), 1u);
    EXPECT_EQ(ear.count("StateChanged", "checked", pathOf(everything)), 1u);
    EXPECT_EQ(ear.count("StateChanged", "selected", pathOf(me)), 0u);
    EXPECT_LE(ear.events.size(), 6u) << "a handful at most";
    std::vector<std::string> checked;
    for (const Told& t : listener.told)
        if (t.type == QAccessible::StateChanged && t.changed.checked)
            checked.push_back(nameOf(t.object));
    std::sort(checked.begin(), checked.end());
    EXPECT_EQ(checked, (std::vector<std::string>{"Everything", "Me"})) << "each chip's change once";
    EXPECT_EQ(listener.texts(), 0u) << "no name or description changed";
    EXPECT_LE(listener.told.size(), 6u) << "a handful at most";

    // A label changed tells that one name, once.
    listener.told.clear();
    *note = "two";
    rebuild(host);
    EXPECT_EQ(listener.count(QAccessible::NameChanged), 1u);
    EXPECT_EQ(listener.count(QAccessible::DescriptionChanged), 0u);
    EXPECT_EQ(listener.count(QAccessible::StateChanged), 0u);
}

// A field that keeps the keyboard, and chips whose choice its keys move (the palette's field and scopes).
struct FieldAndChips {
    std::shared_ptr<std::string> chosen;
    std::shared_ptr<std::string> typed;
    Node body(Context&) const {
        Node field = TextField("Ask or search", Binding<std::string>{[t = typed] { return *t; },
                                                                     [t = typed](std::string s) { *t = s; }});
        return VStack({std::move(field), Chips{chosen, std::make_shared<std::string>("one")}});
    }
};

// A choice the field's keys moved while the keyboard stays in the field is told once as the field's active
// descendant, the new choice: a screen reader says it. The choice let go says nothing more than its checked
// state. One the program or the pointer moved (a highlight that follows the pointer as a palette opens, a
// list's answer) is not told so: a reader would go to a choice the person never moved to, and one a rebuild
// takes away a moment later would be gone as it asks of it.
TEST(Accessibility, AChoiceMovedFromAFieldIsTheFieldsActiveDescendantOnce) {
    if (!withTheBridgeOn())
        return;
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(420, 200);
    host.show();
    auto chosen = std::make_shared<std::string>("Everything");
    host.mount(FieldAndChips{chosen, std::make_shared<std::string>()});
    settle(host);
    host.activateWindow();
    auto* edit = host.findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    edit->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, 5000));
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    QAccessibleInterface* me = findTold(root, QAccessible::RadioButton, QStringLiteral("Me"));
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(edit);
    ASSERT_TRUE(me && field);
    HeardOnTheBus ear;
    ASSERT_TRUE(ear.listening());
    ASSERT_TRUE(bridgeSends(ear, &host));
    // Moved by no key: the check alone.
    *chosen = "Me";
    rebuild(host);
    ASSERT_TRUE(allHeard(ear));
    EXPECT_EQ(ear.count("ActiveDescendantChanged", "", pathOf(field)), 0u) << "moved by no key";
    EXPECT_EQ(ear.count("StateChanged", "checked", pathOf(me)), 1u);
    *chosen = "Everything";
    rebuild(host);
    // Whatever the bridge sent until now heard, then forgotten.
    ear.events.clear();
    ASSERT_TRUE(allHeard(ear));
    ear.events.clear();
    // Moved by a key in the field.
    QTest::keyClick(edit, Qt::Key_Shift);
    *chosen = "Me";
    rebuild(host);
    ASSERT_TRUE(allHeard(ear));
    EXPECT_EQ(ear.count("ActiveDescendantChanged", "", pathOf(field)), 1u);
    for (const auto& e : ear.events) {
        if (e.member == "ActiveDescendantChanged") {
            EXPECT_EQ(e.about, pathOf(me)) << "the new choice";
        }
    }
    EXPECT_EQ(ear.count("StateChanged", "checked", pathOf(me)), 1u);
    EXPECT_EQ(QApplication::focusWidget(), edit) << "the keyboard stays in the field";
}

// A column of rows a person opens, the open one by its title.
struct Rows {
    std::shared_ptr<std::string> open;
    Node body(Context&) const {
        std::vector<Node> rows;
        for (const std::string title : {"Mug", "Tote", "Candle"}) {
            Node row = Button(HStack({Text(title), Spacer()}), [open = open, title] { *open = title; });
            row.buttonStyle(ButtonStyle::plain);
            if (title == *open)
                row.accessibilityTraits(AccessibilityTrait::selected);
            rows.push_back(VStack({std::move(row), Divider()}));
        }
        Node column = LazyVStack(VStackOptions{}, std::move(rows));
        column.accessibilityTraits(rowListTrait);
        return ScrollView(std::move(column));
    }
};

// A row opened by a screen reader's press is told once as the new row selected and once as the old one no
// longer: its list's selection, never a checked state, and nothing else.
TEST(Accessibility, ARowOpenedIsToldOnceAsItsListsSelection) {
    if (!withTheBridgeOn())
        return;
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(420, 300);
    host.show();
    auto open = std::make_shared<std::string>("Mug");
    host.mount(Rows{open});
    settle(host);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    ASSERT_TRUE(root);
    QAccessibleInterface* tote = findTold(root, QAccessible::ListItem, QStringLiteral("Tote"));
    ASSERT_TRUE(tote);
    ASSERT_TRUE(tote->parent());
    EXPECT_FALSE(tote->state().selected);
    EXPECT_TRUE(tote->state().selectable);

    QAccessibleInterface* mug = findTold(root, QAccessible::ListItem, QStringLiteral("Mug"));
    ASSERT_TRUE(mug);
    QAccessibleInterface* list = tote->parent();
    while (list && list->role() != QAccessible::List)
        list = list->parent();
    ASSERT_TRUE(list) << "the rows are a list's";

    Listener listener;
    HeardOnTheBus ear;
    ASSERT_TRUE(ear.listening());
    ASSERT_TRUE(tote->actionInterface());
    tote->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle(host);
    ASSERT_EQ(*open, "Tote");
    rebuild(host);
    EXPECT_TRUE(tote->state().selected);
    // On the bus, as a screen reader hears it (Qt's bridge alone sends no selected state): the new row
    // selected and the old one not, once each, and the list's selection changed once.
    ASSERT_TRUE(allHeard(ear));
    EXPECT_EQ(ear.count("StateChanged", "selected", pathOf(tote)), 1u);
    EXPECT_EQ(ear.count("StateChanged", "selected", pathOf(mug)), 1u);
    for (const auto& e : ear.events) {
        if (e.detail == "selected") {
            EXPECT_EQ(e.detail1, e.path == pathOf(tote) ? 1 : 0) << e.path;
        }
    }
    EXPECT_EQ(ear.count("SelectionChanged", "", pathOf(list)), 1u);
    EXPECT_EQ(ear.count("StateChanged", "checked", pathOf(tote)), 0u);
    std::vector<std::string> selected;
    for (const Told& t : listener.told) {
        if (t.type != QAccessible::StateChanged)
            continue;
        EXPECT_FALSE(t.changed.checked) << nameOf(t.object);
        if (t.changed.selected)
            selected.push_back(nameOf(t.object));
    }
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::string>{"Mug", "Tote"})) << "each row's change once";
    EXPECT_EQ(listener.texts(), 0u) << "no name or description changed";
    EXPECT_LE(listener.told.size(), 6u) << "a handful at most";
}

// A pop-up picker of whose bookings show, built again with every change of the environment.
struct Whose {
    std::shared_ptr<int> whose;
    Node body(Context&) const {
        return VStack(
            {Picker("Whose bookings",
                    Binding<int>{[whose = whose] { return *whose; }, [whose = whose](int w) { *whose = w; }},
                    std::vector<PickerChoice<int>>{{0, "Everyone"}, {1, "Mine"}, {2, "Dana Reyes"}},
                    PickerStyle::menu)});
    }
};

// A pop-up picker's new choice is one change of its text, the old choice removed and the new one in its
// place, with no text coming in alone and no caret moved; choosing the same again tells nothing.
TEST(Accessibility, APickersNewChoiceIsToldAsItsTextChangedOnce) {
    if (!withTheBridgeOn())
        return;
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(420, 200);
    host.show();
    auto whose = std::make_shared<int>(0);
    host.mount(Whose{whose});
    settle(host);
    auto* combo = host.findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    QAccessibleInterface* picker = QAccessible::queryAccessibleInterface(combo);
    ASSERT_TRUE(picker);
    // "Mine", chosen from the open list as a screen reader chooses it.
    combo->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, 5000));
    QAccessibleInterface* mine = findTold(picker, QAccessible::ListItem, QStringLiteral("Mine"));
    ASSERT_TRUE(mine && mine->actionInterface());
    HeardOnTheBus ear;
    ASSERT_TRUE(ear.listening());
    ASSERT_TRUE(bridgeSends(ear, &host));

    Listener listener;
    mine->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle(host);
    rebuild(host);
    ASSERT_EQ(*whose, 1);
    ASSERT_EQ(listener.count(QAccessible::TextUpdated), 1u);
    for (const Told& t : listener.told)
        if (t.type == QAccessible::TextUpdated) {
            EXPECT_EQ(t.object, combo);
            EXPECT_EQ(t.removed, QStringLiteral("Everyone"));
            EXPECT_EQ(t.inserted, QStringLiteral("Mine"));
        }
    EXPECT_EQ(listener.count(QAccessible::TextInserted), 0u);
    EXPECT_EQ(listener.count(QAccessible::TextRemoved), 0u);
    EXPECT_EQ(listener.count(QAccessible::TextCaretMoved), 0u);
    EXPECT_EQ(listener.texts(), 0u);
    EXPECT_LE(listener.told.size(), 6u) << "a handful at most";
    // On the bus, as a screen reader hears it: the old choice's words removed and the new one's put in, once.
    ASSERT_TRUE(allHeard(ear));
    EXPECT_EQ(ear.count("TextChanged", "delete", pathOf(picker)), 1u);
    EXPECT_EQ(ear.count("TextChanged", "insert", pathOf(picker)), 1u);

    listener.told.clear();
    combo->setCurrentIndex(1);
    rebuild(host);
    EXPECT_EQ(listener.count(QAccessible::TextUpdated), 0u);
}

// A window hidden for now has its widgets' changes told, so that it reads true when it shows again; a window
// retired (closed for good) and one never shown tell nothing of their widgets.
TEST(Accessibility, AHiddenWindowsChangesAreToldAndAClosingWindowsAreNot) {
    if (!withTheBridgeOn())
        return;
    struct Case {
        const char* what;
        bool shown, retire;
        std::size_t told;
    };
    for (const Case& c : {Case{"hidden", true, false, 1}, Case{"retired", true, true, 0},
                          Case{"never shown", false, false, 0}}) {
        SCOPED_TRACE(c.what);
        QPointer<QWidget> window = new QWidget;
        auto* label = new QLabel(QStringLiteral("Balance"), window);
        window->resize(200, 100);
        if (c.shown) {
            window->show();
            QCoreApplication::processEvents();
        }
        if (c.retire)
            retireWindow(*window);
        else
            window->hide();
        Listener listener;
        label->setAccessibleName(QStringLiteral("Balance due"));
        label->setEnabled(false);
        EXPECT_EQ(listener.count(QAccessible::NameChanged), c.told);
        EXPECT_EQ(listener.count(QAccessible::StateChanged), c.told);
        if (c.told) {
            // Shown again, it reads as it is.
            window->show();
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
            ASSERT_TRUE(a);
            EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Balance due"));
            EXPECT_TRUE(a->state().disabled);
        }
        if (!c.retire)
            delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A tab chosen by a screen reader's press is told on the bus once as the new tab selected, and its list's
// selection changed at most once.
TEST(Accessibility, ATabChosenIsToldOnceOnTheBus) {
    if (!withTheBridgeOn())
        return;
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(480, 300);
    host.show();
    auto chosen = std::make_shared<std::string>("general");
    Binding<std::string> selection{[chosen] { return *chosen; }, [chosen](std::string t) { *chosen = t; }};
    host.mount(
        TabView(selection, {Tab{TabItem{"General", {}, "general"}, [] { return Node(Text("Account")); }},
                            Tab{TabItem{"Devices", {}, "devices"}, [] { return Node(Text("Signed in")); }}}));
    settle(host);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    QAccessibleInterface* devices = findTold(root, QAccessible::PageTab, QStringLiteral("Devices"));
    ASSERT_TRUE(devices && devices->actionInterface() && devices->parent());
    HeardOnTheBus ear;
    ASSERT_TRUE(ear.listening());
    ASSERT_TRUE(bridgeSends(ear, &host));
    devices->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle(host);
    ASSERT_EQ(*chosen, "devices");
    rebuild(host);
    ASSERT_TRUE(allHeard(ear));
    EXPECT_EQ(ear.count("StateChanged", "selected", pathOf(devices)), 1u);
    for (const auto& e : ear.events) {
        if (e.path == pathOf(devices) && e.detail == "selected") {
            EXPECT_EQ(e.detail1, 1);
        }
    }
    EXPECT_LE(ear.count("SelectionChanged", "", pathOf(devices->parent())), 1u);
    EXPECT_LE(ear.events.size(), 6u) << "a handful at most";
}

// The button Return presses (a question's default answer) has the default state; the others have not.
TEST(Accessibility, AQuestionsDefaultButtonIsTheDefault) {
    testing::app();
    installAccessibility();
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(420, 200);
    host.show();
    Node keep = Button("Keep Alt+Space", [] {});
    Node take = Button("Use Ctrl+Alt+Space", [] {});
    take.defaultAction().buttonStyle(ButtonStyle::borderedProminent);
    host.mount(HStack({std::move(keep), std::move(take)}));
    settle(host);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    for (const QString& name : {QStringLiteral("Keep Alt+Space"), QStringLiteral("Use Ctrl+Alt+Space")}) {
        QAccessibleInterface* button = findTold(root, QAccessible::Button, name);
        ASSERT_TRUE(button) << name.toStdString();
        EXPECT_EQ(button->state().defaultButton, name.startsWith(QStringLiteral("Use")))
            << name.toStdString();
    }
}

// A step that the next replaces as its button is pressed, the keyboard on the button (a sign-in's first
// step).
struct Steps {
    std::shared_ptr<int> step;
    Node body(Context&) const {
        Node shown = *step == 0
                         ? Node(Button(Text("Continue"), [s = step] { *s = 1; }))
                         : Node(VStack({Text("Next step"), Button(Text("Back"), [s = step] { *s = 0; })}));
        shown.id(*step);
        return VStack({Text("Sign in"), std::move(shown)});
    }
};

// Shows `host` with the steps, active, and gives the first step's button the keyboard: its element, or none
// where it did not take the keyboard.
QAccessibleInterface* continueWithTheKeyboard(ViewHost& host, const std::shared_ptr<int>& step) {
    host.resize(420, 200);
    host.show();
    host.mount(Steps{step});
    settle(host);
    host.activateWindow();
    QAccessibleInterface* button = findTold(QAccessible::queryAccessibleInterface(&host), QAccessible::Button,
                                            QStringLiteral("Continue"));
    auto* widget = button ? qobject_cast<QWidget*>(button->object()) : nullptr;
    if (!widget)
        return nullptr;
    widget->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([&] { return QApplication::focusWidget() == widget; }, 5000) ? button : nullptr;
}

// The control the keyboard is on, gone with its step, lets go of the keyboard and stays a moment, hidden,
// among its window's children and answering as it was, until well after a screen reader has heard of where
// the keyboard went next (Qt's bridge tells the control left as the next is told, and a reader asks of it a
// moment later); then it is told gone (as the bridge's cache tells an element taken out of it), after which
// nothing more is told of it: a reader never hears of an element that answers nothing.
TEST(Accessibility, AControlGoneWithTheKeyboardStaysAMomentAndIsToldGone) {
    if (!withTheBridgeOn())
        return;
    ViewHost host(Environment{}, testing::testLogger());
    auto step = std::make_shared<int>(0);
    QAccessibleInterface* button = continueWithTheKeyboard(host, step);
    ASSERT_TRUE(button) << "the first step's button has the keyboard";
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    QPointer<QWidget> widget = qobject_cast<QWidget*>(button->object());
    const std::string gone = pathOf(button);
    HeardOnTheBus ear;
    ASSERT_TRUE(ear.listening());
    ASSERT_TRUE(bridgeSends(ear, &host));
    *step = 1;
    rebuild(host);
    ASSERT_TRUE(findTold(root, QAccessible::Button, QStringLiteral("Back")));
    ASSERT_TRUE(allHeard(ear));
    const auto next = [&](const HeardOnTheBus::Event& e) {
        return e.member == "StateChanged" && e.detail == "focused" && e.detail1 == 1 && e.path != gone;
    };
    ASSERT_TRUE(std::any_of(ear.events.begin(), ear.events.end(), next)) << "the keyboard is told elsewhere";
    ASSERT_TRUE(widget) << "the control stays after the next is told";
    EXPECT_FALSE(widget->isVisible());
    EXPECT_NE(QApplication::focusWidget(), widget.data());
    QAccessibleInterface* kept = QAccessible::queryAccessibleInterface(widget);
    ASSERT_TRUE(kept && kept->isValid() && kept->parent());
    EXPECT_EQ(kept->text(QAccessible::Name), QStringLiteral("Continue"));
    EXPECT_EQ(kept->parent(), root) << "out of its parent's children, in its window's";
    EXPECT_GE(root->indexOfChild(kept), 0);
    EXPECT_TRUE(std::none_of(ear.events.begin(), ear.events.end(), [&](const HeardOnTheBus::Event& e) {
        return e.member == "RemoveAccessible" && e.about == gone;
    })) << "not told gone while it answers";

    ASSERT_TRUE(QTest::qWaitFor([&] { return widget.isNull(); }, 10000)) << "it goes a moment later";
    std::erase_if(ear.events, [](const HeardOnTheBus::Event& e) { return e.member == "Announcement"; });
    ASSERT_TRUE(allHeard(ear));
    const auto removal =
        std::find_if(ear.events.begin(), ear.events.end(), [&](const HeardOnTheBus::Event& e) {
            return e.member == "RemoveAccessible" && e.about == gone;
        });
    ASSERT_NE(removal, ear.events.end()) << "the control is told gone";
    EXPECT_NE(std::find_if(ear.events.begin(), removal, next), removal)
        << "the keyboard is told elsewhere before the control is told gone";
    EXPECT_EQ(std::count_if(removal + 1, ear.events.end(),
                            [&](const HeardOnTheBus::Event& e) { return e.path == gone || e.about == gone; }),
              0)
        << "nothing is told of the control once it is gone";
}

// A control kept for a screen reader goes with its host, before the tree it was drawn from.
TEST(Accessibility, AControlKeptForAReaderGoesWithItsHost) {
    if (!withTheBridgeOn())
        return;
    QPointer<QWidget> widget;
    {
        ViewHost host(Environment{}, testing::testLogger());
        auto step = std::make_shared<int>(0);
        QAccessibleInterface* button = continueWithTheKeyboard(host, step);
        ASSERT_TRUE(button) << "the first step's button has the keyboard";
        widget = qobject_cast<QWidget*>(button->object());
        *step = 1;
        rebuild(host);
        ASSERT_TRUE(widget && !widget->isVisible()) << "kept for the reader";
    }
    EXPECT_TRUE(widget.isNull());
}

// Without a screen reader a view goes with its node, the keyboard with it.
TEST(Accessibility, WithoutAReaderAControlGoesWithItsNode) {
    testing::app();
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(420, 200);
    host.show();
    auto step = std::make_shared<int>(0);
    host.mount(Steps{step});
    settle(host);
    ASSERT_FALSE(QAccessible::isActive());
    QPointer<QWidget> widget;
    for (auto* w : host.findChildren<QWidget*>())
        if (nameOf(w) == "Continue" && (w->focusPolicy() & Qt::TabFocus))
            widget = w;
    ASSERT_TRUE(widget);
    *step = 1;
    rebuild(host);
    EXPECT_TRUE(widget.isNull());
}

} // namespace
} // namespace tandro::ui::qt

namespace tandro::ui::qt {
namespace {

// A set of choices with headers between them, left out for assistive technology, counts its choices alone:
// each chip's place among its siblings is its place among the choices, one to three of three.
TEST(Accessibility, HeadersLeftOutBetweenChoicesHaveNoPlaceAmongThem) {
    testing::app();
    installAccessibility();
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(420, 300);
    host.show();
    const auto header = [](const char* text) {
        Node h = Text(text);
        h.accessibilityTraits(AccessibilityTrait::header).accessibilityHidden();
        return h;
    };
    const auto chip = [](const char* title, bool chosen) {
        Node c = Button(title, [] {});
        c.buttonStyle(ButtonStyle::plain);
        if (chosen)
            c.accessibilityTraits(AccessibilityTrait::selected);
        return c;
    };
    host.mount(VStack({VStack({header("Businesses"), chip("Harbour Books", true),
                               chip("Coastline Cafe", false), header("Personal"), chip("Me", false)}),
                       VStack({Button("Add a business", [] {})})}));
    settle(host);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    const std::vector<QString> choices{QStringLiteral("Harbour Books"), QStringLiteral("Coastline Cafe"),
                                       QStringLiteral("Me")};
    QAccessibleInterface* set = nullptr;
    for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
        SCOPED_TRACE(choices[static_cast<size_t>(i)].toStdString());
        QAccessibleInterface* c = findTold(root, QAccessible::RadioButton, choices[static_cast<size_t>(i)]);
        ASSERT_TRUE(c);
        QAccessibleInterface* parent = c->parent();
        ASSERT_TRUE(parent);
        if (!set)
            set = parent;
        EXPECT_EQ(parent, set);
        EXPECT_EQ(parent->childCount(), 3);
        EXPECT_EQ(parent->indexOfChild(c), i);
        EXPECT_EQ(parent->child(i), c);
    }
    EXPECT_FALSE(findTold(root, QAccessible::Heading, QStringLiteral("Businesses")));
    EXPECT_TRUE(findTold(root, QAccessible::Button, QStringLiteral("Add a business"))) << "no choice";
}

// A pane of rows, one of two, each built anew in the other's place; its rows shown or not.
struct Panes {
    std::shared_ptr<bool> first;
    std::shared_ptr<bool> rowsShown;
    Node body(Context&) const {
        std::vector<Node> rows;
        for (int i = 0; i < 30; ++i) {
            const std::string title = (*first ? "First " : "Second ") + std::to_string(i);
            Node row = HStack({Text(title), Text("of thirty")});
            row.accessibilityElement(AccessibilityChildren::combine).accessibilityLabel(title);
            rows.push_back(std::move(row));
        }
        Node pane = VStack(std::move(rows));
        pane.hidden(!*rowsShown).id(*first ? "first" : "second");
        return VStack({Text("Panes"), std::move(pane)});
    }
};

// The widgets of a subtree.
std::size_t widgetsUnder(QObject* o) {
    return static_cast<std::size_t>(o->findChildren<QWidget*>().size());
}

// A pane built anew in a shown window tells nothing of its hundreds of widgets, shown for the first time
// (nothing has met them: a screen reader finds them in the tree, and one the renderer makes again a moment
// later would be gone by the time it asked), nor of the pane that went; a pane hidden on its own and shown
// again is told once each way, not once for each of its widgets.
TEST(Accessibility, APaneBuiltAnewTellsNothingAndOneShownAgainIsToldOnce) {
    if (!withTheBridgeOn())
        return;
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(420, 900);
    host.show();
    auto first = std::make_shared<bool>(true);
    auto rowsShown = std::make_shared<bool>(true);
    host.mount(Panes{first, rowsShown});
    settle(host);
    ASSERT_GT(widgetsUnder(&host), 100u);

    Listener listener;
    *first = false;
    rebuild(host);
    EXPECT_EQ(listener.count(QAccessible::ObjectShow), 0u);
    EXPECT_EQ(listener.count(QAccessible::ObjectHide), 0u);
    EXPECT_EQ(listener.texts(), 0u);

    *rowsShown = false;
    rebuild(host);
    EXPECT_EQ(listener.count(QAccessible::ObjectHide), 1u) << "the pane alone";
    *rowsShown = true;
    rebuild(host);
    EXPECT_EQ(listener.count(QAccessible::ObjectShow), 1u) << "the pane alone";
    EXPECT_EQ(listener.texts(), 0u);
}

} // namespace
} // namespace tandro::ui::qt
