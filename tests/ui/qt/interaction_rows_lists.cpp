/*
 * Builds small views out of lists, buttons, popovers and scrolling columns and pairs each with a
 * check and, mostly, some input, in the table listRows() returns. A view's actions and its
 * selection binding write notes into a shared Record; the check compares them in order with what
 * it expects, or asks the Driver what is focused, selected or in view. The rows talk to the Driver
 * interface alone, so the same row can run headless and on Qt widgets. Rows that press Tab count
 * on starting with nothing holding the keyboard.
 */
#include <gtest/gtest.h>

#include "tests/ui/qt/interaction_table.hpp"

// Lists, the keyboard and focus: selection wherever a row sits, the arrows, Tab
// and the focus mark.
namespace tandro::ui::interaction {

namespace {

using Events = std::vector<std::string>;

// The title is the label, the test id and the note all at once, so a check names the button and
// the event it left by the same word. The action holds its own share of the record, as it runs
// after this call has returned.
Node noting(const RecordPtr& record, const std::string& title) {
    return Button(title, [record, title] { record->note(title); }).testId(title);
}

// The list's selection holds the tag and the driver looks up the test id: keeping them equal lets
// a click on b be checked as "chose b".
Node row(const std::string& tag) {
    return Text(tag).tag(tag).testId(tag);
}

// Every write through the binding is noted, even one that repeats the current value, so a check
// sees how often a row was chosen and not just the last choice. Clearing the selection is noted as
// "chose nothing".
Binding<std::optional<std::string>> choosing(State<std::optional<std::string>> chosen,
                                             const RecordPtr& record) {
    return {[chosen] { return chosen.get(); },
            [chosen, record](std::optional<std::string> tag) {
                // The tag is read before the move below, which may empty it.
                record->note("chose " + tag.value_or("nothing"));
                chosen.set(std::move(tag));
            }};
}

// Rows in two sections of a list with a selection, as the inbox builds its
// conversations.
struct SectionedList {
    RecordPtr record;
    Node body(Context& c) const {
        // Nothing is chosen at first, so Tab reaches the first row, a, without leaving a note, and
        // the arrows start from there.
        auto chosen = c.state<std::optional<std::string>>("chosen", std::nullopt);
        return List(ListOptions{ListStyle::plain, choosing(chosen, record)},
                    {Section(Text("First"), {row("a"), row("b")}), Section(Text("Second"), {row("c")})});
    }
};

// A row that acts on a tap and one that is only chosen.
struct ActingRows {
    RecordPtr record;
    Node body(Context& c) const {
        auto chosen = c.state<std::optional<std::string>>("chosen", std::nullopt);
        auto r = record;
        return List(ListOptions{ListStyle::plain, choosing(chosen, record)},
                    {row("open").onTap([r] { r->note("opened"); }), row("plain")});
    }
};

struct BetweenButtons {
    RecordPtr record;
    Node body(Context& c) const {
        // The choice starts at the last row, so a Tab that lands on c went to the selected row and
        // not simply to the first one.
        auto chosen = c.state<std::optional<std::string>>("chosen", std::optional<std::string>("c"));
        return VStack(
            {noting(record, "Before"),
             List(ListOptions{ListStyle::plain, choosing(chosen, record)}, {row("a"), row("b"), row("c")})
                 .frame(FrameSpec{.height = 160}),
             noting(record, "After")});
    }
};

// Rows that come after the button below them was made.
struct GrowingRows {
    Node body(Context& c) const {
        auto shown = c.state<bool>("shown", false);
        // Grow and More keep their ids while the vector around them changes: More moves from place
        // 1 to place 3 when One and Two come in, and its id still says it is the same button.
        std::vector<Node> parts{Button("Grow", [shown] { shown.set(true); }).testId("Grow").id("grow")};
        if (*shown) {
            parts.push_back(Button("One", [] {}).testId("One").id("one"));
            parts.push_back(Button("Two", [] {}).testId("Two").id("two"));
        }
        parts.push_back(Button("More", [] {}).testId("More").id("more"));
        return VStack(std::move(parts));
    }
};

// A list with its search above it, as the inbox and the products list have.
struct SearchedList {
    RecordPtr record;
    Node body(Context& c) const {
        auto chosen = c.state<std::optional<std::string>>("chosen", std::nullopt);
        auto typed = c.state<std::string>("typed", std::string());
        return VStack({TextField("Search", typed.binding()).testId("search"),
                       List(ListOptions{ListStyle::plain, choosing(chosen, record)}, {row("a"), row("b")})
                           .frame(FrameSpec{.height = 160})});
    }
};

// A list whose row opens its page in the list's place, its field in view at first and under the fold of a
// short window once the page's first rebuild after it shows has grown what lies above it and made the field
// anew (its draft read), as a product's page does.
struct RowPageBelowTheFold {
    RecordPtr record;
    Node body(Context& c) const {
        auto chosen = c.state<std::optional<std::string>>("chosen", std::nullopt);
        auto read = c.state<bool>("read", false);
        // Until a row is chosen the body is the list; the write to chosen makes the next pass
        // return the page, and nothing here sets it back.
        if (!*chosen)
            return List(ListOptions{ListStyle::plain, choosing(chosen, record)}, {row("a"), row("b")});
        auto typed = c.state<std::string>("typed", std::string());
        // The id changes from new to read, which makes this another field to the tree, while the
        // test id stays name, so the check finds whichever of them is there. What was typed lives
        // in the state and not in the field.
        Node field = TextField("Name", typed.binding()).testId("name").id(*read ? "read" : "new");
        // The photos' card grows as its pictures come: the details under it move, the field inside them not.
        Node details = VStack({Text("Details"), std::move(field)});
        Node page = ScrollView(
            VStack({Text("Photos").frame(FrameSpec{.height = *read ? 600.0 : 200.0}), std::move(details)}));
        // The first pass is laid out with read false; setting it here brings a second pass, in
        // which the card above is 400 taller and the field is a new one.
        page.onAppear([read] { read.set(true); });
        return page;
    }
};

// One of each thing that takes the keyboard without being a field.
struct Focusables {
    RecordPtr record;
    Node body(Context& c) const {
        auto on = c.state<bool>("on", false);
        auto chosen = c.state<std::optional<std::string>>("chosen", std::nullopt);
        auto r = record;
        // The order matters: marksEach tabs through these ids from top to bottom. The list counts
        // as one stop, at x, since no row is chosen.
        return VStack({Button("Plain", [] {}).buttonStyle(ButtonStyle::plain).testId("plain"),
                       Text("Card").padding(10).onTap([r] { r->note("card"); }).testId("card"),
                       Toggle("Switch", on.binding()).toggleStyle(ToggleStyle::toggleSwitch).testId("switch"),
                       List(ListOptions{ListStyle::plain, choosing(chosen, record)}, {row("x"), row("y")})
                           .frame(FrameSpec{.height = 100})});
    }
};

struct WithPopover {
    RecordPtr record;
    Node body(Context& c) const {
        auto open = c.state<bool>("open", false);
        auto r = record;
        // The button opens the popover and nothing in its content closes it, so after Two has run
        // the check can still find the focus on Two and the button One.
        return Button("Show", [open] { open.set(true); })
            .testId("Show")
            .popover(
                open.binding(),
                [r] {
                    return VStack({noting(r, "One"), noting(r, "Two")}).padding(8);
                },
                PopoverOptions{Edge::bottom});
    }
};

// A column that grows by a row and scrolls to it, as a transcript does with a
// new question.
struct GrowingColumn {
    Node body(Context& c) const {
        auto count = c.state<int>("count", 3);
        auto proxy = c.scrollProxy("column");
        std::vector<Node> rows;
        for (int i = 0; i < *count; ++i) {
            const std::string id = "row-" + std::to_string(i);
            rows.push_back(Text(id).frame(FrameSpec{.height = 140}).id(id).testId(id));
        }
        Node scroll = ScrollView(ScrollOptions{Axis::vertical, true, false, proxy}, VStack(std::move(rows)));
        // Runs when the count changes and gets the new count. Rows are numbered from zero, so a
        // count of 4 leads to row-3, a row that was not there before the change.
        scroll.onChange(*count, [proxy](const int& n) {
            proxy->scrollTo("row-" + std::to_string(n - 1), UnitPoint::bottom());
        });
        return VStack({Button("Add", [count] { count.set(*count + 1); }).testId("Add"), std::move(scroll)});
    }
};

// A button that takes itself away when pressed, in a column that stays.
struct LeavingButton {
    RecordPtr record;
    Node body(Context& c) const {
        auto gone = c.state<bool>("gone", false);
        auto r = record;
        // Stay comes before Go in Tab order and outlives the press, so the keyboard has a place to
        // go once Go is dropped.
        return VStack({Button("Stay", [] {}).testId("stay"), when(!*gone, [gone, r] {
                           return Button("Go",
                                         [gone, r] {
                                             r->note("went");
                                             gone.set(true);
                                         })
                               .testId("go");
                       })});
    }
};

// One Tab goes before each comparison, so the first id is where Tab leads from the starting state.
// A miss does not stop the loop, and later steps go on from wherever the keyboard really is.
void tabsThrough(Driver& d, const std::vector<std::string>& order) {
    for (const auto& want : order) {
        d.tab();
        EXPECT_EQ(d.focused(), want);
    }
}

// Tab reaches each in turn and each draws its mark.
void marksEach(Driver& d, const Record&) {
    // These are the ids of Focusables in the order Tab should reach them. On Qt, asking for the
    // mark takes the keyboard away and gives it back, so the next Tab still starts from the same
    // element.
    for (const std::string id : {"plain", "card", "switch", "x"}) {
        d.tab();
        EXPECT_EQ(d.focused(), id);
        EXPECT_TRUE(d.focusMarkShown(id)) << id;
    }
}

// A row without input goes straight from mounting to its check, which may then do the tabbing
// itself. The view function gets the run's own record, so no notes carry over from one row or host
// to the next.
std::vector<Row> listRows() {
    return {
        Row{.name = "the keyboard stays in the column when the button that had it goes",
            .view = [](const RecordPtr& r) { return Node(LeavingButton{r}); },
            .input =
                [](Driver& d) {
                    d.tab();
                    d.tab();
                    EXPECT_EQ(d.focused(), "go");
                    d.key(Key::space());
                },
            .check =
                [](Driver& d, const Record& r) {
                    EXPECT_EQ(r.events, Events{"went"});
                    EXPECT_FALSE(d.shows("go"));
                    EXPECT_EQ(d.focused(), "stay");
                }},
        Row{.name = "letters typed after a click on a list's row go on into its search",
            .view = [](const RecordPtr& r) { return Node(SearchedList{r}); },
            .input =
                [](Driver& d) {
                    // The click in between chooses b but must leave the keyboard in the field with
                    // the caret after the 4: the 5 is sent to whatever is focused, with no field
                    // named.
                    d.type("search", "4");
                    d.click("b");
                    d.key(Key("5"));
                },
            .check =
                [](Driver& d, const Record& r) {
                    EXPECT_EQ(r.events, Events{"chose b"});
                    EXPECT_EQ(d.value("search"), "45");
                    EXPECT_EQ(d.focused(), "search");
                }},
        Row{.name = "a page a row opens under the fold has its field with the keyboard in view",
            .view = [](const RecordPtr& r) { return Node(RowPageBelowTheFold{r}); },
            .input = [](Driver& d) { d.click("b"); },
            .check =
                [](Driver& d, const Record& r) {
                    EXPECT_EQ(r.events, Events{"chose b"});
                    // The input clicked a row and nothing else, so the opening page has to give
                    // its field the keyboard, and the field that replaces it has to have it too.
                    EXPECT_EQ(d.focused(), "name");
                    EXPECT_TRUE(d.inView("name"));
                }},
        Row{.name = "a click on a button runs its action",
            .view =
                [](const RecordPtr& r) {
                    return VStack({noting(r, "Save"), noting(r, "Other")});
                },
            .input = [](Driver& d) { d.click("Save"); },
            .check = [](Driver&, const Record& r) { EXPECT_EQ(r.events, Events{"Save"}); }},
        Row{.name = "a click on a row in a section of a list chooses it",
            .view = [](const RecordPtr& r) { return Node(SectionedList{r}); },
            .input = [](Driver& d) { d.click("b"); },
            .check =
                [](Driver& d, const Record& r) {
                    EXPECT_EQ(r.events, Events{"chose b"});
                    EXPECT_TRUE(d.rowSelected("b"));
                    EXPECT_FALSE(d.rowSelected("a"));
                }},
        Row{.name = "a double click on a row in a section chooses it",
            .view = [](const RecordPtr& r) { return Node(SectionedList{r}); },
            .input = [](Driver& d) { d.doubleClick("c"); },
            .check =
                [](Driver& d, const Record& r) {
                    // A double click may choose the row more than once, so only the last note is
                    // compared. The assert comes first because back() on an empty vector is
                    // undefined.
                    ASSERT_FALSE(r.events.empty());
                    EXPECT_EQ(r.events.back(), "chose c");
                    EXPECT_TRUE(d.rowSelected("c"));
                }},
        Row{.name = "Down and Up move the selection through the sections",
            .view = [](const RecordPtr& r) { return Node(SectionedList{r}); },
            .input =
                [](Driver& d) {
                    // Tab lands on a; then Down goes to b, Down to c, a third Down finds no
                    // further row and leaves no note, and Up goes back to b. Hence three notes for
                    // four arrows.
                    d.tab();
                    for (const char* k : {"downArrow", "downArrow", "downArrow", "upArrow"})
                        d.key(Key(k));
                },
            .check =
                [](Driver& d, const Record& r) {
                    EXPECT_EQ(r.events, (Events{"chose b", "chose c", "chose b"}));
                    EXPECT_EQ(d.focused(), "b");
                    EXPECT_TRUE(d.rowSelected("b"));
                }},
        Row{.name = "Return on a row that acts runs it and Space chooses a row",
            .view = [](const RecordPtr& r) { return Node(ActingRows{r}); },
            .input =
                [](Driver& d) {
                    d.tab();
                    d.key(Key::returnKey());
                    d.key(Key("downArrow"));
                    d.key(Key::space());
                },
            .check =
                [](Driver&, const Record& r) {
                    // Return runs open's action without choosing it, Down moves to plain and
                    // chooses it, and Space chooses plain again, which the binding notes a second
                    // time.
                    EXPECT_EQ(r.events, (Events{"opened", "chose plain", "chose plain"}));
                }},
        // The inbox's narrow list: the arrows choose without opening, a click opens; the act comes last, so
        // that what it sets stands.
        Row{.name = "a click on a row that acts runs it last",
            .view = [](const RecordPtr& r) { return Node(ActingRows{r}); },
            .input = [](Driver& d) { d.click("open"); },
            .check =
                [](Driver&, const Record& r) {
                    ASSERT_FALSE(r.events.empty());
                    EXPECT_EQ(r.events.back(), "opened");
                }},
        Row{.name = "Tab stops at a list once at its selected row",
            .view = [](const RecordPtr& r) { return Node(BetweenButtons{r}); },
            .check =
                [](Driver& d, const Record&) {
                    tabsThrough(d, {"Before", "c", "After"});
                }},
        Row{.name = "Tab follows the order on screen when rows come later",
            .view = [](const RecordPtr&) { return Node(GrowingRows{}); },
            .input = [](Driver& d) { d.click("Grow"); },
            .check =
                [](Driver& d, const Record&) {
                    // Grow is expected first, so the click before must not have left the keyboard
                    // on it: Tab would then go on to One.
                    tabsThrough(d, {"Grow", "One", "Two", "More"});
                }},
        Row{.name = "a focus mark shows on whatever Tab reaches",
            .view = [](const RecordPtr& r) { return Node(Focusables{r}); },
            .check = marksEach},
        Row{.name = "a focus mark shows on whatever Tab reaches in the dark",
            .view = [](const RecordPtr& r) { return Node(Focusables{r}); },
            .check = marksEach,
            .scheme = ColorScheme::dark},
        // It opens on its first control.
        Row{.name = "a popover takes the arrows and Return and its buttons are found",
            .view = [](const RecordPtr& r) { return Node(WithPopover{r}); },
            .input =
                [](Driver& d) {
                    d.click("Show");
                    d.key(Key("downArrow"));
                    d.key(Key::returnKey());
                },
            .check =
                [](Driver& d, const Record& r) {
                    EXPECT_EQ(r.events, Events{"Two"});
                    EXPECT_EQ(d.focused(), "Two");
                    EXPECT_TRUE(d.accessibleButton("One"));
                }},
        Row{.name = "a scroll to a new row lands once the column has grown",
            .view = [](const RecordPtr&) { return Node(GrowingColumn{}); },
            .input = [](Driver& d) { d.click("Add"); },
            .check = [](Driver& d, const Record&) { EXPECT_TRUE(d.inView("row-3")); }},
    };
}

} // namespace

INTERACTION_ROWS(Lists, listRows);

} // namespace tandro::ui::interaction
