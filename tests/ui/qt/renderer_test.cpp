#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/async/test_world.hpp"
#include "base/observe/observe.hpp"
#include "tests/support/qt_settle.hpp"
#include "tests/ui/qt/qt_app.hpp"
#include "ui/core/first_picture.hpp"
#include "ui/core/map_projection.hpp"
#include "ui/core/map_tiles.hpp"
#include "ui/qt/contents/text_field_content.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/windows/presenter.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

namespace tandro::ui::qt {
namespace {

using testing::settle;

struct Window {
    std::unique_ptr<ViewHost> host;

    explicit Window(Node root, QSize size = {400, 300}) {
        testing::app();
        host = std::make_unique<ViewHost>(Environment{}, testing::testLogger());
        host->resize(size);
        host->show();
        host->activateWindow();
        host->mount(std::move(root));
        settle(*host);
    }
    NodeView* view(const std::string& id) const {
        NodeView* v = host->findTestId(id);
        EXPECT_NE(v, nullptr) << id;
        return v;
    }
    // Rebuilds every view, as a change of the environment does.
    void rebuildAll() {
        host->tree().changeEnvironment(
            [](Environment& e) { e.locale = e.locale == "en_US" ? "en_GB" : "en_US"; });
        host->flushNow();
        settle(*host);
    }
};

QLineEdit* lineEdit(NodeView* v) {
    auto* content = dynamic_cast<TextFieldContent*>(v->content());
    return content ? content->lineEdit() : nullptr;
}

// A row with a field of its own; its typed text lives in the row's state.
struct Row {
    std::string key;
    Node body(Context& c) const {
        auto text = c.state<std::string>("text", "");
        return TextField("Name", text.binding()).testId("field-" + key);
    }
};

struct Rows {
    std::shared_ptr<std::vector<std::string>> order;
    Node body(Context&) const {
        return VStack(VStackOptions{HAlign::leading, 4}, [&] {
            std::vector<Node> rows;
            for (const auto& k : *order)
                rows.push_back(Node(Row{k}).id(k));
            return rows;
        }());
    }
};

TEST(Renderer, ReorderingAKeyedListKeepsTheWidgetsAndTheFocusedFieldsText) {
    auto order = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a", "b", "c"});
    Window w(Rows{order});
    NodeView* a = w.view("field-a");
    NodeView* b = w.view("field-b");
    QLineEdit* edit = lineEdit(b);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "hello");
    settle(*w.host);
    ASSERT_EQ(edit->text(), "hello");

    *order = {"c", "a", "b"};
    w.rebuildAll();

    EXPECT_EQ(w.view("field-b"), b);
    EXPECT_EQ(w.view("field-a"), a);
    EXPECT_EQ(lineEdit(b), edit);
    EXPECT_EQ(edit->text(), "hello");
    EXPECT_TRUE(edit->hasFocus());
    // The widgets stand in the new order.
    const int yc = w.view("field-c")->mapTo(w.host.get(), QPoint()).y();
    const int ya = a->mapTo(w.host.get(), QPoint()).y();
    const int yb = b->mapTo(w.host.get(), QPoint()).y();
    EXPECT_LT(yc, ya);
    EXPECT_LT(ya, yb);

    // A row that leaves and comes back is a new identity with new state.
    *order = {"c", "a"};
    w.rebuildAll();
    *order = {"c", "a", "b"};
    w.rebuildAll();
    EXPECT_EQ(lineEdit(w.view("field-b"))->text(), "");
}

struct Field {
    std::shared_ptr<std::string> stored;
    bool upper = false;
    Node body(Context&) const {
        auto s = stored;
        const bool up = upper;
        Binding<std::string> b{[s] { return *s; },
                               [s, up](std::string v) {
                                   if (up)
                                       for (auto& ch : v)
                                           ch = static_cast<char>(
                                               std::toupper(static_cast<unsigned char>(ch)));
                                   *s = std::move(v);
                               }};
        return TextField("Note", b).testId("field");
    }
};

TEST(Renderer, ABindingRoundTripsTypedTextWithoutLosingTheCursor) {
    for (bool upper : {false, true}) {
        SCOPED_TRACE(upper ? "normalising binding" : "plain binding");
        auto stored = std::make_shared<std::string>("helo");
        Window w(Field{stored, upper});
        QLineEdit* edit = lineEdit(w.view("field"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), upper ? "helo" : "helo");
        edit->setFocus();
        edit->setCursorPosition(3);
        QTest::keyClicks(edit, "l");
        EXPECT_EQ(*stored, upper ? "HELLO" : "hello");
        // The binding's value comes back on the next build.
        w.rebuildAll();
        EXPECT_EQ(edit->text().toStdString(), upper ? "HELLO" : "hello");
        EXPECT_EQ(edit->cursorPosition(), 4);
        QTest::keyClicks(edit, "x");
        w.rebuildAll();
        EXPECT_EQ(edit->text().toStdString(), upper ? "HELLXO" : "hellxo");
        EXPECT_EQ(edit->cursorPosition(), 5);
    }
}

// A field whose focus the model holds, as the composer's is; `focus` reaches the model's binding from
// outside.
struct FocusedField {
    bool multiline = false;
    std::shared_ptr<Binding<bool>> focus;
    Node body(Context& c) const {
        auto text = c.state<std::string>("text", "");
        auto focused = c.state<bool>("focused", true);
        *focus = focused.binding();
        Node field = multiline
                         ? TextField("Ask", text.binding(), TextFieldOptions{.minLines = 2, .maxLines = 4})
                         : TextField("Ask", text.binding());
        field.focused(focused.binding());
        return VStack({std::move(field).testId("field"), Text(focused.get() ? "in" : "out")});
    }
};

// A menu over the field lends it the keys only: the field keeps the window's focus, the model hears of no
// loss, and the keys come back to the field as the menu closes. What the model asks meanwhile still holds.
TEST(Renderer, AFieldUnderAMenuHasTheKeysBackAsItClosesUnlessTheModelLetThemGo) {
    for (const bool multiline : {false, true})
        for (const bool letGo : {false, true}) {
            SCOPED_TRACE(std::string(multiline ? "several lines" : "one line") + (letGo ? ", let go" : ""));
            auto focus = std::make_shared<Binding<bool>>();
            Window w(FocusedField{multiline, focus});
            auto* content = dynamic_cast<TextFieldContent*>(w.view("field")->content());
            ASSERT_NE(content, nullptr);
            QWidget* field = multiline ? static_cast<QWidget*>(content->textEdit())
                                       : static_cast<QWidget*>(content->lineEdit());
            settle(*w.host);
            ASSERT_TRUE(field->hasFocus()) << "the model gives the field the keys";
            QMenu menu(w.host.get());
            menu.addAction(QStringLiteral("Choose a file"));
            menu.popup(field->mapToGlobal(QPoint(4, 4)));
            settle(*w.host);
            EXPECT_TRUE(focus->get()) << "the model hears of no loss";
            EXPECT_EQ(w.host->focusWidget(), field) << "the field keeps the window's focus";
            if (letGo)
                focus->set(false);
            settle(*w.host);
            menu.hide();
            settle(*w.host);
            EXPECT_EQ(field->hasFocus(), !letGo);
            EXPECT_EQ(focus->get(), !letGo);
        }
}

// Space opens a menu button's menu as it goes down, as a button with a menu does (a Wayland compositor
// takes the menu's grab only with the serial of the key's last event); its coming up, or the key held
// repeating, opens no other. A plain button still clicks as the key comes up.
TEST(Renderer, SpaceOpensAMenuAsItGoesDown) {
    int clicks = 0;
    Window w(HStack({Menu(Text("Add"), [] { return std::vector<MenuItem>{MenuItem::button("Photo", [] {})}; })
                         .testId("add"),
                     Button("Plain", [&clicks] { ++clicks; }).testId("plain")}));
    QWidget* add = w.view("add")->content()->widget();
    QWidget* plain = w.view("plain")->content()->widget();
    int opened = 0;
    // Each menu that opens is counted and closed at the next turn of the loop.
    const auto closeWhatOpens = [&] {
        QTimer::singleShot(0, [&opened] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                ++opened;
                menu->close();
            }
        });
    };
    add->setFocus();
    closeWhatOpens();
    QTest::keyPress(add, Qt::Key_Space);
    settle(*w.host);
    EXPECT_EQ(opened, 1) << "the press opens the menu";
    closeWhatOpens();
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(add, &repeat);
    QTest::keyRelease(add, Qt::Key_Space);
    settle(*w.host);
    EXPECT_EQ(opened, 1) << "the key repeating and coming up open no other";
    plain->setFocus();
    QTest::keyPress(plain, Qt::Key_Space);
    EXPECT_EQ(clicks, 0);
    QTest::keyRelease(plain, Qt::Key_Space);
    EXPECT_EQ(clicks, 1) << "a plain button clicks as the key comes up";
}

// So does a button that opens a popover: its action runs as Space goes down, once.
TEST(Renderer, SpaceOpensAPopoverAsItGoesDown) {
    auto shown = std::make_shared<bool>(false);
    int taps = 0;
    Binding<bool> presented{[shown] { return *shown; }, [shown](bool v) { *shown = v; }};
    Node opener = Button("Switch", [&taps] { ++taps; }).testId("switch");
    opener.popover(presented, [] { return Text("Rows"); });
    Window w(VStack({std::move(opener)}));
    QWidget* button = w.view("switch")->content()->widget();
    button->setFocus();
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_EQ(taps, 1) << "the press opens it";
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(button, &repeat);
    QTest::keyRelease(button, Qt::Key_Space);
    EXPECT_EQ(taps, 1) << "the key repeating and coming up do nothing more";
}

