/*
 * Checks how text fields take keys and submits, and how a few layouts place their content. Most
 * cases are rows of a table: a row builds a view, may send input through a Driver, and then checks
 * what the view shows and which events it noted in the Record that view and check share. Checks of
 * position and size apply only where the driver can say where an element was placed. The two tests
 * at the end go straight to the Qt host's text edit instead, because they need keys sent without
 * settling in between, or the edit's own line count and scroll range.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "tests/ui/qt/interaction_table.hpp"
#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/contents/text_field_content.hpp"
#include "ui/qt/windows/view_host.hpp"

namespace tandro::ui::interaction {

namespace {

using Events = std::vector<std::string>;

// A field that grows to four lines; Return notes what it submits and clears it, as a composer does, and the
// submitted texts show below it.
struct Composer {
    RecordPtr record;
    // When false, no submit handler is attached at all, and Return is then expected to add a line
    // instead of submitting.
    bool submits = true;
    Node body(Context& c) const {
        auto draft = c.state<std::string>("draft", "");
        auto sent = c.state<std::vector<std::string>>("sent", {});
        // The handler captures this copy of the shared pointer and not the struct itself, so it
        // holds the record on its own and does not depend on the Composer still being there when
        // Return is pressed.
        auto r = record;
        Node field = TextField("Ask", draft.binding(), TextFieldOptions{.minLines = 1, .maxLines = 4});
        if (submits)
            field.onSubmit([r, draft, sent] {
                // The draft is read here and again for the list before it is cleared; clearing it
                // first would note and store an empty text. Typing "Hi" and Return notes "submit
                // Hi", adds "Hi" to the list and leaves the draft empty.
                r->note("submit " + draft.get());
                // Works on a copy and sets the whole list back, so the change goes through the
                // state's own setter.
                auto all = sent.get();
                all.push_back(draft.get());
                sent.set(std::move(all));
                draft.set("");
            });
        std::vector<Node> column{field.testId("field")};
        // One line per submit in the order sent; a text sent twice shows twice.
        for (const auto& s : sent.get())
            column.push_back(Text("sent " + s));
        return VStack(std::move(column));
    }
};

// A field and a Send button that notes the field's text and clears it, as the Ask composer's does.
struct SendBox {
    RecordPtr record;
    Node body(Context& c) const {
        auto draft = c.state<std::string>("draft", "");
        auto r = record;
        // The action reads the draft when it is clicked, not when the body is built, so it notes
        // whatever the typed keys have put there by then.
        Node send = Button("Send", [r, draft] {
            r->note("send " + draft.get());
            draft.set("");
        });
        return VStack({TextField("Ask", draft.binding(), TextFieldOptions{.minLines = 1, .maxLines = 4})
                           .testId("field"),
                       send.testId("send")});
    }
};

// Where the element sits across the window, when the host lays things out.
void expectCentred(Driver& d, const std::string& testId, double windowWidth) {
    // Without a placement this checks nothing and passes, so a row that must also hold on other
    // hosts needs a check of its own beside it.
    if (const auto at = d.placed(testId)) {
        // Compares middles, within 2: an element 260 wide in a window of 480 should start near
        // 110, since 110 + 130 = 240.
        EXPECT_NEAR(at->x + at->width / 2, windowWidth / 2, 2) << testId << " at " << at->x;
    }
}

// Rows that give no windowSize compare against a width of 480, so they rely on that being the
// table's default. Rows without an input are checked just as they open.
std::vector<Row> fieldRows() {
    return {
        Row{.name = "return submits a field that grows",
            .view = [](const RecordPtr& r) { return Node(Composer{r}); },
            .input =
                [](Driver& d) {
                    d.type("field", "Hi");
                    d.key(Key::returnKey());
                },
            .check =
                [](Driver& d, const Record& r) {
                    EXPECT_EQ(r.events, Events{"submit Hi"});
                    EXPECT_TRUE(d.showsText("sent Hi"));
                    // The submit clears only the bound draft, so an empty field shows that the
                    // change also reached the field itself.
                    EXPECT_EQ(d.value("field"), "");
                }},
        Row{.name = "shift return starts a new line in a field that grows",
            .view = [](const RecordPtr& r) { return Node(Composer{r}); },
            .input =
                [](Driver& d) {
                    d.type("field", "ab");
                    // The submit handler is attached in this row, so the empty event list shows
                    // that Shift keeps Return away from it.
                    d.key(Key::returnKey(), KeyModifiers::shift);
                },
            .check =
                [](Driver& d, const Record& r) {
                    EXPECT_TRUE(r.events.empty());
                    EXPECT_EQ(d.value("field"), "ab\n");
                }},
        Row{.name = "return starts a new line in a field that grows and submits nothing",
            .view =
                [](const RecordPtr& r) {
                    return Node(Composer{r, false});
                },
            .input =
                [](Driver& d) {
                    d.type("field", "ab");
                    d.key(Key::returnKey());
                },
            .check = [](Driver& d, const Record&) { EXPECT_EQ(d.value("field"), "ab\n"); }},
        Row{.name = "text typed after a submit stays in the order typed",
            .view = [](const RecordPtr& r) { return Node(Composer{r}); },
            .input =
                [](Driver& d) {
                    d.type("field", "First");
                    d.key(Key::returnKey());
                    // The drivers settle after every input, so this text meets a field already
                    // cleared. FieldKeys below covers keys that arrive before that.
                    d.type("field", "Who is");
                },
            .check =
                [](Driver& d, const Record& r) {
                    EXPECT_EQ(r.events, Events{"submit First"});
                    EXPECT_EQ(d.value("field"), "Who is");
                }},
        Row{.name = "a click right after typing sees every key typed before it",
            .view = [](const RecordPtr& r) { return Node(SendBox{r}); },
            .input = [](Driver& d) { d.typeThenClick("field", "Who paid us yesterday", "send"); },
            .check =
                [](Driver& d, const Record& r) {
                    // A click handled before the last keys reached the draft would note a shorter
                    // text.
                    EXPECT_EQ(r.events, Events{"send Who paid us yesterday"});
                    EXPECT_EQ(d.value("field"), "") << "nothing typed is left for the next question";
                }},
        Row{.name = "a field's tracking and centring are applied",
            .view =
                [](const RecordPtr& r) {
                    // The text lives outside the view's state, in a shared pointer that both
                    // halves of the binding hold, so it lasts as long as either of them does.
                    auto text = std::make_shared<std::string>("123");
                    return VStack({TextField("000000", Binding<std::string>{[text] { return *text; },
                                                                            [r, text](std::string s) {
                                                                                *text = s;
                                                                                r->note(s);
                                                                            }})
                                       .tracking(8)
                                       .multilineAlignment(HAlign::center)
                                       .frame({.maxWidth = 260})
                                       .testId("code")});
                },
            .check =
                [](Driver& d, const Record&) {
                    EXPECT_EQ(d.value("code"), "123");
                    expectCentred(d, "code", 480);
                    if (const auto at = d.placed("code")) {
                        // The three digits need far less than 260, so this width shows that the
                        // field takes all that its frame allows.
                        EXPECT_NEAR(at->width, 260, 1);
                    }
                }},
        Row{.name = "first fitting shows the first option that fits centred",
            .view =
                [](const RecordPtr&) {
                    // Both options hold the same texts, so only the ids on the stacks tell which
                    // one was chosen.
                    Node wide = HStack({Text("Send it again").testId("a"), Text("Use a different email")});
                    Node narrow = VStack({Text("Send it again").testId("b"), Text("Use a different email")});
                    return VStack(
                        {.alignment = HAlign::center, .spacing = 0},
                        {FirstFitting(Axis::horizontal, {wide.testId("wide"), narrow.testId("narrow")})});
                },
            .check =
                [](Driver& d, const Record&) {
                    EXPECT_TRUE(d.shows("wide"));
                    EXPECT_FALSE(d.shows("narrow"));
                    expectCentred(d, "wide", 480);
                }},
        Row{.name = "first fitting steps to a narrower option when the wide one does not fit",
            .view =
                [](const RecordPtr&) {
                    Node wide = HStack({Text("Send it again"), Text("Use a different email")});
                    Node narrow = VStack({Text("Send it again"), Text("Use a different email")});
                    // The id on the outer stack lets the check ask whether the host lays out at
                    // all, whichever option is shown inside.
                    return VStack({.alignment = HAlign::center, .spacing = 0},
                                  {FirstFitting(Axis::horizontal,
                                                {wide.testId("wide"), narrow.testId("narrow")})})
                        .testId("links");
                },
            .check =
                [](Driver& d, const Record&) {
                    // Only a host that lays out knows it does not fit.
                    if (d.placed("links")) {
                        EXPECT_TRUE(d.shows("narrow"));
                        EXPECT_FALSE(d.shows("wide"));
                        expectCentred(d, "narrow", 160);
                    }
                },
            .windowSize = {160, 200}},
        Row{.name = "first fitting tries every option in turn, not only the first and the last",
            .view =
                [](const RecordPtr&) {
                    // In a window of 160, the 400 and 300 options are too wide, 140 is the first
                    // that fits, and 60 would fit too but comes later. Trying only the first and
                    // the last would end at 60.
                    const auto option = [](double width, const char* id) {
                        return ColorFill(Color("role.accent"))
                            .frame({.width = width, .height = 10})
                            .testId(id);
                    };
                    return VStack({.alignment = HAlign::center, .spacing = 0},
                                  {FirstFitting(Axis::horizontal, {option(400, "w400"), option(300, "w300"),
                                                                   option(140, "w140"), option(60, "w60")})})
                        .testId("options");
                },
            .check =
                [](Driver& d, const Record&) {
                    if (d.placed("options")) {
                        EXPECT_TRUE(d.shows("w140"));
                        EXPECT_FALSE(d.shows("w60"));
                        EXPECT_FALSE(d.shows("w300"));
                    }
                },
            .windowSize = {160, 200}},
        Row{.name = "content with only a largest width takes up to it centred",
            .view =
                [](const RecordPtr&) {
                    // The text is much narrower than 300, so a width of 300 can only come from the
                    // frame growing to its limit. Centred in 480 it starts near 90.
                    return VStack({Text("Short").frame({.maxWidth = 300}).testId("limited"), Spacer()});
                },
            .check =
                [](Driver& d, const Record&) {
                    EXPECT_TRUE(d.shows("limited"));
                    if (const auto at = d.placed("limited")) {
                        EXPECT_NEAR(at->width, 300, 1);
                    }
                    expectCentred(d, "limited", 480);
                }},
        Row{.name = "a sideways scroll strip in a row stays on one line",
            .view =
                [](const RecordPtr&) {
                    std::vector<Node> chips;
                    // Each chip's text is also its test id, which is how the check finds it by
                    // name.
                    for (const char* name : {"Gifts", "Seasonal", "Weddings", "Birthdays", "Sympathy"})
                        chips.push_back(Text(name).padding(6).testId(name));
                    return VStack(
                        {HStack({Text("Categories:").testId("label"),
                                 ScrollView(ScrollOptions{.axes = Axis::horizontal, .showsIndicators = false},
                                            HStack(std::move(chips)))}),
                         Spacer()});
                },
            .check =
                [](Driver& d, const Record&) {
                    EXPECT_TRUE(d.shows("label"));
                    EXPECT_TRUE(d.shows("Gifts"));
                    // The rest compares positions, so it ends here on a host that gives none.
                    const auto label = d.placed("label");
                    if (!label)
                        return;
                    for (const char* name : {"Gifts", "Seasonal", "Weddings"}) {
                        const auto chip = d.placed(name);
                        ASSERT_TRUE(chip) << name;
                        // Equal middles, within 2, mean the chip shares the label's line even
                        // though the two differ in height because of the chip's padding.
                        EXPECT_NEAR(chip->y + chip->height / 2, label->y + label->height / 2, 2) << name;
                        EXPECT_GT(chip->x, label->x) << name;
                    }
                    // Cut at the window's edge: the strip is only as tall as its line.
                    const auto last = d.placed("Sympathy");
                    ASSERT_TRUE(last);
                    // The limit leaves room for one line with its padding of 6 above and below,
                    // yet is far under the window's height of 200, so a strip stretched down the
                    // window would fail.
                    EXPECT_LT(last->height, 60);
                },
            .windowSize = {260, 200}},
    };
}

} // namespace

INTERACTION_ROWS(Fields, fieldRows);

// The keys of a fast typist reach the field between a submit and the sync it asks for (the table's drivers
// settle after every input, so it cannot give them that way): they edit the cleared field, in order.
TEST(FieldKeys, KeysBetweenASubmitAndItsSyncEditTheClearedFieldInOrder) {
    qt::testing::app();
    qt::ViewHost host(Environment{}, qt::testing::testLogger());
    host.resize(480, 200);
    host.show();
    auto record = std::make_shared<Record>();
    host.mount(Composer{record});
    qt::testing::settle(host);
    // The cast gives null if the field is drawn by some other kind of content, and the assert then
    // stops the test before it is used.
    auto* content = dynamic_cast<qt::TextFieldContent*>(host.findTestId("field")->content());
    ASSERT_NE(content, nullptr);
    QPlainTextEdit* field = content->textEdit();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // The keys, Return and the next keys, with no turn of the event loop in between.
    QTest::keyClicks(field, "First");
    QTest::keyClick(field, Qt::Key_Return);
    // The draft is already cleared, but the host has not yet settled. If the later sync simply
    // wrote the empty draft into the edit, these keys would be lost.
    QTest::keyClicks(field, "Who is");
    qt::testing::settle(host);
    EXPECT_EQ(record->events, std::vector<std::string>{"submit First"});
    EXPECT_EQ(field->toPlainText().toStdString(), "Who is");
    // "Who is" has six characters, so the cursor must be at the end. Replacing the edit's whole
    // text would put it back at the start, and the next key would land in front of the others.
    EXPECT_EQ(field->textCursor().position(), 6);
}

} // namespace tandro::ui::interaction

namespace tandro::ui::interaction {

// A field that grows with its lines holds every line in sight: at the width it opens at, and at a narrower
// one that wraps its text onto more lines, it has nothing to scroll (else typing scrolls its first line
// away).
TEST(FieldLines, AGrowingFieldShowsEveryLineAtEachWidth) {
    qt::testing::app();
    qt::ViewHost host(Environment{}, qt::testing::testLogger());
    host.resize(480, 200);
    host.show();
    // No submit handler is needed, and the record is there only to fill the struct; nothing reads
    // it.
    host.mount(Composer{std::make_shared<Record>(), false});
    qt::testing::settle(host);
    auto* content = dynamic_cast<qt::TextFieldContent*>(host.findTestId("field")->content());
    ASSERT_NE(content, nullptr);
    QPlainTextEdit* field = content->textEdit();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "Your wheels are trued and ready");
    qt::testing::settle(host);
    // The text has no line break in it, so the count rises above 1 only when it wraps.
    EXPECT_EQ(field->document()->lineCount(), 1);
    // A maximum of 0 means the scroll bar has no range, so every line is in sight.
    EXPECT_EQ(field->verticalScrollBar()->maximum(), 0);
    // Kept before the window narrows, to compare with the height after wrapping.
    const int oneLine = field->height();
    // The text must wrap onto no more than four lines at this width, as the Composer's field grows
    // no further than that; a longer text or a narrower window would leave something to scroll.
    host.resize(160, 200);
    qt::testing::settle(host);
    EXPECT_GT(field->document()->lineCount(), 1);
    // The line count alone would also rise in a field that kept its height, so the growth is
    // checked separately.
    EXPECT_GT(field->height(), oneLine);
    EXPECT_EQ(field->verticalScrollBar()->maximum(), 0);
}

} // namespace tandro::ui::interaction
