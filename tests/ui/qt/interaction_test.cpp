/*
 * Mounts small views in a ViewHost of real Qt widgets, feeds them key presses, clicks and drag
 * events, and checks what the widgets, the focus and the bound values show afterwards. Handlers
 * and hand-made bindings write through shared pointers that the test holds too, so results can be
 * read without going through the view. The view structs keep their state in the Context and
 * describe their nodes from it. Input is usually followed by settle, so that pending updates have
 * run before widgets or focus are looked up; where a check follows with no settle, the effect has
 * to be immediate.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusFrame>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/contents/text_field_content.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/node/transfer.hpp"
#include "ui/qt/windows/presenter.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

namespace tandro::ui::qt {
namespace {

using testing::settle;
using Log = std::shared_ptr<std::vector<std::string>>;

// The caller owns the host, and the mounted widgets live no longer than it does, so a test keeps
// it until its last check. The application comes first because Qt cannot build a widget without
// one.
std::unique_ptr<ViewHost> show(Node root) {
    testing::app();
    auto host = std::make_unique<ViewHost>(Environment{}, testing::testLogger());
    host->resize(480, 320);
    host->show();
    // QApplication::focusWidget() answers for the active window, so the focus checks and key
    // presses below depend on this window being active.
    QApplication::setActiveWindow(host.get());
    host->mount(std::move(root));
    settle(*host);
    return host;
}

// The title doubles as the log entry, so a test's expected log reads as the list of buttons
// pressed. The action holds its own copy of the shared pointer, which keeps the log alive as long
// as the button.
Node logging(const Log& log, const std::string& title) {
    return Button(title, [log, title] { log->push_back(title); });
}

// The log is compared whole and in order, so a press that should do nothing is proved by its
// missing entry: six presses, four entries.
TEST(Interaction, CommandShortcutsArePressedWithCtrlAndReturnAndEscapeReachTheirButtons) {
    auto log = std::make_shared<std::vector<std::string>>();
    auto host = show(
        VStack({logging(log, "Save").keyboardShortcut(Key("s"), KeyModifiers::command),
                logging(log, "Shift").keyboardShortcut(Key("l"), KeyModifiers::command | KeyModifiers::shift),
                logging(log, "Send").defaultAction(), logging(log, "Cancel").cancelAction(),
                logging(log, "Off").keyboardShortcut(Key("k"), KeyModifiers::command).disabled()}));
    QTest::keyClick(host.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(host.get(), Qt::Key_S, Qt::MetaModifier); // ⌃ is Super, not the command key
    QTest::keyClick(host.get(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(host.get(), Qt::Key_Return);
    QTest::keyClick(host.get(), Qt::Key_Escape);
    // Its button is disabled, so this press must leave no "Off" at the end of the log.
    QTest::keyClick(host.get(), Qt::Key_K, Qt::ControlModifier);
    settle(*host);
    EXPECT_EQ(*log, (std::vector<std::string>{"Save", "Shift", "Send", "Cancel"}));
}

// Both parameters are taken by value because a coroutine copies them into its frame; references
// could dangle if the task ran after the caller's lambda had returned.
rt::Task<void> noting(Log log, std::string what) {
    log->push_back(std::move(what));
    co_return;
}

// The two presses are settled apart, so the second also shows that a finished refresh can be
// started again. "Other" must not appear, as F5 belongs to the refresh action and not to a button.
TEST(Interaction, F5RefreshesWhatAPullWouldRefresh) {
    auto log = std::make_shared<std::vector<std::string>>();
    auto host = show(VStack({Text("Orders"), logging(log, "Other")}).refreshable([log] {
        return noting(log, "refreshed");
    }));
    QTest::keyClick(host.get(), Qt::Key_F5);
    settle(*host);
    QTest::keyClick(host.get(), Qt::Key_F5);
    settle(*host);
    EXPECT_EQ(*log, (std::vector<std::string>{"refreshed", "refreshed"}));
}

// A field with a submit action beside a default button, both of which could answer Return.
// Whichever does leaves its own entry in the log.
struct SubmittingField {
    Log log;
    Node body(Context& c) const {
        auto text = c.state<std::string>("text", "");
        // A lambda naming the member log would capture this instead; the local copy lets it hold
        // the shared pointer itself, whatever becomes of the struct.
        auto l = log;
        // The submit action reads the state when it runs, not when the view is built, so typing
        // "hi" and pressing Return logs "submit hi" if the binding has passed the text on.
        return VStack({TextField("Message", text.binding())
                           .onSubmit([l, text] { l->push_back("submit " + text.get()); })
                           .testId("field"),
                       logging(log, "Default").defaultAction()});
    }
};

// A single log entry proves both halves: the field submitted, and the same Return did not go on to
// press "Default".
TEST(Interaction, ReturnInAFieldSubmitsItRatherThanPressingTheDefaultButton) {
    auto log = std::make_shared<std::vector<std::string>>();
    auto host = show(SubmittingField{log});
    // The test id names the node's view; keys have to go to the line edit inside its content.
    auto* field = dynamic_cast<TextFieldContent*>(host->findTestId("field")->content())->lineEdit();
    field->setFocus();
    QTest::keyClicks(field, "hi");
    // Settled before Return, so that the typed text has reached the state the submit action reads.
    settle(*host);
    QTest::keyClick(field, Qt::Key_Return);
    settle(*host);
    EXPECT_EQ(*log, std::vector<std::string>{"submit hi"});
}

// The toolbar item is declared on the text but shown elsewhere in the host, so this also checks
// that it finds its way out of the view that declares it.
TEST(Interaction, TooltipsAccessibilityLabelsAndToolbarItemsReachTheWidgets) {
    auto log = std::make_shared<std::vector<std::string>>();
    auto host =
        show(VStack({Text("Body")
                         .help("What this is")
                         .accessibilityLabel("Opening")
                         .testId("text")
                         .toolbar({ToolbarItem{ToolbarPlacement::primaryAction, logging(log, "New")}})}));
    NodeView* text = host->findTestId("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toolTip(), "What this is");
    EXPECT_EQ(text->accessibleName(), "Opening");
    QAbstractButton* toolbarButton = nullptr;
    // The toolbar button has no test id, so it is looked up by its accessible name through the
    // host's whole widget tree.
    for (auto* b : host->findChildren<QAbstractButton*>())
        if (b->accessibleName() == "New")
            toolbarButton = b;
    ASSERT_NE(toolbarButton, nullptr);
    EXPECT_TRUE(toolbarButton->isVisible());
    // click() runs the action before it returns, so the log can be read without settling.
    toolbarButton->click();
    EXPECT_EQ(*log, std::vector<std::string>{"New"});
}

TEST(Interaction, ASegmentWithASymbolShowsTheSymbolAndIsCalledByItsTitle) {
    // The binding is made by hand over a shared bool, so the choice can be read without a view
    // that holds state. It starts at false, the "Computer" segment, and must turn true once
    // "Phone" is clicked.
    auto wide = std::make_shared<bool>(false);
    auto host =
        show(Picker(Empty(), Binding<bool>{[wide] { return *wide; }, [wide](bool v) { *wide = v; }},
                    std::vector<PickerChoice<bool>>{{false, "Computer", std::string(sym::desktopcomputer)},
                                                    {true, "Phone", std::string(sym::iphone)}},
                    PickerStyle::segmented));
    QToolButton* phone = nullptr;
    // The segments draw no text, so their accessible names are what tells them apart.
    for (auto* b : host->findChildren<QToolButton*>()) {
        if (b->accessibleName() == "Phone")
            phone = b;
        // With a symbol in place of the title, the title must still be reachable in two ways: as
        // the accessible name and as the tooltip.
        if (b->accessibleName() == "Computer" || b->accessibleName() == "Phone") {
            EXPECT_TRUE(b->text().isEmpty());
            EXPECT_FALSE(b->icon().isNull());
            EXPECT_EQ(b->toolTip(), b->accessibleName());
        }
    }
    ASSERT_NE(phone, nullptr);
    phone->click();
    EXPECT_TRUE(*wide);
}

// One flag drives the popover both ways: the button sets it to open, and closing the popup has to
// clear it through the binding.
struct WithPopover {
    Node body(Context& c) const {
        auto open = c.state<bool>("open", false);
        return Button("Show", [open] { open.set(true); })
            .testId("anchor")
            .popover(
                open.binding(), [] { return Text("Popped").padding(10).testId("popped"); },
                PopoverOptions{Edge::bottom});
    }
};

// Covers the popup's whole life: opened by the flag, placed against its anchor, shaped by a mask,
// then closed from the window's side.
TEST(Interaction, APopoverIsAPopupNextToItsAnchorAndClosingItWritesTheBindingBack) {
    auto host = show(WithPopover{});
    auto* button = host->findTestId("anchor")->findChild<QAbstractButton*>();
    ASSERT_NE(button, nullptr);
    button->click();
    settle(*host);
    auto windows = host->presenter().windows();
    // Exactly one window, so that front() below is the popover's and no second popup was made for
    // the same flag.
    ASSERT_EQ(windows.size(), 1u);
    QWidget* popup = windows.front();
    EXPECT_EQ(popup->windowType(), Qt::Popup);
    EXPECT_NE(host->findTestId("popped"), nullptr);
    // A popup's geometry is in screen coordinates, so the button's lower edge is mapped to them
    // before the two are compared.
    const QPoint anchorBottom = button->mapToGlobal(QPoint(0, button->height()));
    EXPECT_GE(popup->geometry().top(), anchorBottom.y()) << "below its anchor, as its arrow edge says";
    // Rounded by its shape: the corners are no part of the window, with or without a compositing manager.
    EXPECT_FALSE(popup->testAttribute(Qt::WA_TranslucentBackground));
    // The middle of the top edge lies inside the mask while the four corner pixels lie outside,
    // which tells a rounded shape from one that is merely inset. The last pixel of a side is at
    // its length minus one, hence the subtractions.
    const QRegion shape = popup->mask();
    EXPECT_TRUE(shape.contains(popup->rect().center()));
    EXPECT_TRUE(shape.contains(QPoint(popup->width() / 2, 0)));
    for (const QPoint corner : {QPoint(0, 0), QPoint(popup->width() - 1, 0), QPoint(0, popup->height() - 1),
                                QPoint(popup->width() - 1, popup->height() - 1)})
        EXPECT_FALSE(shape.contains(corner));
    // Hides the window directly, without touching the flag, as a close that starts outside the
    // view would. The layer goes away once the binding has been written back.
    popup->hide();
    settle(*host);
    EXPECT_TRUE(host->tree().layers().empty());
}

// The popover's one button does nothing but close it. No other state changes, so the anchor
// remains and can take the keyboard back.
struct WithPickingPopover {
    Node body(Context& c) const {
        auto open = c.state<bool>("open", false);
        return Button("Choose", [open] { open.set(true); })
            .testId("anchor")
            .popover(
                open.binding(),
                [open] { return Button("The one shown", [open] { open.set(false); }).testId("pick"); },
                PopoverOptions{Edge::bottom});
    }
};

// A popover holds the keyboard while open; picking in it when that changes nothing behind it leaves the
// keyboard on what opened it, not on nothing.
TEST(Interaction, APopoverHoldsTheFocusAndAPickGivesItBackToItsAnchor) {
    // The anchor's button is kept as a pointer from before the popover opens, so the last check
    // means that the very same widget has the focus again.
    auto host = show(WithPickingPopover{});
    auto* button = host->findTestId("anchor")->findChild<QAbstractButton*>();
    ASSERT_NE(button, nullptr);
    button->click();
    settle(*host);
    ASSERT_NE(host->findTestId("pick"), nullptr);
    ASSERT_EQ(host->presenter().windows().size(), 1u);
    QWidget* popup = host->presenter().windows().front();
    // Asks the popup for its own focus widget, which shows that the keyboard went to something
    // inside it and not merely to a new window.
    EXPECT_NE(popup->focusWidget(), nullptr);
    host->findTestId("pick")->findChild<QAbstractButton*>()->click();
    settle(*host);
    EXPECT_TRUE(host->tree().layers().empty());
    // QWidget::focusWidget() gives the child its window remembers as focused, so this does not
    // depend on the popup's closing having made the window active again.
    EXPECT_EQ(host->focusWidget(), button);
}

// The body copies the flag to shown each time it runs. The test can thus see the state from
// outside, but only as of the last rebuild, so it settles before reading it.
struct WithDestination {
    std::shared_ptr<bool> shown;
    Node body(Context& c) const {
        auto open = c.state<bool>("open", false);
        *shown = *open;
        Node root = Button("Open", [open] { open.set(true); }).testId("opener");
        // The destination is attached to the root before the root is moved into the stack; after
        // the move there is nothing left here to attach it to.
        root.navigationDestination(open.binding(), [] { return Text("Pushed").testId("pushed"); });
        return NavigationStack(std::move(root));
    }
};

// The back button is there from the start but hidden, so one pointer serves the whole test: hidden
// on the root, visible on the pushed page, hidden again after going back.
TEST(Interaction, ADestinationPageHasAWayBackThatClearsItsFlag) {
    auto shown = std::make_shared<bool>(false);
    auto host = show(WithDestination{shown});
    QAbstractButton* back = nullptr;
    for (auto* b : host->findChildren<QToolButton*>())
        if (b->accessibleName() == "Back")
            back = b;
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isVisible());
    host->findTestId("opener")->findChild<QAbstractButton*>()->click();
    settle(*host);
    ASSERT_NE(host->findTestId("pushed"), nullptr);
    EXPECT_TRUE(host->findTestId("pushed")->isVisible());
    EXPECT_TRUE(back->isVisible());
    back->click();
    settle(*host);
    // Three things have to agree after the click: the flag the body saw, the page gone from the
    // tree, and the button hidden.
    EXPECT_FALSE(*shown);
    EXPECT_EQ(host->findTestId("pushed"), nullptr);
    EXPECT_FALSE(back->isVisible());
}

} // namespace
} // namespace tandro::ui::qt

namespace tandro::ui::qt {
namespace {

// The target takes files by drop and text by paste. One log collects both, so an item of the wrong
// kind would show up as an extra entry.
TEST(Interaction, DroppedFilesAndPastedTextReachTheirHandlersFilteredByKind) {
    auto got = std::make_shared<std::vector<std::string>>();
    auto host = show(VStack({Text("Drop here")
                                 .padding(20)
                                 .onDrop({"file"},
                                         [got](std::vector<DropItem> items) {
                                             for (const auto& i : items)
                                                 got->push_back("drop " + i.value);
                                             return true;
                                         })
                                 .onPaste({"text"},
                                          [got](std::vector<DropItem> items) {
                                              for (const auto& i : items)
                                                  got->push_back("paste " + i.value);
                                          })
                                 .testId("target")}));
    NodeView* target = host->findTestId("target");
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->acceptDrops());

    QMimeData files;
    // Two URLs, of which just the first is a local file. The web address must be filtered out
    // before the handler runs, leaving "drop /tmp/a.pdf" alone.
    files.setUrls({QUrl::fromLocalFile("/tmp/a.pdf"), QUrl("https://example.com/page")});
    const QPointF at(5, 5);
    // The events are built by hand and sent straight to the target, so no real drag takes place.
    // They borrow the mime data, which therefore has to outlive them.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());

    // Text is not a kind this target takes by drop.
    QMimeData words;
    words.setText("just words");
    // Refused as early as the enter event, which is how the target says that it takes nothing from
    // this drag. No drop is sent after it.
    QDragEnterEvent refused(at.toPoint(), Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &refused);
    EXPECT_FALSE(refused.isAccepted());

    QApplication::clipboard()->setText("pasted words");
    // Paste goes to whatever has the keyboard, so the target is focused before Ctrl+V.
    target->setFocus();
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    settle(*host);
    EXPECT_EQ(*got, (std::vector<std::string>{"drop /tmp/a.pdf", "paste pasted words"}));
}

// First checks that mimeDataOf and itemsFrom undo each other for text, a file and a URL, then
// sends such data to a drop target.
TEST(Interaction, WhatADragOffersReadsBackAsTheSameItemAndReachesATarget) {
    // Encodes a small picture in memory, so the image item carries real PNG bytes and needs no
    // file on disk. The buffer must be open for writing before save is called.
    const auto png = std::make_shared<const std::vector<std::uint8_t>>([] {
        QImage dot(2, 2, QImage::Format_RGB32);
        dot.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        dot.save(&buffer, "PNG");
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }());
    // The space in the file name and the query in the URL are where encoding or splitting would
    // show: "/tmp/a b.pdf" must not come back with %20 in it.
    const std::vector<DropItem> items{
        {DropItem::Kind::text, "media/k2", {}},
        {DropItem::Kind::file, "/tmp/a b.pdf", {}},
        {DropItem::Kind::url, "https://example.com/p?q=1", {}},
    };
    for (const auto& item : items) {
        const auto data = mimeDataOf(item);
        EXPECT_EQ(itemsFrom(*data), std::vector<DropItem>{item}) << item.value;
    }
    // For the picture just the number of items and the kind are compared, not the name or the
    // bytes.
    const auto picture = itemsFrom(*mimeDataOf({DropItem::Kind::image, "public.png", png}));
    ASSERT_EQ(picture.size(), 1U);
    EXPECT_EQ(picture.front().kind, DropItem::Kind::image);

    // A tile dragged onto another: the target takes the text the source offers.
    auto got = std::make_shared<std::string>();
    auto host = show(VStack({Text("Second").onDrag([] {
                                 return DropItem{DropItem::Kind::text, "k2", {}};
                             }),
                             Text("First")
                                 .onDrop({"text"},
                                         [got](std::vector<DropItem> dropped) {
                                             *got = dropped.front().value;
                                             return true;
                                         })
                                 .testId("first")}));
    NodeView* first = host->findTestId("first");
    ASSERT_NE(first, nullptr);
    // Built by hand from the same item that the source view offers, since no mouse drag is run
    // here. This time the drag proposes a move, where the file drop above proposed a copy.
    const auto dragged = mimeDataOf({DropItem::Kind::text, "k2", {}});
    QDragEnterEvent enter(QPoint(3, 3), Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(first, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(3, 3), Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(first, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(*got, "k2");
}

} // namespace
} // namespace tandro::ui::qt

namespace tandro::ui::qt {
namespace {

// The bound value is a point in time and the editor shows local time, so the zone has to be
// applied in both directions.
TEST(Interaction, ADatePickerShowsAndSetsTheWallClockOfTheEnvironmentsZone) {
    using namespace std::chrono;
    // 2026-01-15 17:00 UTC is noon in New York.
    const WallTime noonInNewYork = sys_days{year{2026} / 1 / 15} + hours{17};
    auto value = std::make_shared<WallTime>(noonInNewYork);
    testing::app();
    // Builds its host by hand because show() uses a default Environment, and the zone has to be
    // set before the host is made.
    Environment env;
    env.timeZone = "America/New_York";
    ViewHost host(env, testing::testLogger());
    host.show();
    host.mount(DatePicker("Starts",
                          Binding<WallTime>{[value] { return *value; }, [value](WallTime t) { *value = t; }})
                   .testId("date"));
    settle(host);
    auto* edit = host.findTestId("date")->findChild<QDateTimeEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->time(), QTime(12, 0));
    // Setting 13:30 in New York means 18:30 UTC, which is 90 minutes after the starting value.
    // Nothing is settled in between, so the editor has to write the binding as its time changes.
    edit->setTime(QTime(13, 30));
    EXPECT_EQ(*value, noonInNewYork + minutes{90});
}

// The editor writes the day and the time as every other screen does in the environment's locale.
TEST(Interaction, ADatePickerWritesInTheEnvironmentsLocale) {
    using namespace std::chrono;
    // The environment's zone is left at its default, and 09:56 UTC is expected to show as 9:56.
    const WallTime at = sys_days{year{2026} / 12 / 28} + hours{9} + minutes{56};
    struct Case {
        std::string locale;
        DateParts parts;
        QString shown;
    };
    // The same moment in two locales, which differ in the order of the date, the comma and the 12
    // or 24 hour clock. In en_US a narrow no-break space (U+202F) stands before AM, so an ordinary
    // space would not match. The two single-part cases check that the other part is left out
    // altogether.
    const Case cases[] = {
        {"en_US", DateParts::both, QString::fromUtf8("Dec 28, 2026 9:56\u202fAM")},
        {"en_US", DateParts::date, QStringLiteral("Dec 28, 2026")},
        {"en_US", DateParts::hourAndMinute, QString::fromUtf8("9:56\u202fAM")},
        {"en_GB", DateParts::both, QStringLiteral("28 Dec 2026 09:56")},
    };
    testing::app();
    // The locale belongs to the Environment given to the host, so each case gets a host of its
    // own.
    for (const auto& c : cases) {
        Environment env;
        env.locale = c.locale;
        ViewHost host(env, testing::testLogger());
        host.show();
        // The value is fixed and writes are dropped, as this test looks only at the text shown.
        host.mount(DatePicker("Starts", Binding<WallTime>{[at] { return at; }, [](WallTime) {}},
                              DatePickerOptions{.parts = c.parts})
                       .testId("date"));
        settle(host);
        auto* edit = host.findTestId("date")->findChild<QDateTimeEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), c.shown) << c.locale;
    }
}

// Three stops for Tab in a known order: two buttons that take the ring, then a field that must not
// have it.
struct ControlsAndAField {
    Node body(Context& c) const {
        auto text = c.state<std::string>("text", "");
        return ScrollView(
            VStack({Button("First", [] {}).testId("first"), Button("Second", [] {}).testId("second"),
                    TextField("Name", text.binding()).testId("field")}));
    }
};

// Counts the times a widget is hidden.
struct Hides : QObject {
    // Qt drops an event filter by itself when the filter object is destroyed, so there is nothing
    // to undo here.
    explicit Hides(QWidget& w) { w.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Hide ? 1 : 0;
        // False lets the event go on to the widget; the filter counts and changes nothing.
        return false;
    }
    int count = 0;
};

// The ring goes from control to control as Tab moves the keyboard, never hidden on the way (hidden and
// shown again, Qt would lay out the page and look for the pointer at each key); it goes once nothing it
// marks has the keyboard: a field, which marks itself, or nothing.
TEST(Interaction, TheRingGoesFromControlToControlAndOnlyThenAway) {
    auto host = show(Node(ControlsAndAField{}));
    // The ring may follow the named view itself or a widget inside it, such as the actual button,
    // so both count. A ring that is hidden or follows nothing marks nothing.
    const auto marks = [&](const char* id) {
        const auto* ring = host->findChild<QFocusFrame*>();
        const QWidget* view = host->findTestId(id);
        return ring && ring->isVisible() && ring->widget() &&
               (ring->widget() == view || view->isAncestorOf(ring->widget()));
    };
    const auto tab = [&](Qt::KeyboardModifiers modifiers = {}) {
        // Tab is sent to the widget that has the keyboard, as a real key would be. Before the
        // first Tab there may be none, and the host takes it instead.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : host.get(), Qt::Key_Tab,
                        modifiers);
        settle(*host);
    };
    tab();
    ASSERT_TRUE(marks("first"));
    // Attached once the ring is up, so the count covers the move from "first" to "second" and
    // nothing from before it.
    Hides hides(*host->findChild<QFocusFrame*>());
    tab();
    EXPECT_TRUE(marks("second"));
    EXPECT_EQ(hides.count, 0) << "moved on, not hidden and shown again";
    tab();
    EXPECT_FALSE(host->findChild<QFocusFrame*>()->isVisible()) << "the field shows the keyboard its own way";
    // Shift+Tab leads back from the field to "second", which shows that a ring hidden for the
    // field returns for a control.
    tab(Qt::ShiftModifier);
    EXPECT_TRUE(marks("second"));
    // Nothing has the keyboard now: the ring goes at once.
    QApplication::focusWidget()->clearFocus();
    // Not settled first: the ring must already be hidden when clearFocus() returns.
    EXPECT_FALSE(host->findChild<QFocusFrame*>()->isVisible());
}

// A menu closed by a key leaves the keyboard on the control it opened from with its ring, for one who moves
// by keys; closed by a click on an item, the ring stays away, as after any click.
TEST(Interaction, AMenuClosedByAKeyLeavesTheRingOnItsControl) {
    struct Case {
        const char* how;
        bool byKey;
    };
    // Both ways of closing run on a fresh host, so focus and ring from the first case cannot carry
    // over to the second.
    for (const Case c : {Case{"Escape", true}, Case{"a click on an item", false}}) {
        SCOPED_TRACE(c.how);
        auto chosen = std::make_shared<int>(0);
        auto host =
            show(VStack({Button("First", [] {}).testId("first"),
                         Menu(Text("Add"), [chosen] {
                             return std::vector<MenuItem>{MenuItem::button("Photo", [chosen] { ++*chosen; })};
                         }).testId("add")}));
        // Focus and keys go to the content's own widget, not to the node view around it.
        QWidget* add = host->findTestId("add")->content()->widget();
        // The reason matters: focus that comes by Tab counts as moving by keys, and so brings up
        // the ring that the rest of the test starts from.
        add->setFocus(Qt::TabFocusReason);
        settle(*host);
        const auto ringOnAdd = [&] {
            const auto* ring = host->findChild<QFocusFrame*>();
            // Here the ring may also follow an ancestor of the menu's control, since add is the
            // inner widget and the ring can be placed around the view that holds it.
            return ring && ring->isVisible() && ring->widget() &&
                   (ring->widget() == add || ring->widget()->isAncestorOf(add));
        };
        ASSERT_TRUE(ringOnAdd()) << "the keyboard put it there";
        QTest::keyClick(add, Qt::Key_Space);
        // The menu is looked up right after the key press, so opening it must not block until it
        // closes.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "Space opens the menu";
        settle(*host);
        if (c.byKey) {
            QTest::keyClick(menu, Qt::Key_Escape);
        } else {
            // Menu items are not widgets, so the click is aimed by the rectangle the menu reports
            // for the action, in the menu's own coordinates.
            const QRect item = menu->actionGeometry(menu->actions().front());
            QTest::mouseClick(menu, Qt::LeftButton, {}, item.center());
        }
        // Closing can take some turns of the event loop, so the test waits for the popup to go
        // before it asks where the focus is.
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));
        settle(*host);
        EXPECT_EQ(QApplication::focusWidget(), add);
        // Escape must choose nothing and the click exactly one item. Focus returns to the control
        // in both cases; only the ring differs.
        EXPECT_EQ(*chosen, c.byKey ? 0 : 1);
        EXPECT_EQ(ringOnAdd(), c.byKey);
    }
}

// A menu opened by a key starts on its first item that can be chosen, as Qt's own menus do (a screen reader
// names it with its place); opened by a click, it starts on none.
TEST(Interaction, AMenuOpenedByAKeyStartsOnItsFirstItem) {
    struct Case {
        const char* how;
        // Empty stands for opening the menu by a click.
        std::optional<Qt::Key> key;
    };
    for (const Case c : {Case{"Space", Qt::Key_Space}, Case{"Return", Qt::Key_Return}, Case{"a click", {}}}) {
        SCOPED_TRACE(c.how);
        auto host = show(VStack({Menu(Text("Account"), [] {
                                     // The first item is disabled, so starting on "Sign out here"
                                     // proves that the menu skips what cannot be chosen and does
                                     // not simply take the first entry.
                                     return std::vector<MenuItem>{
                                         MenuItem::button("Gone", [] {}).withDisabled(true),
                                         MenuItem::button("Sign out here", [] {}),
                                         MenuItem::button("Sign out everywhere", [] {}),
                                     };
                                 }).testId("account")}));
        QWidget* account = host->findTestId("account")->content()->widget();
        account->setFocus(Qt::TabFocusReason);
        settle(*host);
        if (c.key)
            QTest::keyClick(account, *c.key);
        else
            QTest::mouseClick(account, Qt::LeftButton, {}, account->rect().center());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "the menu opens";
        settle(*host);
        QAction* active = menu->activeAction();
        if (c.key) {
            ASSERT_NE(active, nullptr);
            EXPECT_EQ(active->text(), QStringLiteral("Sign out here"));
        } else {
            // Opened by the mouse, the menu must leave no item active, so nothing looks chosen
            // before the pointer reaches it.
            EXPECT_EQ(active, nullptr);
        }
        // The menu is closed before the next case; left open, it could be the popup that case
        // finds.
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));
        settle(*host);
    }
}

// A sidebar's list beside the pane of a space, and a key that shows another space's pane in its place.
struct Spaces {
    // Whether each space has a list of its own (its rows made anew as the space changes).
    bool listOfItsOwn = false;

    // The space number goes into the ids: the pane is "space-1" at first and "space-2" after the
    // key, so it counts as a different view and is replaced. The list keeps its identity across
    // that change unless it too gets an id with the number.
    Node body(Context& c) const {
        auto space = c.state<int>("space", 1);
        auto section = c.state<std::optional<std::string>>("section", std::string("home"));
        // The section starts at "home", so the Home row is the open one, the row expected to
        // receive the keyboard in both tests below.
        Node list = List(ListOptions{ListStyle::sidebar, section.binding()},
                         {Text("Home").tag(std::string("home")).testId("home"),
                          Text("Notes").tag(std::string("notes")).testId("notes")});
        if (listOfItsOwn)
            list.id("list-" + std::to_string(*space));
        Node pane = VStack({Button("Edit", [] {}), Button("Share", [] {})});
        pane.id("space-" + std::to_string(*space));
        Node next = Button("Next space", [space] { space.set(*space + 1); });
        // No modifier is named here, and the tests press Ctrl+2, so a shortcut without one takes
        // the command key.
        next.keyboardShortcut(Key("2"));
        return HStack({std::move(list), std::move(pane), std::move(next)});
    }
};

// A key that shows another pane while the window itself has the keyboard gives it to the list's open row
// that stayed, so that a control has it (a screen reader names it); where a control of the list had it, it
// keeps it.
TEST(Interaction, AKeyThatShowsAnotherPaneGivesTheOpenRowTheKeyboard) {
    auto host = show(Node(Spaces{}));
    QWidget* home = host->findTestId("home");
    // Puts the keyboard on the window itself, where no control has it. The assertion below
    // confirms this, as otherwise the test could pass without the focus having moved.
    host->window()->setFocus(Qt::OtherFocusReason);
    settle(*host);
    ASSERT_EQ(QApplication::focusWidget(), host->window());
    QTest::keyClick(host.get(), Qt::Key_2, Qt::ControlModifier);
    settle(*host);
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    // The row's view or a widget inside it may hold the focus; either counts as the row having it.
    EXPECT_TRUE(now == home || home->isAncestorOf(now))
        << "the keyboard is on " << now->metaObject()->className();
}

// Where each space has a list of its own, a key that shows another space with the keyboard on a row gives it
// to the new list's open row.
TEST(Interaction, AKeyThatShowsAnotherSpacesListGivesItsOpenRowTheKeyboard) {
    auto host = show(Node(Spaces{.listOfItsOwn = true}));
    // A QPointer turns null when its widget is deleted. A plain pointer could equal the new row's
    // address if memory were reused, and the check that the row was made anew would then fail by
    // chance.
    const QPointer<QWidget> was = host->findTestId("home");
    was->setFocus(Qt::TabFocusReason);
    settle(*host);
    ASSERT_TRUE(was->hasFocus() || was->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(host.get(), Qt::Key_2, Qt::ControlModifier);
    settle(*host);
    // Looked up again after the key, since the test id now belongs to the new list's row.
    QWidget* home = host->findTestId("home");
    ASSERT_NE(home, nullptr);
    EXPECT_NE(home, was.data()) << "the new space's list is made anew";
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now == home || home->isAncestorOf(now))
        << "the keyboard is on " << now->metaObject()->className();
}

} // namespace
} // namespace tandro::ui::qt