// What a popover's button opens is made and shown within the input's own handling, the key still down or
// the click just ended, as a menu is: on Wayland the pop-up's grab is taken with the input's serial, which
// weston refuses once a newer input (a quick tap's release) has come.
TEST(Renderer, APopoverShowsWithinTheInputThatOpensIt) {
    struct Switcher {
        Node body(Context& c) const {
            auto open = c.state<bool>("open", false);
            Binding<bool> shown{[open] { return open.get(); }, [open](bool v) { open.set(v); }};
            Node name = Button("Switch", [open] { open.set(true); });
            name.testId("switch").popover(shown, [] { return VStack({Text("Rows"), Text("Me")}); });
            return name;
        }
    };
    enum class By { space, returnKey, click };
    for (const By by : {By::space, By::returnKey, By::click}) {
        SCOPED_TRACE(static_cast<int>(by));
        Window w{Node(Switcher{})};
        QWidget* button = w.view("switch")->content()->widget();
        button->setFocus();
        switch (by) {
        case By::space:
            QTest::keyPress(button, Qt::Key_Space);
            break;
        case By::returnKey:
            QTest::keyPress(button, Qt::Key_Return);
            break;
        case By::click:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
        // No turn of the loop has run since the input.
        const std::vector<QWidget*> shown = w.host->presenter().windows();
        ASSERT_EQ(shown.size(), 1U) << "the popover is made at once";
        EXPECT_TRUE(shown.front()->isVisible()) << "and shown";
        EXPECT_NE(shown.front()->windowHandle(), nullptr) << "its window made";
        settle(*w.host);
        EXPECT_EQ(w.host->presenter().windows().size(), 1U) << "it stays";
    }
}

// A popover opened from a control already drawn shows before the rest of its window catches up with the
// press (on Wayland its grab goes to the compositor as it shows), and is named by its control once that
// has: the control's name changing with the press names it.
TEST(Renderer, APopoverShowsBeforeTheRestOfItsWindowAndIsNamedAfter) {
    struct Opener {
        Node body(Context& c) const {
            auto open = c.state<bool>("open", false);
            Binding<bool> shown{[open] { return open.get(); }, [open](bool v) { open.set(v); }};
            Node name = Button("Switch", [open] { open.set(true); });
            name.testId("switch")
                .accessibilityLabel(open.get() ? "Switch, open" : "Switch")
                .popover(shown, [] { return VStack({Text("Rows")}); });
            return VStack({std::move(name), Text(open.get() ? "Open" : "Closed").testId("state")});
        }
    };
    // What the rest of the window said as the popover showed.
    struct AtShow : QObject {
        QWidget* state = nullptr;
        std::optional<QString> said;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && qobject_cast<PopoverWindow*>(watched) && !said)
                said = QAccessible::queryAccessibleInterface(state)->text(QAccessible::Name);
            return false;
        }
    };
    Window w{Node(Opener{})};
    AtShow watch;
    watch.state = w.view("state")->content()->widget();
    ASSERT_EQ(QAccessible::queryAccessibleInterface(watch.state)->text(QAccessible::Name), "Closed");
    qApp->installEventFilter(&watch);
    QWidget* button = w.view("switch")->content()->widget();
    button->setFocus();
    QTest::keyPress(button, Qt::Key_Space);
    qApp->removeEventFilter(&watch);
    const std::vector<QWidget*> shown = w.host->presenter().windows();
    ASSERT_EQ(shown.size(), 1U) << "the popover is made at once";
    EXPECT_EQ(watch.said, "Closed") << "it shows before the rest of the window syncs";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(watch.state)->text(QAccessible::Name), "Open")
        << "which syncs within the same press";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(shown.front())->text(QAccessible::Name), "Switch, open")
        << "and names it by what opened it";
}

// A view that leaves part of itself out of the window's first picture.
struct HeldBack {
    Node body(Context& c) const {
        return VStack({Text("Frame").testId("frame"),
                       c.env().get(windowDrawn) ? Text("Detail").testId("detail") : Empty()});
    }
};

TEST(Renderer, WhatWaitsForTheFirstPictureComesOnceTheWindowHasDrawn) {
    testing::app();
    Environment held;
    held.set(windowDrawn, false);
    ViewHost host(held, testing::testLogger());
    host.resize(400, 300);
    host.mount(HeldBack{});
    settle(host);
    EXPECT_NE(host.findTestId("frame"), nullptr);
    EXPECT_EQ(host.findTestId("detail"), nullptr);

    host.show();
    host.repaint();
    settle(host);
    EXPECT_NE(host.findTestId("detail"), nullptr);
    EXPECT_TRUE(host.tree().environment().get(windowDrawn));

    // A window that shows everything at once is drawn as it is.
    Window plain(HeldBack{});
    EXPECT_NE(plain.host->findTestId("detail"), nullptr);
}

TEST(Renderer, StacksSpacersPaddingAndFramesPlaceTheirChildren) {
    Window w(VStack(VStackOptions{HAlign::leading, 0},
                    {HStack({Text("left").testId("left"), Spacer(), Text("right").testId("right")})
                         .padding(10)
                         .testId("row"),
                     ColorFill(Color(role::accent)).frame(100, 40).testId("box"), Spacer()}),
             QSize(400, 300));
    QWidget* root = w.host.get();
    const QRect row(w.view("row")->mapTo(root, QPoint()), w.view("row")->size());
    EXPECT_EQ(row.left(), 0);
    EXPECT_EQ(row.width(), 400);
    const QPoint left = w.view("left")->mapTo(root, QPoint());
    const QPoint right = w.view("right")->mapTo(root, QPoint());
    EXPECT_EQ(left.x(), 10);
    EXPECT_EQ(left.y(), 10);
    EXPECT_EQ(right.x() + w.view("right")->width(), 390);
    NodeView* box = w.view("box");
    EXPECT_EQ(box->size(), QSize(100, 40));
    EXPECT_EQ(box->mapTo(root, QPoint()).x(), 0);
    EXPECT_EQ(box->mapTo(root, QPoint()).y(), row.bottom() + 1);
}

// Flexible columns share what a row's fixed parts leave equally, whatever their texts ask for, and a
// column whose least width is more than its share keeps that least.
TEST(Renderer, AStacksFlexibleColumnsShareTheRestEqually) {
    const auto column = [](const std::string& text, const std::string& id) {
        Node c = Text(text);
        c.frame(FrameSpec{.maxWidth = infinity, .alignment = Alignment::leading()}).testId(id);
        return c;
    };
    Node wide = Text("A one-line text far wider than its share of the row");
    wide.lineLimit(1).fixedSize(true, false);
    Node kept = HStack({std::move(wide)});
    kept.frame(FrameSpec{.maxWidth = infinity}).testId("kept");
    for (const int width : {420, 640, 900}) {
        SCOPED_TRACE(width);
        Window w(HStack(HStackOptions{VAlign::top, 10},
                        {column("Paid this month and more", "a"), column("Owed", "b"), column("Late", "c"),
                         ColorFill(Color::black()).frame(50, 10).testId("fixed")}),
                 QSize(width, 200));
        const int a = w.view("a")->width(), b = w.view("b")->width(), c = w.view("c")->width();
        EXPECT_LE(std::abs(a - b), 1);
        EXPECT_LE(std::abs(b - c), 1);
        EXPECT_EQ(w.view("fixed")->width(), 50);
        EXPECT_NEAR(a + b + c, width - 50 - 30, 2);
    }
    Window w(HStack(HStackOptions{VAlign::top, 10}, {column("Short", "short"), std::move(kept)}),
             QSize(500, 200));
    EXPECT_GE(w.view("kept")->width(), w.view("kept")->minimumSizeHint().width());
    EXPECT_LT(w.view("short")->width(), w.view("kept")->width());
}

// Flexible columns that lay out what they hold by the room they are given (a week's days) settle at the
// width they share: each is given its share once a layout, and laid out for it once.
TEST(Renderer, PlacedColumnsSharingARowSettle) {
    std::vector<Node> days;
    for (int i = 0; i < 7; ++i)
        days.push_back(Node(Placed([](Size size) {
                           return std::vector<Placement>{
                               {{0, 0, size.width, size.height}, Text(std::to_string(size.width))}};
                       })).testId("day-" + std::to_string(i)));
    for (const int width : {869, 870, 871, 874}) {
        SCOPED_TRACE(width);
        Window w(HStack(HStackOptions{VAlign::top, 0}, std::vector<Node>(days)), QSize(width, 200));
        ASSERT_TRUE(tandro::test::settle(std::chrono::seconds(5)));
        int total = 0;
        for (int i = 0; i < 7; ++i) {
            NodeView* day = w.view("day-" + std::to_string(i));
            total += day->width();
            EXPECT_LE(std::abs(day->width() - width / 7), 1);
        }
        EXPECT_EQ(total, width);
    }
}

// A one-line text that may shrink is whole at every width down to its least scale, whatever rounding the
// font's sizes take; a grid holds fewer cells a row where such a text would be cut at that scale.
TEST(Renderer, AShrinkingLineIsWholeDownToItsLeastScaleAndAGridTakesFewerColumnsBelowIt) {
    const std::string figure = "CA$18,420.00";
    Node natural = Text(figure);
    natural.font(Font::of(TextStyle::title2, Weight::semibold)).lineLimit(1).fixedSize().testId("natural");
    Window sized(VStack({std::move(natural)}));
    const int full = sized.view("natural")->width();
    std::vector<Node> lines;
    for (const double ratio : {0.71, 0.75, 0.8, 0.85, 0.9, 0.93, 0.97, 0.99}) {
        Node line = Text(figure);
        line.font(Font::of(TextStyle::title2, Weight::semibold))
            .lineLimit(1)
            .minimumScale(0.7)
            .frame(std::floor(full * ratio), 40)
            .testId("at-" + std::to_string(ratio));
        lines.push_back(std::move(line));
    }
    Window w(VStack(std::move(lines)), QSize(400, 500));
    for (auto* t : w.host->findChildren<TextWidget*>()) {
        t->grab();
        EXPECT_FALSE(t->elided()) << t->width() << " of " << full;
    }

    const auto grid = [&] {
        std::vector<Node> cells;
        for (int i = 0; i < 3; ++i) {
            Node value = Text(figure);
            value.font(Font::of(TextStyle::title2, Weight::semibold)).lineLimit(1).minimumScale(0.7);
            cells.push_back(std::move(value));
        }
        return AdaptiveGrid(GridOptions{10, std::nullopt, 10, 10, HAlign::leading, VAlign::top, 3},
                            std::move(cells))
            .testId("grid");
    };
    for (const int width : {full * 3 + 20, (full * 3) / 2, full / 2 + 10}) {
        SCOPED_TRACE(width);
        Window g(grid(), QSize(width, 300));
        for (auto* t : g.host->findChildren<TextWidget*>()) {
            t->grab();
            EXPECT_FALSE(t->elided()) << t->width() << " of " << full;
        }
    }
}

TEST(Renderer, TextStopsAtItsLineLimitWithAnEllipsis) {
    const std::string longText(400, 'x');
    Window w(VStack(
        {Text("a few words that wrap " + longText).lineLimit(2).frame(FrameSpec{.width = 200}).testId("t")}));
    auto* text = w.view("t")->findChild<TextWidget*>();
    ASSERT_NE(text, nullptr);
    const int oneLine = QFontMetrics(text->look().font).height();
    EXPECT_LE(text->height(), 2 * oneLine + 2);
    EXPECT_GE(text->height(), 2 * oneLine - 2);
    text->grab();
    EXPECT_TRUE(text->elided());
}

struct Scrolled {
    Node body(Context&) const {
        std::vector<Node> rows;
        for (int i = 0; i < 100; ++i)
            rows.push_back(Text("Row " + std::to_string(i)).frame(FrameSpec{.height = 30}).id(i));
        return ScrollView(VStack(std::move(rows))).testId("scroll");
    }
};

TEST(Renderer, AScrollViewKeepsItsPositionAcrossRebuilds) {
    Window w(Scrolled{}, QSize(300, 200));
    auto* area = w.view("scroll")->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    area->verticalScrollBar()->setValue(500);
    w.rebuildAll();
    EXPECT_EQ(area->verticalScrollBar()->value(), 500);
}

TEST(Renderer, ATextsHeightForAWidthFollowsItsLook) {
    TextWidget text;
    TextWidget::Look look;
    look.text = QStringLiteral("short");
    text.setLook(look);
    const int one = text.heightForWidth(120);
    EXPECT_EQ(text.heightForWidth(120), one);
    // Longer text at the same widths: the heights asked for before are not kept.
    look.text = QString(40, QChar('w')).replace(QChar('w'), QStringLiteral("word "));
    text.setLook(look);
    EXPECT_GT(text.heightForWidth(120), 2 * one);
    EXPECT_GT(text.heightForWidth(60), text.heightForWidth(120));
    look.lineLimit = 1;
    text.setLook(look);
    EXPECT_EQ(text.heightForWidth(120), one);
}

// A wrapped text whose last line would hold one short word alone is broken so that the word has company,
// on as many lines (at the same height), at every width of a few words or more where plain breaking leaves
// it alone, for each alignment; a text whose last word is long, or on one line, keeps its plain lines.
TEST(Renderer, AWrappedTextLeavesNoShortWordAloneOnItsLastLine) {
    testing::app();
    const QString reason = QStringLiteral(
        "Lets tandro read your Messages and Notes on this computer, so the assistant can answer from them "
        "when you turn it on.");
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    // The widths at which plain breaking leaves one short word alone, with their line counts.
    std::vector<std::pair<int, int>> runts;
    for (int width = 200; width <= 700; ++width) {
        QTextLayout plain(reason, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        plain.setTextOption(option);
        plain.beginLayout();
        int lines = 0, lastStart = 0;
        for (QTextLine line = plain.createLine(); line.isValid(); line = plain.createLine()) {
            line.setLineWidth(width);
            lastStart = line.textStart();
            ++lines;
        }
        plain.endLayout();
        if (lines >= 2 && !reason.mid(lastStart).trimmed().contains(QLatin1Char(' ')))
            runts.emplace_back(width, lines);
    }
    ASSERT_FALSE(runts.empty()) << "some width leaves \"on.\" alone";
    for (const auto alignment : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
        for (const auto& [width, lines] : runts) {
            SCOPED_TRACE(std::to_string(width) + " px, aligned " + std::to_string(alignment));
            TextWidget text;
            TextWidget::Look look;
            look.text = reason;
            look.font = font;
            look.alignment = alignment;
            text.setLook(look);
            text.resize(width, text.heightForWidth(width));
            (void)text.grab();
            ASSERT_EQ(text.drawnLines().size(), static_cast<qsizetype>(lines));
            EXPECT_TRUE(text.drawnLines().back().contains(QLatin1Char(' ')))
                << text.drawnLines().back().toStdString();
            EXPECT_FALSE(text.cutNow());
            EXPECT_TRUE(text.rect().contains(text.inkedRect().toAlignedRect().adjusted(1, 1, -1, -1)));
        }
    }
    // A long last word stays alone: no line is made narrower for it.
    TextWidget text;
    TextWidget::Look look;
    look.text = QStringLiteral("Turn on notifications for conversations");
    look.font = font;
    text.setLook(look);
    const int width = static_cast<int>(QFontMetricsF(font).horizontalAdvance(
                          QStringLiteral("Turn on notifications for "))) +
                      4;
    text.resize(width, text.heightForWidth(width));
    (void)text.grab();
    ASSERT_EQ(text.drawnLines().size(), 2);
    EXPECT_EQ(text.drawnLines().back(), QStringLiteral("conversations"));
}

// Plain lines of a text at a width: where each begins, and how wide the widest one's words are.
struct PlainLines {
    std::vector<int> starts;
    double widest = 0;
};

PlainLines plainLines(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    PlainLines out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        out.starts.push_back(line.textStart());
        out.widest = std::max(out.widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return out;
}

// A mark set apart by spaces keeps a lone last word no company: "› Keyboard." alone on its line is broken
// so that "Settings" goes down with it, on as many lines.
TEST(Renderer, AMarkBesideALoneLastWordGivesItNoCompany) {
    testing::app();
    const QString message = QString::fromUtf8(
        "Use Alt+Shift+Space for tandro instead, so both keep working? You can change it any time in "
        "Settings \u203a Keyboard.");
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    int tried = 0;
    for (int width = 200; width <= 600; ++width) {
        const PlainLines plain = plainLines(message, font, width);
        const auto lines = static_cast<int>(plain.starts.size());
        const int lastStart = plain.starts.empty() ? 0 : plain.starts.back();
        if (lines < 2 || message.mid(lastStart).trimmed() != QString::fromUtf8("\u203a Keyboard."))
            continue;
        SCOPED_TRACE(std::to_string(width) + " px");
        ++tried;
        TextWidget text;
        TextWidget::Look look;
        look.text = message;
        look.font = font;
        text.setLook(look);
        text.resize(width, text.heightForWidth(width));
        (void)text.grab();
        ASSERT_EQ(text.drawnLines().size(), static_cast<qsizetype>(lines));
        EXPECT_TRUE(text.drawnLines().back().contains(QStringLiteral("Settings")))
            << text.drawnLines().back().toStdString();
        EXPECT_FALSE(text.cutNow());
    }
    EXPECT_GT(tried, 0) << "some width leaves \"\u203a Keyboard.\" alone";
}

// A last word up to half the widest line is short: alone on its line it is given company where narrower
// lines give it some; a longer one keeps its line. Each row puts a last word of some letters after lines of
// twenty, at a width that leaves it alone: the longest word within the half and the shortest beyond it are
// rows of their own. A text whose last line is not a lone short word is laid out once at a width; one that
// is, again for the search and once more for the lines found. The titles of a week's posts, beside their
// badge, are broken so.
TEST(Renderer, AShortLastWordUpToHalfTheWidestLineIsGivenCompany) {
    testing::app();
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    const QFontMetricsF metrics(font);
    const QString line = QStringLiteral("xxxx xxxx xxxx xxxx ");
    const double half = metrics.horizontalAdvance(line.trimmed()) / 2;
    int within = 1;
    while (metrics.horizontalAdvance(QString(within + 1, QLatin1Char('x'))) <= half)
        ++within;
    struct Case {
        std::string name;
        QString text;
        int width;
        bool company;
    };
    const int lineWidth = static_cast<int>(std::ceil(metrics.horizontalAdvance(line.trimmed()))) + 2;
    std::vector<Case> cases;
    for (const auto& [letters, before] :
         std::vector<std::pair<int, int>>{{3, 1}, {within, 2}, {within, 1}, {within + 1, 1}, {16, 3}})
        cases.push_back({std::to_string(letters) + " letters after " + std::to_string(before) + " lines",
                         line.repeated(before) + QString(letters, QLatin1Char('x')), lineWidth,
                         letters <= within});
    QFont title = font;
    title.setWeight(QFont::DemiBold);
    for (const char* words : {"Meet Theo, our new mechanic", "Gift cards for the holidays",
                              "Winter tune-ups are back on Fridays"}) {
        const QString text = QString::fromUtf8(words);
        const QString first = text.left(text.lastIndexOf(QLatin1Char(' ')));
        cases.push_back({words, text,
                         static_cast<int>(std::ceil(QFontMetricsF(title).horizontalAdvance(first))) + 2,
                         true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont f = c.name.find("letters") != std::string::npos ? font : title;
        const PlainLines plain = plainLines(c.text, f, c.width);
        ASSERT_GE(plain.starts.size(), 2U);
        const QString last = c.text.mid(plain.starts.back());
        ASSERT_FALSE(last.contains(QLatin1Char(' '))) << "plain lines leave it alone";
        EXPECT_EQ(QFontMetricsF(f).horizontalAdvance(last) <= plain.widest / 2, c.company);

        TextWidget text;
        TextWidget::Look look;
        look.text = c.text;
        look.font = f;
        look.lineLimit = 4;
        text.setLook(look);
        const int before = text.layouts();
        text.resize(c.width, text.heightForWidth(c.width));
        (void)text.grab();
        ASSERT_EQ(text.drawnLines().size(), static_cast<qsizetype>(plain.starts.size()));
        EXPECT_FALSE(text.cutNow());
        if (c.company) {
            EXPECT_TRUE(text.drawnLines().back().contains(QLatin1Char(' ')))
                << text.drawnLines().back().toStdString();
            EXPECT_GE(text.layouts() - before, 3) << "the plain lines, the search, the lines found";
        } else {
            EXPECT_EQ(text.drawnLines().back(), last);
            EXPECT_EQ(text.layouts() - before, 1) << "a text with no short word alone is laid out once";
        }
    }
}

// A text that wraps with no lone last word costs one layout at a width, and none when it is painted there,
// nor when its height for that width is asked again.
TEST(Renderer, ACommonWrappedTextIsLaidOutOnceAtAWidth) {
    testing::app();
    TextWidget text;
    TextWidget::Look look;
    look.text = QStringLiteral("Gift cards for the holidays are on sale in the shop and on the website now");
    text.setLook(look);
    const int before = text.layouts();
    const int width = 180;
    const int height = text.heightForWidth(width);
    ASSERT_GT(height, QFontMetrics(text.font()).height());
    text.resize(width, height);
    (void)text.grab();
    EXPECT_EQ(text.heightForWidth(width), height);
    EXPECT_GE(text.drawnLines().size(), 2);
    EXPECT_TRUE(text.drawnLines().back().contains(QLatin1Char(' ')));
    EXPECT_EQ(text.layouts() - before, 1);
}

// The bounds of what a widget paints on a clear picture of it.
QRect inkOf(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), {});
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST(Renderer, EveryTextIsPaintedInsideItsWidgetOnTheSideItsAlignmentGives) {
    testing::app();
    enum class Side { left, middle, right, inside };
    struct Case {
        const char* name;
        QString text;
        std::optional<int> lines;
        Qt::Alignment alignment;
        Side side;
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };
    const QString words = QStringLiteral("Tell tandro about your business");
    const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD");
    const QString twoHebrew = hebrew + QChar(' ') + hebrew + QChar(' ') + hebrew;
    const auto rtl = Qt::RightToLeft;
    const Case cases[] = {
        {"one line, leading", "Sign in to tandro", 1, Qt::AlignLeft, Side::left},
        {"one line, centred", "Sign in to tandro", 1, Qt::AlignHCenter, Side::middle},
        {"one line, trailing", "Sign in to tandro", 1, Qt::AlignRight, Side::right},
        {"wrapping, leading", words, std::nullopt, Qt::AlignLeft, Side::left},
        {"wrapping, centred", words, std::nullopt, Qt::AlignHCenter, Side::middle},
        {"wrapping, trailing", words, std::nullopt, Qt::AlignRight, Side::right},
        {"two lines, centred", words, 2, Qt::AlignHCenter, Side::middle},
        // Leading is the start of the widget's direction, whatever the text's.
        {"right-to-left text, leading", hebrew, 1, Qt::AlignLeft, Side::left},
        {"right to left, leading", hebrew, 1, Qt::AlignLeft, Side::right, rtl},
        {"right to left, centred", hebrew, 1, Qt::AlignHCenter, Side::middle, rtl},
        {"right to left, trailing", hebrew, 1, Qt::AlignRight, Side::left, rtl},
        {"right to left wrapping, leading", twoHebrew, std::nullopt, Qt::AlignLeft, Side::right, rtl},
        {"right to left wrapping, centred", twoHebrew, std::nullopt, Qt::AlignHCenter, Side::middle, rtl},
        {"right to left wrapping, trailing", twoHebrew, std::nullopt, Qt::AlignRight, Side::left, rtl},
        // Cut short on its one line.
        {"one line cut, centred", words + words + words, 1, Qt::AlignHCenter, Side::inside},
        {"one line cut, trailing", words + words + words, 1, Qt::AlignRight, Side::inside},
        {"right to left cut, leading", twoHebrew + twoHebrew, 1, Qt::AlignLeft, Side::inside, rtl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWidget text;
        text.setLayoutDirection(c.direction);
        TextWidget::Look look;
        look.text = c.text;
        look.font.setPixelSize(17);
        look.color = Qt::black;
        look.lineLimit = c.lines;
        look.alignment = c.alignment;
        text.setLook(look);
        const int width = 200;
        text.resize(width, text.heightForWidth(width));
        const QRect ink = inkOf(text);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(text.rect().contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        EXPECT_TRUE(text.paintedRect().adjusted(-2, -2, 2, 2).contains(QRectF(ink)));
        // A text narrower than its widget stands on its side; one that fills it, anywhere.
        if (c.side != Side::inside) {
            EXPECT_LT(ink.width(), width - 12);
        }
        switch (c.side) {
        case Side::left:
            EXPECT_LE(ink.left(), 3);
            break;
        case Side::right:
            EXPECT_GE(ink.right(), width - 4);
            break;
        case Side::middle:
            EXPECT_NEAR(ink.center().x(), width / 2, 3);
            break;
        case Side::inside:
            break;
        }
    }
}

// A heading in a title's size, centred in a column wider than its words, as a step of signing in shows it.
TEST(Renderer, ACentredHeadingIsPaintedInTheMiddleOfItsColumn) {
    Window w(VStack({Text("Sign in to tandro")
                         .font(Font::of(TextStyle::title2, Weight::semibold))
                         .multilineAlignment(HAlign::center)
                         .frame(FrameSpec{.maxWidth = infinity})
                         .testId("heading")}),
             QSize(500, 200));
    auto* text = w.view("heading")->findChild<TextWidget*>();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->look().lineLimit, 1);
    const QRect ink = inkOf(*text);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(text->rect().contains(ink));
    EXPECT_NEAR(text->mapTo(w.host.get(), ink.center()).x(), 250, 4);
}

// A code's field, centred: its placeholder shows while it has the focus, until something is typed; and its
// ideal width holds its placeholder whole.
TEST(Renderer, ACentredFieldShowsItsPlaceholderWhileFocusedAndIsIdeallyWideEnoughForIt) {
    auto code = std::make_shared<std::string>();
    Binding<std::string> b{[code] { return *code; }, [code](std::string v) { *code = std::move(v); }};
    Window w(VStack({TextField("000000", b).multilineAlignment(HAlign::center).testId("code"),
                     TextField("+44 20 7946 0958, you@example.com", b).testId("handles")}));
    QLineEdit* field = lineEdit(w.view("code"));
    ASSERT_NE(field, nullptr);
    const auto placeholderInk = [&] {
        const QImage image = field->grab().toImage();
        const QColor colour = field->palette().color(QPalette::PlaceholderText);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)).rgb() == colour.rgb())
                    ++count;
        return count;
    };
    field->clearFocus();
    const int unfocused = placeholderInk();
    EXPECT_GT(unfocused, 0);
    field->setFocus();
    QTest::qWait(0);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_GT(placeholderInk(), unfocused / 2);
    QTest::keyClicks(field, "1");
    settle(*w.host);
    EXPECT_EQ(placeholderInk(), 0);

    QLineEdit* handles = lineEdit(w.view("handles"));
    ASSERT_NE(handles, nullptr);
    EXPECT_GT(handles->sizeHint().width(),
              QFontMetrics(handles->font()).horizontalAdvance(handles->placeholderText()));
}

// A transcript of rows beside a composer whose field writes a model property, as the Ask panel is.
struct Draft : rt::Observable {
    rt::Prop<std::string> text{};
};

struct Line {
    std::string text;
    Node body(Context&) const { return HStack({Text(text), Spacer(), Text("done").padding(4)}).padding(2); }
    bool operator==(const Line&) const = default;
};

struct DraftBox {
    std::shared_ptr<Draft> draft;
    Node body(Context&) const {
        auto d = draft;
        Binding<std::string> b{[d] { return d->text(); }, [d](std::string v) { d->text = std::move(v); }};
        return VStack(
            {TextField("Ask", b).testId("composer"), Text(std::to_string(d->text().size()) + " typed")});
    }
    bool operator==(const DraftBox&) const = default;
};

struct Transcript {
    std::shared_ptr<Draft> draft;
    int lines = 0;
    Node body(Context&) const {
        std::vector<Node> rows;
        for (int i = 0; i < lines; ++i)
            rows.push_back(Node(Line{"line " + std::to_string(i)}).id(std::to_string(i)));
        return VStack({ScrollView(VStack(std::move(rows))), DraftBox{draft}});
    }
};

TEST(Renderer, AKeySyncsTheWidgetsOfTheViewThatReadItWhateverStandsBesideIt) {
    std::vector<std::uint64_t> perKey;
    for (int lines : {2, 40}) {
        auto draft = std::make_shared<Draft>();
        Window w(Transcript{draft, lines});
        QLineEdit* edit = lineEdit(w.view("composer"));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A);
        settle(*w.host);
        const std::uint64_t before = w.host->context().widgetSyncs;
        QTest::keyClick(edit, Qt::Key_B);
        settle(*w.host);
        EXPECT_EQ(edit->text(), "ab");
        EXPECT_EQ(draft->text.peek(), "ab");
        perKey.push_back(w.host->context().widgetSyncs - before);
    }
    EXPECT_EQ(perKey[0], perKey[1]) << "the rows beside the composer are left alone";
    EXPECT_LE(perKey[1], 12u);
}

} // namespace
} // namespace tandro::ui::qt

namespace tandro::ui::qt {
namespace {

struct LazyRows {
    std::shared_ptr<std::vector<std::string>> log;
    Node body(Context&) const {
        std::vector<Node> rows;
        for (int i = 0; i < 60; ++i) {
            auto l = log;
            rows.push_back(Text("Row " + std::to_string(i))
                               .frame(FrameSpec{.height = 30})
                               .onDisappear([l, i] { l->push_back("gone " + std::to_string(i)); })
                               .testId("row-" + std::to_string(i))
                               .id(i));
        }
        return ScrollView(LazyVStack(VStackOptions{}, std::move(rows))).testId("scroll");
    }
};

// A list that asks, as it first appears, to show its last row: the ask comes before the renderer has the
// list, and is done once it does.
struct ScrolledAtFirst {
    Node body(Context& c) const {
        const auto proxy = c.scrollProxy("rows");
        std::vector<Node> rows;
        for (int i = 0; i < 40; ++i)
            rows.push_back(
                Text("Row " + std::to_string(i)).padding(8).testId("row-" + std::to_string(i)).id(i));
        Node list = ScrollView(ScrollOptions{.proxy = proxy}, VStack(std::move(rows)));
        list.onAppear([proxy] { proxy->scrollTo("39", UnitPoint::bottom()); }).testId("scroll");
        return list;
    }
};

TEST(Renderer, AScrollAskedForAsTheListAppearsIsDone) {
    Window w(ScrolledAtFirst{}, QSize(300, 200));
    settle(*w.host);
    auto* area = w.view("scroll")->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    NodeView* last = w.view("row-39");
    ASSERT_TRUE(last);
    const QPoint at = last->mapTo(area->viewport(), QPoint(0, 0));
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    EXPECT_GE(at.y(), 0);
    EXPECT_LE(at.y() + last->height(), area->viewport()->height() + 1);
}

// A transcript that follows its last row as it grows, until it is told to keep its place: then the last
// row growing, and the room for the list shrinking from below, move nothing that shows.
struct FollowedRows {
    std::shared_ptr<rt::Prop<int>> lastLines;
    std::shared_ptr<rt::Prop<int>> below;
    std::shared_ptr<ScrollProxy> proxy;
    Node body(Context&) const {
        std::vector<Node> rows;
        for (int i = 0; i < 30; ++i)
            rows.push_back(
                Text("Row " + std::to_string(i)).padding(8).testId("row-" + std::to_string(i)).id(i));
        rows.push_back(
            ColorFill(Color::black()).frame(FrameSpec{.height = 20.0 * lastLines->get()}).id("last"));
        Node list = ScrollView(ScrollOptions{.proxy = proxy}, VStack(std::move(rows)));
        list.testId("scroll");
        Node foot = ColorFill(Color::black()).frame(FrameSpec{.height = static_cast<double>(below->get())});
        return VStack({std::move(list), std::move(foot)});
    }
};

TEST(Renderer, AScrollThatKeepsItsPlaceMovesNothingAsTheContentGrows) {
    auto lastLines = std::make_shared<rt::Prop<int>>(1);
    auto below = std::make_shared<rt::Prop<int>>(0);
    auto proxy = std::make_shared<ScrollProxy>();
    Window w(FollowedRows{lastLines, below, proxy}, QSize(300, 300));
    // The follow is done at the turn after the layout it waits for.
    const auto rest = [&] {
        for (int i = 0; i < 3; ++i) {
            settle(*w.host);
            QCoreApplication::processEvents();
        }
    };
    rest();
    auto* area = w.view("scroll")->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    proxy->scrollTo("last", UnitPoint::bottom());
    rest();
    const int followed = area->verticalScrollBar()->value();
    EXPECT_GT(followed, 0);
    *lastLines = 3;
    rest();
    EXPECT_EQ(area->verticalScrollBar()->value(), followed + 40) << "it follows the growing row";
    proxy->keepPlace();
    rest();
    const QPoint at = w.view("row-20")->mapTo(w.host.get(), QPoint());
    *lastLines = 6;
    rest();
    *below = 60;
    rest();
    EXPECT_EQ(w.view("row-20")->mapTo(w.host.get(), QPoint()), at) << "nothing that shows moves";
}

// The names of a sideways strip's chips, and the strip of them in a window's top row.
std::vector<std::string> stripNames() {
    return {"Everything", "Actions", "Customers", "Invoices", "Products", "Bookings", "Messages", "Settings"};
}
Node strip(std::shared_ptr<ScrollProxy> proxy) {
    std::vector<Node> chips;
    for (const auto& name : stripNames())
        chips.push_back(Text(name).padding(8).testId(name).id(name));
    return VStack(
        {ScrollView(ScrollOptions{.axes = Axis::horizontal, .showsIndicators = false, .proxy = proxy},
                    HStack(HStackOptions{VAlign::center, 6}, std::move(chips)))
             .testId("strip"),
         Spacer()});
}

// A strip with room to spare, beside its label in a row, starts at its leading edge from its first layout on
// (not centred in the width its view had before its row was measured), whatever the window's width.
TEST(Renderer, AShortStripStartsAtItsLeadingEdgeOnItsFirstLayout) {
    for (const int width : {300, 600, 1000}) {
        SCOPED_TRACE(width);
        std::vector<Node> chips;
        for (const char* name : {"Parts", "Winter", "Accessories"})
            chips.push_back(Text(name).padding(8).testId(name));
        Window w(VStack({HStack(HStackOptions{VAlign::center, 6},
                                {Text("Categories:").testId("label"),
                                 ScrollView(ScrollOptions{.axes = Axis::horizontal, .showsIndicators = false},
                                            HStack(HStackOptions{VAlign::center, 6}, std::move(chips)))}),
                         Spacer()}),
                 QSize(width, 120));
        QWidget* label = w.view("label");
        QWidget* first = w.view("Parts");
        ASSERT_TRUE(label && first);
        const int labelEnd = label->mapTo(w.host.get(), QPoint(label->width(), 0)).x();
        EXPECT_LE(first->mapTo(w.host.get(), QPoint(0, 0)).x() - labelEnd, 8);
    }
}

// A sideways strip's arrows move it about a page, to a chip's edge: the chip beside the arrow shows whole,
// "Everything" too when it comes back.
TEST(Renderer, AStripsArrowsScrollToAChipsEdge) {
    const std::vector<std::string> names = stripNames();
    Window w(strip(nullptr), QSize(230, 120));
    auto* area = w.view("strip")->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    const auto mark = [&](const char* name) -> QWidget* {
        for (QWidget* c : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->accessibleName() == QLatin1String(name))
                return c;
        return nullptr;
    };
    QWidget* before = mark("Scroll left");
    QWidget* after = mark("Scroll right");
    ASSERT_TRUE(before && after);
    // Whole: the first chip that shows beside the leading arrow starts clear of it.
    // At the end the last chip is what shows whole.
    QScrollBar* bar = area->horizontalScrollBar();
    const auto checkWhole = [&](const std::string& step) {
        if (bar->value() == bar->maximum())
            return;
        const int left = before->isVisible() ? before->geometry().right() + 1 : 0;
        const int right = after->isVisible() ? after->geometry().left() : area->viewport()->width();
        bool first = true;
        for (const auto& name : names) {
            NodeView* chip = w.view(name);
            const QPoint at = chip->mapTo(area->viewport(), QPoint(0, 0));
            if (at.x() + chip->width() <= left || at.x() >= right)
                continue;
            if (first) {
                EXPECT_GE(at.x(), left) << name << " is cut at the leading arrow, " << step;
            }
            first = false;
        }
    };
    for (int i = 0; i < 10 && bar->value() < bar->maximum(); ++i) {
        QTest::mouseClick(after, Qt::LeftButton);
        settle(*w.host);
        checkWhole("forward " + std::to_string(i));
    }
    EXPECT_EQ(bar->value(), bar->maximum());
    for (int i = 0; i < 10 && bar->value() > 0; ++i) {
        QTest::mouseClick(before, Qt::LeftButton);
        settle(*w.host);
        checkWhole("back " + std::to_string(i));
    }
    EXPECT_EQ(bar->value(), 0);
}

// A strip asked to show its last chip keeps it in view as it lays out again, until an arrow is used: that
// scroll by hand stays, whatever lays out after it. The arrow takes its press.
TEST(Renderer, AStripsArrowEndsFollowingTheChipAskedFor) {
    auto proxy = std::make_shared<ScrollProxy>();
    Window w(strip(proxy), QSize(230, 120));
    auto* area = w.view("strip")->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->horizontalScrollBar();
    proxy->scrollTo("Settings");
    settle(*w.host);
    ASSERT_EQ(bar->value(), bar->maximum()) << "the strip shows its last chip";
    QWidget* before = nullptr;
    for (QWidget* c : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->accessibleName() == QLatin1String("Scroll left"))
            before = c;
    ASSERT_TRUE(before && before->isVisible());
    // The press is the arrow's, not the window's (a frameless panel moves on a press nothing took).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), before->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(before, &press);
    EXPECT_TRUE(press.isAccepted());
    QTest::mouseClick(before, Qt::LeftButton);
    settle(*w.host);
    const int scrolled = bar->value();
    EXPECT_LT(scrolled, bar->maximum());
    // Something in the strip lays out again (a chip's hover, a count): the strip stays where the arrow put
    // it.
    QCoreApplication::postEvent(area->widget(), new QEvent(QEvent::LayoutRequest));
    w.host->resize(w.host->width() + 1, w.host->height());
    settle(*w.host);
    EXPECT_EQ(bar->value(), scrolled);
}

TEST(Renderer, ALazyStackBuildsRowsAsTheyComeNearAndRowsThatScrollOutOfViewDisappear) {
    auto log = std::make_shared<std::vector<std::string>>();
    Window w(LazyRows{log}, QSize(300, 200));
    auto* area = w.view("scroll")->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    settle(*w.host);
    const Instance* first = w.view("row-0")->instance();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->offscreen());
    // The rows after the first screenfuls are not built yet; built ones out of view have disappeared.
    EXPECT_EQ(w.host->findTestId("row-59"), nullptr);
    EXPECT_NE(std::find(log->begin(), log->end(), "gone 15"), log->end());
    EXPECT_EQ(std::find(log->begin(), log->end(), "gone 0"), log->end());

    // Scrolled to the end of what is built, the next rows are built, up to the last.
    for (int i = 0; i < 20 && !w.host->findTestId("row-59"); ++i) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        settle(*w.host);
    }
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    settle(*w.host);
    const Instance* last = w.view("row-59")->instance();
    ASSERT_TRUE(last);
    EXPECT_TRUE(first->offscreen());
    EXPECT_FALSE(last->offscreen());
    EXPECT_NE(std::find(log->begin(), log->end(), "gone 0"), log->end());
}

} // namespace
} // namespace tandro::ui::qt

namespace tandro::ui::qt {
namespace {

// A map's annotations stand at their projected places (anchored as they ask) under the framing camera; a drag
// moves them with the pointer and hands the new camera to the tree.
TEST(Renderer, AMapPlacesItsAnnotationsAndADragPansIt) {
    auto moved = std::make_shared<std::optional<MapCamera>>();
    MapProps props;
    props.annotations = {{"a", 49.30, -123.15, "A", UnitPoint::center()},
                         {"b", 49.26, -123.09, "B", UnitPoint::bottom()}};
    props.setCamera = [moved](std::optional<MapCamera> c) { *moved = c; };
    Node a(circle());
    a.frame(20, 20).testId("a");
    Node b(circle());
    b.frame(10, 30).testId("b");
    Node map = MapView(props, {a, b});
    map.frame(400, 300).testId("map");
    Window w(map, {400, 300});
    NodeView* mapView = w.view("map");
    const Size size{static_cast<double>(mapView->width()), static_cast<double>(mapView->height())};
    const MapCamera camera = mercator::fit({{49.30, -123.15}, {49.26, -123.09}}, size, 36);
    auto centreOf = [&](const std::string& id) {
        const QRect r(w.view(id)->mapTo(mapView, QPoint()), w.view(id)->size());
        return QPointF(r.x() + r.width() / 2.0, r.y() + r.height() / 2.0);
    };
    const Point pa = mercator::toView(camera, size, {49.30, -123.15});
    EXPECT_NEAR(centreOf("a").x(), pa.x, 1.5);
    EXPECT_NEAR(centreOf("a").y(), pa.y, 1.5);
    const Point pb = mercator::toView(camera, size, {49.26, -123.09});
    // Anchored at its bottom: the place is under the middle of its lower edge.
    EXPECT_NEAR(centreOf("b").y() + 15, pb.y, 1.5);

    // The content's own widget takes the pointer.
    QWidget* surface = mapView->content()->widget();
    const QPointF before = centreOf("a");
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(300, 250));
    QMouseEvent drag(QEvent::MouseMove, QPointF(340, 270), surface->mapToGlobal(QPointF(340, 270)),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(surface, &drag);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(340, 270));
    settle(*w.host);
    EXPECT_NEAR(centreOf("a").x() - before.x(), 40, 1.5);
    EXPECT_NEAR(centreOf("a").y() - before.y(), 20, 1.5);
    ASSERT_TRUE(moved->has_value());
    EXPECT_LT((*moved)->longitude, camera.longitude);
}

// Tiles of one colour from memory, or none at all (a server out of reach).
struct PaintedTiles : MapTiles {
    std::optional<QColor> colour;
    std::vector<MapTile> asked;
    Credit credit_{"\u00a9 Test contributors", "https://example.com/copyright"};

    explicit PaintedTiles(std::optional<QColor> c) : colour(c) {}
    rt::Task<std::optional<Picture>> tile(MapTile t) override {
        asked.push_back(t);
        if (!colour)
            co_return std::nullopt;
        QImage picture(256, 256, QImage::Format_RGBX8888);
        picture.fill(*colour);
        co_return Picture{
            256, 256, static_cast<std::size_t>(picture.bytesPerLine()),
            std::vector<std::uint8_t>(picture.constBits(), picture.constBits() + picture.sizeInBytes())};
    }
    int deepest() const override { return 19; }
    const Credit& credit() const override { return credit_; }
};

// A map draws the base map's tiles in view under its annotations, with the source's credit in a corner; when
// the tiles cannot be had the annotations stand on plain ground with a line that says so. An annotation
// with a higher z-index stands over one given after it.
TEST(Renderer, AMapDrawsItsTilesUnderItsAnnotationsOrSaysTheyCouldNotLoad) {
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "tiles" : "no tiles");
        auto tiles =
            std::make_shared<PaintedTiles>(reachable ? std::optional(QColor(10, 200, 30)) : std::nullopt);
        MapProps props;
        props.annotations = {{"pin", 49.28, -123.12, "Pin", UnitPoint::bottom()},
                             {"mark", 49.28, -123.12, "", UnitPoint::center()}};
        Node pin(circle());
        pin.frame(20, 20).offset(0, -8).zIndex(1).testId("pin");
        Node mark(circle());
        mark.frame(34, 34).testId("mark");
        Node map = MapView(props, {pin, mark});
        map.frame(400, 300).testId("map").environment(
            [tiles](Environment& e) { e.set(mapTilesKey, std::shared_ptr<MapTiles>(tiles)); });
        Window w(map, {400, 300});
        settle(*w.host);
        NodeView* mapView = w.view("map");
        QWidget* surface = mapView->content()->widget();
        const Size size{static_cast<double>(surface->width()), static_cast<double>(surface->height())};
        EXPECT_EQ(tiles->asked.size(),
                  mercator::tilesInView(mercator::fit({{49.28, -123.12}}, size, 36), size, 19).size());
        QString credit, offline;
        for (const auto* label : surface->findChildren<QLabel*>())
            if (label->isVisible())
                (label->text().contains("Test contributors") ? credit : offline) = label->text();
        EXPECT_TRUE(credit.contains("\u00a9 Test contributors")) << credit.toStdString();
        EXPECT_EQ(offline, reachable ? QString() : QString("The map couldn\u2019t load."));
        const QColor corner = surface->grab().toImage().pixelColor(5, 5);
        EXPECT_EQ(corner == QColor(10, 200, 30), reachable);
        // The pin stands whole 8 points above its anchored place, over the mark where the two meet.
        const Point place =
            mercator::toView(mercator::fit({{49.28, -123.12}}, size, 36), size, {49.28, -123.12});
        const QRect pinRect(w.view("pin")->mapTo(surface, QPoint()), w.view("pin")->size());
        EXPECT_NEAR(pinRect.y() + pinRect.height(), place.y - 8, 1.5);
        EXPECT_EQ(w.view("pin")->content()->widget()->geometry(), QRect(0, 0, 20, 20));
        QWidget* top = surface->childAt(pinRect.center().x(), pinRect.bottom() - 2);
        EXPECT_TRUE(top == w.view("pin") || w.view("pin")->isAncestorOf(top));
    }
}

// The map's visible labels: the credit and the line that says the map couldn't load.
std::pair<QLabel*, QLabel*> mapLabels(QWidget* surface) {
    QLabel *credit = nullptr, *offline = nullptr;
    for (auto* label : surface->findChildren<QLabel*>()) {
        if (label->text().contains("contributors"))
            credit = label;
        else if (label->text().contains("couldn"))
            offline = label;
    }
    return {credit, offline};
}

// Tiles that could not be had are asked for again after a pause that grows, and the line that says so goes
// once they load; nothing more is asked after that.
TEST(Renderer, AMapAsksAgainForTilesThatFailedAndItsLineGoesWhenTheyLoad) {
    rt::test::World world;
    auto tiles = std::make_shared<PaintedTiles>(std::nullopt);
    MapProps props;
    props.annotations = {{"mark", 49.28, -123.12, "", UnitPoint::center()}};
    Node mark(circle());
    mark.frame(20, 20);
    Node map = MapView(props, {mark});
    map.frame(400, 300).testId("map").environment(
        [tiles](Environment& e) { e.set(mapTilesKey, std::shared_ptr<MapTiles>(tiles)); });
    Window w(map, {400, 300});
    const auto turn = [&] {
        for (int i = 0; i < 3; ++i) {
            world.runUntilIdle();
            settle(*w.host);
        }
    };
    turn();
    QWidget* surface = w.view("map")->content()->widget();
    const auto [credit, offline] = mapLabels(surface);
    ASSERT_TRUE(credit && offline);
    const std::size_t inView = tiles->asked.size();
    ASSERT_GT(inView, 0u);
    EXPECT_TRUE(offline->isVisible());
    const auto after = [&](double seconds) {
        world.advance(rt::secs(seconds));
        turn();
        return tiles->asked.size();
    };
    EXPECT_EQ(after(1.9), inView);
    EXPECT_EQ(after(0.1), 2 * inView);
    EXPECT_EQ(after(3.9), 2 * inView);
    EXPECT_EQ(after(0.1), 3 * inView);
    EXPECT_TRUE(offline->isVisible());
    // The server is back: the next ask draws the tiles and the line goes.
    tiles->colour = QColor(10, 200, 30);
    EXPECT_EQ(after(7.9), 3 * inView);
    EXPECT_EQ(after(0.1), 4 * inView);
    EXPECT_FALSE(offline->isVisible());
    EXPECT_EQ(surface->grab().toImage().pixelColor(5, 5), QColor(10, 200, 30));
    EXPECT_EQ(after(3600), 4 * inView);
}

// Over a base map, the framing keeps every mark whole below the line at the top and above the credit at the
// bottom, whether the line shows or not.
TEST(Renderer, AMapsFramingKeepsTheLineAndTheCreditClear) {
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "tiles" : "no tiles");
        auto tiles =
            std::make_shared<PaintedTiles>(reachable ? std::optional(QColor(10, 200, 30)) : std::nullopt);
        MapProps props;
        const double places[][2] = {{49.35, -123.12}, {49.20, -123.10}, {49.27, -123.18}};
        std::vector<Node> marks;
        for (std::size_t i = 0; i < std::size(places); ++i) {
            const std::string id = "mark-" + std::to_string(i);
            props.annotations.push_back({id, places[i][0], places[i][1], "", UnitPoint::center()});
            Node mark(circle());
            mark.frame(34, 34).testId(id);
            marks.push_back(std::move(mark));
        }
        Node map = MapView(props, marks);
        map.frame(400, 300).testId("map").environment(
            [tiles](Environment& e) { e.set(mapTilesKey, std::shared_ptr<MapTiles>(tiles)); });
        Window w(map, {400, 300});
        QWidget* surface = w.view("map")->content()->widget();
        const auto [credit, offline] = mapLabels(surface);
        ASSERT_TRUE(credit && offline);
        EXPECT_EQ(offline->isVisible(), !reachable);
        const int top = offline->y() + offline->height(); // where the line ends, shown or not
        for (std::size_t i = 0; i < std::size(places); ++i) {
            const QRect mark(w.view("mark-" + std::to_string(i))->mapTo(surface, QPoint()),
                             w.view("mark-" + std::to_string(i))->size());
            EXPECT_GE(mark.top(), top) << i;
            EXPECT_LE(mark.bottom(), credit->y()) << i;
        }
    }
}

// Two columns where there is room, the second alone where there is not; a flag takes its button away.
struct Columns {
    std::shared_ptr<bool> extra;
    Node body(Context&) const {
        Node left = VStack({Button("First", [] {}).testId("first")});
        left.id("left");
        std::vector<Node> parts{Button("Second", [] {}).testId("second")};
        if (*extra)
            parts.push_back(Button("Extra", [] {}).testId("extra"));
        Node right = VStack(std::move(parts));
        right.id("right");
        return Placed([left, right](Size size) {
            if (size.width < 300)
                return std::vector<Placement>{{{0, 0, size.width, size.height}, right}};
            return std::vector<Placement>{{{0, 0, size.width / 2, size.height}, left},
                                          {{size.width / 2, 0, size.width / 2, size.height}, right}};
        });
    }
};

TEST(Renderer, TheKeyboardMovesToWhatShowsWhenItsViewGivesWayOrGoes) {
    auto extra = std::make_shared<bool>(true);
    Window w(Columns{extra}, {400, 200});
    const auto control = [&w](const std::string& id) { return w.view(id)->content()->widget(); };
    // Its column gives way as the window narrows: the keyboard goes to what took its place.
    control("first")->setFocus();
    settle(*w.host);
    ASSERT_EQ(QApplication::focusWidget(), control("first"));
    w.host->resize(250, 200);
    settle(*w.host);
    EXPECT_EQ(w.host->findTestId("first"), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), control("second"));
    // The widget with the keyboard goes with a rebuild: the keyboard stays in the part that stayed.
    control("extra")->setFocus();
    settle(*w.host);
    ASSERT_EQ(QApplication::focusWidget(), control("extra"));
    *extra = false;
    w.rebuildAll();
    EXPECT_EQ(QApplication::focusWidget(), control("second"));
    // Where the keyboard is and still shows, it stays.
    w.host->resize(400, 200);
    settle(*w.host);
    EXPECT_EQ(QApplication::focusWidget(), control("second"));
}

// A button the keyboard is on turns off with a rebuild: Qt passes the keyboard on to the field after it "by
// Tab", and the field keeps its text unselected, as the program gave it the keyboard (the next key typed
// replaces nothing).
struct ButtonBeforeAField {
    std::shared_ptr<bool> off;
    Node body(Context& c) const {
        auto name = c.state<std::string>("name", std::string("Winter tyre"));
        Node add = Button("Add", [] {}).testId("add");
        add.disabled(*off);
        return VStack({std::move(add), TextField("Name", name.binding()).testId("name")});
    }
};

TEST(Renderer, AFieldTheKeyboardIsPassedOnToByARebuildSelectsNothing) {
    auto off = std::make_shared<bool>(false);
    Window w(ButtonBeforeAField{off}, {300, 200});
    QWidget* add = w.view("add")->content()->widget();
    add->setFocus(Qt::OtherFocusReason);
    settle(*w.host);
    ASSERT_EQ(QApplication::focusWidget(), add);
    *off = true;
    w.rebuildAll();
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr) << "the field has the keyboard";
    EXPECT_EQ(field->text(), QStringLiteral("Winter tyre"));
    EXPECT_FALSE(field->hasSelectedText());
}

// A page below a button of its own, its first control scrolled out of view, and a control after the page.
struct PageBelowAHeader {
    Node body(Context&) const {
        std::vector<Node> rows{Button("Add a photo", [] {}).testId("photo")};
        for (int i = 0; i < 40; ++i)
            rows.push_back(Text("Row " + std::to_string(i)).frame(FrameSpec{.height = 30}).id(i));
        rows.push_back(Button("Save", [] {}).testId("save"));
        return VStack({Button("Back to the list", [] {}).testId("back"),
                       ScrollView(VStack(std::move(rows))).testId("page"),
                       Button("Done", [] {}).testId("done")});
    }
};

// Whether the widget shows whole in its scroll area's viewport.
bool wholeInView(QScrollArea& area, QWidget& widget) {
    const QRect shown(widget.mapTo(area.viewport(), QPoint(0, 0)), widget.size());
    return area.viewport()->rect().contains(shown);
}

// A control that takes the keyboard is scrolled into view, however the keyboard comes: Tab from outside the
// page, Shift+Tab from after it, the program; a click leaves the page where it is.
TEST(Renderer, AControlThatTakesTheKeyboardIsScrolledIntoView) {
    Window w(PageBelowAHeader{}, QSize(300, 300));
    auto* area = w.view("page")->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    const auto control = [&w](const std::string& id) { return w.view(id)->content()->widget(); };
    struct Case {
        const char* from;
        const char* to;
        int scrolledTo;
        std::optional<Qt::Key> key;
    };
    const int bottom = area->verticalScrollBar()->maximum();
    ASSERT_GT(bottom, 500);
    for (const Case c : {Case{"back", "photo", bottom, Qt::Key_Tab}, Case{"done", "save", 0, Qt::Key_Backtab},
                         Case{"back", "save", 0, std::nullopt}}) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        area->verticalScrollBar()->setValue(c.scrolledTo);
        control(c.from)->setFocus(Qt::OtherFocusReason);
        settle(*w.host);
        ASSERT_FALSE(wholeInView(*area, *control(c.to)));
        if (c.key)
            QTest::keyClick(QApplication::focusWidget(), *c.key);
        else
            control(c.to)->setFocus(Qt::OtherFocusReason);
        settle(*w.host);
        ASSERT_EQ(QApplication::focusWidget(), control(c.to));
        EXPECT_TRUE(wholeInView(*area, *control(c.to)));
    }
    area->verticalScrollBar()->setValue(0);
    settle(*w.host);
    QWidget* save = control("save");
    // Half in view: a click takes the keyboard there and the page stays.
    const int half =
        save->mapTo(area->viewport(), QPoint(0, 0)).y() - area->viewport()->height() + save->height() / 2;
    area->verticalScrollBar()->setValue(half);
    settle(*w.host);
    const int before = area->verticalScrollBar()->value();
    QTest::mouseClick(save, Qt::LeftButton, {}, QPoint(save->width() / 2, 2));
    settle(*w.host);
    EXPECT_EQ(area->verticalScrollBar()->value(), before);
}

// A page of controls far apart, each out of view of the others.
struct ControlsFarApart {
    Node body(Context&) const {
        std::vector<Node> rows;
        for (int c = 0; c < 4; ++c) {
            rows.push_back(Button("Control " + std::to_string(c), [] {}).testId("c" + std::to_string(c)));
            for (int i = 0; i < 15; ++i)
                rows.push_back(Text("Row").frame(FrameSpec{.height = 30}).id(c * 100 + i));
        }
        return ScrollView(VStack(std::move(rows))).testId("page");
    }
};

// The page stays where the person scrolled it when the keyboard comes back to the control it was on: its
// window activated again, a popup over it closed. Tab then brings the next control into view.
TEST(Renderer, APageKeepsItsPlaceAsItsWindowGetsTheKeyboardBackAndTabBringsTheNextControl) {
    Window w(ControlsFarApart{}, QSize(300, 300));
    auto* area = w.view("page")->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    const auto control = [&w](const std::string& id) { return w.view(id)->content()->widget(); };
    control("c0")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle(*w.host);
    ASSERT_EQ(QApplication::focusWidget(), control("c1"));
    ASSERT_TRUE(wholeInView(*area, *control("c1")));
    bar->setValue(0);
    settle(*w.host);
    ASSERT_FALSE(wholeInView(*area, *control("c1")));

    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
    w.host->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w.host.get(); }));
    settle(*w.host);
    EXPECT_EQ(QApplication::focusWidget(), control("c1"));
    EXPECT_EQ(bar->value(), 0) << "the window getting the keyboard back scrolled the page";

    // A popup closing gives the keyboard back as Qt and the program's menus do.
    control("c1")->clearFocus();
    control("c1")->setFocus(Qt::PopupFocusReason);
    settle(*w.host);
    EXPECT_EQ(QApplication::focusWidget(), control("c1"));
    EXPECT_EQ(bar->value(), 0) << "the popup closing scrolled the page";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle(*w.host);
    ASSERT_EQ(QApplication::focusWidget(), control("c2"));
    EXPECT_TRUE(wholeInView(*area, *control("c2")));
}

// The wheel over a pop-up picker, a date or a number box in a page scrolls the page and leaves the value,
// until the person gives the control the keyboard.
TEST(Renderer, TheWheelOverAControlInAPageScrollsThePageUntilTheControlHasTheKeyboard) {
    auto status = std::make_shared<int>(0);
    auto count = std::make_shared<std::int64_t>(5);
    auto when = std::make_shared<WallTime>(std::chrono::sys_days{std::chrono::year{2026} / 1 / 15});
    std::vector<Node> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back(Text("Above").frame(FrameSpec{.height = 30}).id(i));
    rows.push_back(
        Picker("Show it", Binding<int>{[status] { return *status; }, [status](int v) { *status = v; }},
               std::vector<PickerChoice<int>>{{0, "On sale"}, {1, "Draft (hidden)"}, {2, "Archived"}},
               PickerStyle::menu)
            .testId("picker"));
    rows.push_back(
        DatePicker("Until", Binding<WallTime>{[when] { return *when; }, [when](WallTime t) { *when = t; }})
            .testId("date"));
    rows.push_back(
        Stepper(Text("Seats"),
                Binding<std::int64_t>{[count] { return *count; }, [count](std::int64_t v) { *count = v; }}, 0,
                20)
            .testId("stepper"));
    for (int i = 10; i < 30; ++i)
        rows.push_back(Text("Below").frame(FrameSpec{.height = 30}).id(i));
    Window w(ScrollView(VStack(std::move(rows))).testId("page"), QSize(300, 300));
    auto* area = w.view("page")->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    // The keyboard starts on the window, as in a window that first shows with no field.
    w.host->setFocus(Qt::OtherFocusReason);
    struct Case {
        const char* id;
        QWidget* control;
    };
    const Case cases[] = {{"picker", w.view("picker")->findChild<QComboBox*>()},
                          {"date", w.view("date")->findChild<QDateTimeEdit*>()},
                          {"stepper", w.view("stepper")->findChild<QSpinBox*>()}};
    const auto turn = [](QWidget& over) {
        const QPointF at(over.width() / 2.0, over.height() / 2.0);
        QWheelEvent wheel(at, over.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // As the window system's: only those go on to the widgets under the pointer's.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(&over, &wheel);
    };
    const auto values = [&] { return std::make_tuple(*status, *count, *when); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(c.control, nullptr);
        EXPECT_EQ(c.control->focusPolicy() & Qt::WheelFocus, Qt::StrongFocus)
            << "the wheel gives it no keyboard";
        bar->setValue(c.control->parentWidget()->mapTo(area->widget(), QPoint(0, 0)).y() - 100);
        settle(*w.host);
        const int before = bar->value();
        const auto was = values();
        turn(*c.control);
        settle(*w.host);
        EXPECT_GT(bar->value(), before) << "the page scrolls";
        EXPECT_EQ(values(), was) << "the value stays";
        EXPECT_FALSE(c.control->hasFocus());
    }
    // Given the keyboard, the number box takes the wheel.
    QWidget* stepper = cases[2].control;
    stepper->setFocus(Qt::TabFocusReason);
    settle(*w.host);
    turn(*stepper);
    settle(*w.host);
    EXPECT_EQ(*count, 4);
}

// A plain wheel over a map in a page that scrolls moves the page and says on the map how to zoom; Ctrl and
// the wheel zoom the map and leave the page, and so does a plain wheel once a click gave the map the
// keyboard.
TEST(Renderer, AWheelOverAMapInAScrolledPageMovesThePageAndCtrlZooms) {
    auto moved = std::make_shared<int>(0);
    MapProps props;
    props.annotations = {{"a", 49.30, -123.15, "A", UnitPoint::center()}};
    props.setCamera = [moved](std::optional<MapCamera>) { ++*moved; };
    std::vector<Node> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back(Text("Above").frame(FrameSpec{.height = 30}).id(i));
    Node map = MapView(props, {});
    map.frame(FrameSpec{.height = 200}).testId("map");
    rows.push_back(std::move(map));
    for (int i = 10; i < 30; ++i)
        rows.push_back(Text("Below").frame(FrameSpec{.height = 30}).id(i));
    Window w(ScrollView(VStack(std::move(rows))).testId("page"), QSize(300, 300));
    auto* area = w.view("page")->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    QWidget* surface = w.view("map")->content()->widget();
    bar->setValue(surface->mapTo(area->widget(), QPoint(0, 0)).y() - 50);
    settle(*w.host);
    const auto turn = [surface](Qt::KeyboardModifiers keys) {
        const QPointF at(surface->width() / 2.0, surface->height() / 2.0);
        QWheelEvent wheel(at, surface->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, keys,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(surface, &wheel);
    };
    const auto hint = [surface] {
        for (const auto* l : surface->findChildren<QLabel*>())
            if (l->isVisible() && l->text().contains(QLatin1String("Ctrl")))
                return true;
        return false;
    };
    const int before = bar->value();
    turn(Qt::NoModifier);
    settle(*w.host);
    EXPECT_GT(bar->value(), before) << "the page scrolls";
    EXPECT_EQ(*moved, 0) << "the map keeps its zoom";
    EXPECT_TRUE(hint()) << "the map says how to zoom";

    const int scrolled = bar->value();
    turn(Qt::ControlModifier);
    settle(*w.host);
    EXPECT_EQ(bar->value(), scrolled) << "the page stays";
    EXPECT_EQ(*moved, 1) << "Ctrl and the wheel zoom the map";

    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(10, 10));
    settle(*w.host);
    EXPECT_TRUE(surface->hasFocus()) << "a click gives the map the keyboard";
    const int clicked = *moved;
    turn(Qt::NoModifier);
    settle(*w.host);
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_GT(*moved, clicked) << "with the keyboard, the plain wheel zooms";
}

// A list of invoices, and in its place the invoice a click on one opens: its one control at its end, far
// below, and a way back to the list, where the row of the invoice open last shows as selected.
struct Invoices : rt::Observable {
    rt::Prop<std::optional<int>> open{};
    std::optional<int> last;
};

struct InvoicesPage {
    std::shared_ptr<Invoices> invoices;
    Node body(Context&) const {
        auto m = invoices;
        std::vector<Node> rows;
        if (const auto open = m->open()) {
            rows.push_back(
                Button("Back to the list", [m] { m->open = std::nullopt; }).testId("back").id("back"));
            for (int i = 0; i < 30; ++i)
                rows.push_back(Text("Line " + std::to_string(i)).frame(FrameSpec{.height = 30}).id(i));
            rows.push_back(Button("Send a reminder", [] {}).testId("remind"));
        } else {
            for (int i = 0; i < 3; ++i) {
                Node row = Button("Invoice " + std::to_string(i),
                                  [m, i] {
                                      m->last = i;
                                      m->open = i;
                                  })
                               .testId("invoice" + std::to_string(i))
                               .id("invoice" + std::to_string(i));
                if (m->last == i)
                    row.accessibilityTraits(AccessibilityTrait::selected);
                rows.push_back(std::move(row));
            }
        }
        return ScrollView(VStack(std::move(rows))).testId("page");
    }
};

// A page a click opens, where the keyboard was on something it replaced, opens at its top with the keyboard
// on the page itself, not on its one control far below; the way back by a click puts it on the row that was
// open.
TEST(Renderer, APageAClickOpensStartsAtItsTopAndTheWayBackKeepsTheOpenRow) {
    auto invoices = std::make_shared<Invoices>();
    Window w(InvoicesPage{invoices}, QSize(300, 300));
    const auto control = [&w](const std::string& id) { return w.view(id)->content()->widget(); };
    // The keyboard on the first row; the click is on another.
    control("invoice0")->setFocus(Qt::TabFocusReason);
    settle(*w.host);
    QWidget* row = control("invoice1");
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    settle(*w.host);
    ASSERT_EQ(invoices->open.peek(), std::optional<int>(1));
    auto* area = w.view("page")->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0) << "the invoice opens at its top";
    EXPECT_NE(QApplication::focusWidget(), control("remind"));
    EXPECT_EQ(QApplication::focusWidget(), w.host.get()) << "the keyboard is on the page itself";
    QTest::keyClick(w.host.get(), Qt::Key_Tab);
    settle(*w.host);
    EXPECT_EQ(QApplication::focusWidget(), control("back")) << "Tab goes to its first control";

    QWidget* back = control("back");
    QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(back->width() / 2, back->height() / 2));
    settle(*w.host);
    ASSERT_EQ(invoices->open.peek(), std::nullopt);
    EXPECT_EQ(QApplication::focusWidget(), control("invoice1")) << "the keyboard is on the row that was open";
}

// A list of products in a lazy column under a search field, and the product a click on a row opens: beside
// the list, or alone in the list's place, a Save at its top over its Name field far below.
struct Catalogue : rt::Observable {
    rt::Prop<std::optional<int>> open{};
    bool alone = false;
};

struct CataloguePage {
    std::shared_ptr<Catalogue> catalogue;
    Node body(Context& c) const {
        auto m = catalogue;
        auto search = c.state<std::string>("search", std::string());
        std::vector<Node> rows;
        for (int i = 0; i < 3; ++i) {
            Node row = Button("Product " + std::to_string(i), [m, i] {
                           m->open = i;
                       }).testId("product" + std::to_string(i));
            if (m->open() == i)
                row.accessibilityTraits(AccessibilityTrait::selected);
            rows.push_back(VStack({std::move(row), Divider()}).id(i));
        }
        Node list =
            VStack({TextField("Search", search.binding()).testId("search"), LazyVStack({}, std::move(rows))});
        list.id("list");
        Node title = Text("Products");
        title.id("title");
        if (!m->open())
            return m->alone ? VStack({std::move(title), std::move(list)})
                            : VStack({std::move(title), HStack({std::move(list), Text("Pick one")})});
        std::vector<Node> page{Button("Save", [] {}).testId("save")};
        for (int i = 0; i < 12; ++i)
            page.push_back(Text("Line " + std::to_string(i)).frame(FrameSpec{.height = 30}).id(i));
        auto name = c.state<std::string>("name", std::string("Winter tyre"));
        page.push_back(TextField("Name", name.binding()).testId("name"));
        Node product = ScrollView(VStack(std::move(page))).testId("page").id("page");
        if (m->alone)
            return VStack({std::move(title), std::move(product)});
        return VStack({std::move(title), HStack({std::move(list), std::move(product)})});
    }
};

// A click on a list's row gives it the keyboard, from a field or another part of the window, and the page it
// opens takes the keyboard as Return on the row would: the row keeps it beside the list, the page staying at
// its top; the page alone has it in its first field, scrolled into view where it lies under the fold.
TEST(Renderer, AClickOnAListsRowGivesItTheKeyboardAndThePageTakesItAsFromTheRow) {
    struct Case {
        const char* name;
        bool alone;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"beside, from the search", false, "search", "product1"},
        {"beside, from another row", false, "product0", "product1"},
        {"alone, from the search", true, "search", "name"},
        {"alone, from another row", true, "product0", "name"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto catalogue = std::make_shared<Catalogue>();
        catalogue->alone = k.alone;
        Window w(CataloguePage{catalogue}, QSize(600, 240));
        const auto control = [&w](const std::string& id) { return w.view(id)->content()->widget(); };
        control(k.from)->setFocus(Qt::TabFocusReason);
        settle(*w.host);
        QWidget* row = control("product1");
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
        settle(*w.host);
        ASSERT_EQ(catalogue->open.peek(), std::optional<int>(1));
        QWidget* to = control(k.to);
        EXPECT_TRUE(QApplication::focusWidget() == to || to->isAncestorOf(QApplication::focusWidget()))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "none");
        auto* area = w.view("page")->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        if (k.alone) {
            const QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            const QRect field(focused->mapTo(area->viewport(), QPoint(0, 0)), focused->size());
            EXPECT_TRUE(area->viewport()->rect().contains(field))
                << "the field with the keyboard is shown" << field.y() << "," << field.height() << " in "
                << area->viewport()->height() << " at " << area->verticalScrollBar()->value() << " of "
                << area->verticalScrollBar()->maximum();
        } else {
            EXPECT_EQ(area->verticalScrollBar()->value(), 0) << "the page opens at its top";
        }
    }
}

// A field of several lines, framed and named, is one stop of Tab, and the stop carries its name.
TEST(Renderer, AFieldOfSeveralLinesIsOneTabStop) {
    auto text = std::make_shared<std::string>();
    Binding<std::string> about{[text] { return *text; }, [text](std::string v) { *text = std::move(v); }};
    Node field = TextField("", about, TextFieldOptions{.minLines = 4, .maxLines = 12});
    field.textFieldStyle(TextFieldStyle::plain)
        .padding(6)
        .frame(FrameSpec{.minHeight = 80, .alignment = Alignment::topLeading()})
        .background(Color(role::raised), roundedRectangle(8))
        .border(Color(role::separator), 1, roundedRectangle(8))
        .accessibilityLabel("About it")
        .testId("about");
    Window w(VStack({Button("Before", [] {}).testId("before"), std::move(field),
                     Button("After", [] {}).testId("after")}),
             QSize(300, 300));
    const auto control = [&w](const std::string& id) { return w.view(id)->content()->widget(); };
    control("before")->setFocus(Qt::OtherFocusReason);
    settle(*w.host);
    std::vector<QWidget*> stops;
    for (int i = 0; i < 3 && QApplication::focusWidget() != control("after"); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle(*w.host);
        stops.push_back(QApplication::focusWidget());
    }
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[1], control("after"));
    ASSERT_NE(stops[0], nullptr);
    EXPECT_TRUE(w.view("about")->isAncestorOf(stops[0]));
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(stops[0]);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("About it"));
}

TEST(Renderer, ALinkInAListIsItsWholeRow) {
    Node list = List({Section({NavigationLink(Text("Orders"), [] {
                                   return Text("The orders").navigationTitle("Orders");
                               }).testId("orders")})});
    Window w(NavigationStack(std::move(list)).testId("stack"), {400, 300});
    NodeView* link = w.view("orders");
    ASSERT_NE(link, nullptr);
    // The row reaches across the list, so a click at its far end (by the chevron) opens the page.
    EXPECT_GT(link->width(), 300);
    QWidget* button = link->content()->widget();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 8, button->height() / 2));
    settle(*w.host);
    bool pushed = false;
    for (const auto* t : w.host->findChildren<TextWidget*>())
        pushed = pushed || (t->isVisible() && t->look().text == "The orders");
    EXPECT_TRUE(pushed);
}

} // namespace
} // namespace tandro::ui::qt
