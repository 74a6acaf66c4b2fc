/*
 * Mounts the kit's chips, search box, list state, pill, web button and amount row in a test host
 * and checks what they show, how they are styled and what a press does. Small local views hold the
 * state that a control only borrows through a binding, and shared pointers carry writes and counts
 * back to the test. Tests with asynchronous work also create a test world and must run its queue
 * or move its time forward before they read results.
 */
#include "TandroApp/kit/amount_row.hpp"
#include "TandroApp/kit/chips.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/search_box.hpp"
#include "TandroApp/kit/web_button.hpp"

#include "base/async/sleep.hpp"
#include "base/async/test_world.hpp"
#include "platform/workspace/fake_workspace.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace tandro;
using namespace tandro::feature_test;

namespace {

// Two filters are equal when their ids are, since the id is the sole field.
struct Filter {
    std::string id;
    bool operator==(const Filter&) const = default;
};

// The ids must match those listed in Filters::body, because counts.at throws for an id that is
// missing here. The values cover no count, a count above one, zero and exactly one.
const std::map<std::string, std::optional<std::int64_t>> counts = {
    {"all", std::nullopt}, {"open", 12}, {"paid", 0}, {"late", 1}};

// Sales filters over a selection kept in view state, with a record of every write.
struct Filters {
    // Shared with the test, which reads the list after taps have gone through the mounted view.
    std::shared_ptr<std::vector<std::string>> writes;
    ui::Node body(ui::Context& c) const {
        // The state starts at "all", and this starting value does not pass through the binding, so
        // it leaves no entry in the log.
        auto selected = c.state<Filter>("selected", Filter{"all"});
        auto log = writes;
        // The binding wraps the state so that each write can be recorded. Both functions capture
        // by value, as they are called after body has returned.
        ui::Binding<Filter> selection{[selected] { return selected.get(); },
                                      [selected, log](Filter f) {
                                          // Recorded without comparing it with the current
                                          // selection, so choosing the selected chip again shows
                                          // up as a second entry.
                                          log->push_back(f.id);
                                          selected.set(f);
                                      }};
        return Chips<Filter>{{{"all"}, {"open"}, {"paid"}, {"late"}},
                             selection,
                             [](const Filter& f) { return "F-" + f.id; },
                             [](const Filter& f) { return counts.at(f.id); }};
    }
};

} // namespace

TEST(Chips, CountsFromOneUpAndTheSelectedChipStandsOut) {
    auto writes = std::make_shared<std::vector<std::string>>();
    ui::test::Host host;
    host.mount(Filters{writes});
    EXPECT_EQ(host.find(by::button("F-all")).text(), "F-all");
    // The accessible name joins title and count with a comma, while the visible text has a space
    // between them.
    EXPECT_EQ(host.find(by::button("F-open, 12")).text(), "F-open 12");
    // A count of zero is left out just like a missing one, so this chip reads the same way as
    // "F-all".
    EXPECT_EQ(host.find(by::button("F-paid")).text(), "F-paid");
    EXPECT_EQ(host.find(by::button("F-late, 1")).text(), "F-late 1");
    EXPECT_TRUE(host.find(by::text("12")).font().monospacedDigits.value_or(false));

    // Goes through every chip, not just the selected one, so a chip that stayed highlighted after
    // another was pressed would fail. A failed ASSERT_EQ leaves this lambda but not the test
    // around it.
    const auto check = [&](const std::string& selectedId) {
        for (const auto& [id, count] : counts) {
            SCOPED_TRACE(id);
            // The button is two levels above the title text. The kind is asserted next, so a
            // change in the nesting fails here rather than as odd results further down.
            const Element chip = host.find(by::text("F-" + id)).parent()->parent().value();
            ASSERT_EQ(chip.kind(), ui::Kind::Button);
            const bool on = id == selectedId;
            EXPECT_EQ(chip.hasTrait(ui::AccessibilityTrait::selected), on);
            const Element label = labelOf(chip);
            EXPECT_EQ(backgroundColor(label), ui::Color(on ? "accentFill" : "fill3"));
            EXPECT_EQ(background(label).kind, ui::ShapeKind::capsule);
            EXPECT_EQ(host.find(by::text("F-" + id)).color(), on ? "onAccent" : "ink");
            EXPECT_EQ(host.find(by::text("F-" + id)).font(),
                      ui::Font::of(ui::TextStyle::callout, ui::Weight::medium));
            EXPECT_EQ(frameOf(label).minHeight, 28);
            // The node's key is the filter's id, which ties a chip to its filter rather than to
            // its place in the row.
            EXPECT_EQ(chip.instance().node().key(), id);
        }
    };
    check("all");
    host.find(by::text("F-open")).tap();
    check("open");
    host.find(by::text("F-open")).tap(); // pressing the selected chip selects it again
    // Two taps gave two writes, although the second left the selection as it was.
    EXPECT_EQ(*writes, (std::vector<std::string>{"open", "open"}));
    check("open");
    // One level above the chip's button, so three above its title, is the row that holds the
    // chips.
    const Element row = host.find(by::text("F-all")).parent()->parent()->parent().value();
    EXPECT_EQ(row.kind(), ui::Kind::HStack);
    EXPECT_EQ(row.props<ui::StackProps>().spacing, 6);
}

TEST(SearchBox, TheClearButtonShowsOnlyWithTextAndEmptiesAndSubmits) {
    auto submits = std::make_shared<int>(0);
    // SearchBox edits its text through a binding, so some view has to own that text. This one
    // keeps it in state, and its submit callback adds to a counter that the test can read.
    struct Screen {
        std::shared_ptr<int> submits;
        ui::Node body(ui::Context& c) const {
            auto query = c.state<std::string>("q", "");
            auto s = submits;
            return SearchBox{"Search orders", query.binding(), [s] { ++*s; }};
        }
    };
    ui::test::Host host;
    host.mount(Screen{submits});
    const Element field = host.find(by::placeholder("Search orders"));
    EXPECT_EQ(field.modifier<ui::mod::SetTextFieldStyle>()->style, ui::TextFieldStyle::plain);
    EXPECT_TRUE(host.find(by::symbol("magnifyingglass")).accessibilityHidden());
    EXPECT_EQ(host.find(by::symbol("magnifyingglass")).color(), "muted");
    // The query starts empty, so there is nothing to clear yet.
    EXPECT_FALSE(host.has(by::button("Clear search")));

    field.type("b");
    ASSERT_TRUE(host.has(by::button("Clear search")));
    EXPECT_EQ(host.find(by::symbol("xmark.circle.fill")).color(), "muted");
    // Typing alone does not submit; the counter moves on a submit or on the clear button.
    EXPECT_EQ(*submits, 0);
    host.find(by::placeholder("Search orders")).submit();
    EXPECT_EQ(*submits, 1);

    host.find(by::button("Clear search")).tap();
    EXPECT_EQ(host.find(by::placeholder("Search orders")).value(), "");
    // Clearing submits too: the explicit submit made the count 1 and this tap makes it 2, with the
    // query now empty.
    EXPECT_EQ(*submits, 2);
    EXPECT_FALSE(host.has(by::button("Clear search")));

    // The icon's parent is the box itself, which carries the background, height and padding.
    const Element box = *host.find(by::symbol("magnifyingglass")).parent();
    EXPECT_EQ(backgroundColor(box), ui::Color("fill3"));
    EXPECT_EQ(background(box).kind, ui::ShapeKind::capsule);
    EXPECT_EQ(frameOf(box).minHeight, 30);
    EXPECT_EQ(box.instance().node().modifier<ui::mod::Padding>()->insets, (ui::EdgeInsets{0, 10, 0, 10}));
}

TEST(ListState, ProblemBeforeLoadingBeforeEmpty) {
    const Problem problem{"That didn\u2019t go through.", "Check your connection and try again.",
                          Problem::Tone::bad};
    // The first three fields go into ListState. The last three say which of the note, the spinner
    // and the empty text must appear, and each row expects exactly one of them.
    struct Case {
        bool loading;
        std::optional<Problem> problem;
        std::string empty;
        bool note;
        bool spinner;
        bool emptyText;
    };
    // The first row sets loading and a problem together and expects only the note, so a problem
    // outranks loading. In the last row the empty message is itself empty, and a text element is
    // still expected.
    const Case cases[] = {
        {true, problem, "No orders yet.", true, false, false},
        {false, problem, "No orders yet.", true, false, false},
        {true, std::nullopt, "No orders yet.", false, true, false},
        {false, std::nullopt, "No orders yet.", false, false, true},
        {false, std::nullopt, "", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.loading ? "loading " : "") + (c.problem ? "problem " : "") + c.empty);
        ui::test::Host host;
        // Retry is left empty, yet the Try again button is expected whenever there is a problem.
        host.mount(ListState{c.loading, c.problem, c.empty, {}});
        EXPECT_EQ(host.has(by::textContaining("didn\u2019t go through")), c.note);
        EXPECT_EQ(host.has(by::button("Try again")), c.note);
        EXPECT_EQ(host.has(by::kind(ui::Kind::Spinner)), c.spinner);
        EXPECT_EQ(host.has(by::text("Loading\u2026")), c.spinner);
        EXPECT_EQ(host.has(by::text(c.empty)), c.emptyText);
        if (c.emptyText) {
            EXPECT_EQ(host.find(by::text(c.empty)).color(), "muted");
        }

        // Checked inside the loop, so the alignment, spacing, width and padding hold whichever of
        // the three contents is shown.
        const Element stack = host.findAll(by::kind(ui::Kind::VStack)).front();
        EXPECT_EQ(stack.props<ui::StackProps>().hAlign, ui::HAlign::leading);
        EXPECT_EQ(stack.props<ui::StackProps>().spacing, 10);
        EXPECT_TRUE(fullWidth(frameOf(stack)));
        EXPECT_EQ(stack.instance().node().modifier<ui::mod::Padding>()->insets, ui::EdgeInsets::all(16));
    }
}

TEST(ListState, TheLoadingLineIsOneElement) {
    ui::test::Host host;
    host.mount(ListState{.loading = true});
    // The spinner's parent carries the label for the whole line, so spinner and words are
    // presented together.
    const Element line = *host.find(by::kind(ui::Kind::Spinner)).parent();
    EXPECT_EQ(line.label(), "Loading\u2026");
    EXPECT_EQ(line.props<ui::StackProps>().spacing, 8);
    EXPECT_EQ(host.find(by::kind(ui::Kind::Spinner)).modifier<ui::mod::SetControlSize>()->size,
              ui::ControlSize::small);
    EXPECT_EQ(host.find(by::text("Loading\u2026")).color(), "muted");
}

TEST(ListState, EachPressOfTryAgainStartsItsOwnRetryLater) {
    // Declared before the host, so it is destroyed after it.
    rt::test::World world;
    auto started = std::make_shared<int>(0);
    auto finished = std::make_shared<int>(0);
    auto retry = [started, finished]() -> rt::Task<void> {
        // The pointers are passed as parameters and not captured. A coroutine keeps its parameters
        // in its own frame, but captures live in the closure, and this closure is a temporary that
        // is gone once the return statement ends, while the task still has to sleep and then
        // count.
        return [](std::shared_ptr<int> s, std::shared_ptr<int> f) -> rt::Task<void> {
            ++*s;
            co_await rt::sleepFor(rt::secs(1));
            ++*f;
        }(started, finished);
    };
    ui::test::Host host;
    host.mount(ListState{
        false, Problem{"Too many tries.", "Wait a minute, then try again.", Problem::Tone::bad}, "", retry});
    const Element again = host.find(by::button("Try again"));
    EXPECT_EQ(again.modifier<ui::mod::SetButtonStyle>()->style, ui::ButtonStyle::bordered);
    // Calls the action directly, without letting the queue run, so the next check sees the state
    // straight after the press.
    again.props<ui::ButtonProps>().action();
    EXPECT_EQ(*started, 0); // the press returns at once; the retry runs later on the main queue
    again.tap();
    host.settle();
    // The second press came before the first retry had started, and both ran: presses are neither
    // merged nor dropped.
    EXPECT_EQ(*started, 2);
    // Both retries are now in their one-second sleep, so started and finished differ until time is
    // moved on.
    EXPECT_EQ(*finished, 0);
    host.advance(rt::secs(1));
    EXPECT_EQ(*finished, 2);
}

TEST(Pill, ColoursByToneAndTheServersToneWords) {
    // The word is the input. The tone, text colour and background colour are what it must lead to.
    struct Case {
        const char* word;
        Pill::Tone tone;
        const char* text;
        const char* back;
    };
    // Words match exactly, including case: "ok" gives the ok tone, while "OK" falls back to
    // neutral and so to "muted" on "fill3". An empty or unknown word does the same.
    const Case cases[] = {
        {"blue", Pill::Tone::blue, "accentText", "accentSoft"},
        {"ok", Pill::Tone::ok, "okText", "okSoft"},
        {"warn", Pill::Tone::warn, "warnText", "warnSoft"},
        {"bad", Pill::Tone::bad, "badText", "badSoft"},
        {"neutral", Pill::Tone::neutral, "muted", "fill3"},
        {"OK", Pill::Tone::neutral, "muted", "fill3"},
        {"Bad", Pill::Tone::neutral, "muted", "fill3"},
        {"", Pill::Tone::neutral, "muted", "fill3"},
        {"green", Pill::Tone::neutral, "muted", "fill3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // Built from the server's word and then mounted, so each row checks the step from word to
        // tone as well as the step from tone to colours.
        const Pill pill = Pill::server("Paid", c.word);
        EXPECT_EQ(pill.text, "Paid");
        EXPECT_EQ(pill.tone, c.tone);
        ui::test::Host host;
        host.mount(pill);
        const Element text = host.find(by::text("Paid"));
        EXPECT_EQ(text.color(), c.text);
        EXPECT_EQ(backgroundColor(text), ui::Color(c.back));
        EXPECT_EQ(background(text).kind, ui::ShapeKind::roundedRectangle);
        EXPECT_EQ(background(text).cornerRadius, 6);
    }
}

TEST(Pill, OneLineAtItsOwnSize) {
    ui::test::Host host;
    host.mount(Pill{"Waiting for the customer to confirm the new delivery window", Pill::Tone::warn});
    const Element text = host.find(by::kind(ui::Kind::Text));
    EXPECT_EQ(text.modifier<ui::mod::LineLimit>()->lines, 1);
    // Fixed in both directions together with the one-line limit: a long title keeps its own width
    // and is not squeezed or wrapped to fit.
    const auto* fixed = text.modifier<ui::mod::FixedSize>();
    ASSERT_NE(fixed, nullptr);
    EXPECT_TRUE(fixed->horizontal);
    EXPECT_TRUE(fixed->vertical);
    EXPECT_EQ(text.font(), ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold));
    EXPECT_EQ(text.modifier<ui::mod::Padding>()->insets, (ui::EdgeInsets{3, 7, 3, 7}));
}

TEST(WebButton, OpensAcceptableLinksThroughTheBrowserOnly) {
    rt::test::World world;
    auto workspace = std::make_shared<platform::FakeWorkspace>("tandro.desktop");
    // Gives https links a handler in the fake workspace, so that a link that is let through ends
    // up as a recorded call.
    workspace->setHandler("https", "firefox-esr.desktop");
    auto runner = std::make_shared<app::OffMain>(app::OffMain::workspaceLabel);
    auto browser = std::make_shared<const Browser>(workspace, runner);
    ui::Environment env;
    // The button finds its browser through the environment. The host takes the environment when it
    // is built, so this has to be set first.
    env.set(browserEnvironment, std::shared_ptr<const Browser>(browser));
    ui::test::Host host({.environment = env});
    host.mount(ui::VStack({WebButton{"Edit on the web", "https://app.example.test/products/7"},
                           WebButton{"Plain link", "http://example.com/"},
                           WebButton{"Local", "http://localhost:5173/orders"}}));
    const Element button = host.find(by::button("Edit on the web"));
    EXPECT_EQ(button.hint(), "Opens in your browser");
    // The button sets no style of its own, which leaves the choice to the code that places it.
    EXPECT_FALSE(button.modifier<ui::mod::SetButtonStyle>());
    EXPECT_TRUE(host.has(by::symbol("arrow.up.right.square")));

    // A plain http link to an outside host is refused, whereas the http link to localhost further
    // down is opened.
    host.find(by::button("Plain link")).tap();
    // Opening is queued work, so the queue is drained before the calls are read. Without this the
    // check for no calls could pass merely because nothing had run yet.
    world.runUntilIdle();
    EXPECT_TRUE(workspace->calls().empty());

    button.tap();
    host.find(by::button("Local")).tap();
    world.runUntilIdle();
    std::vector<std::string> opened;
    // Other kinds of recorded call are skipped. The order is kept, so the list shows one opening
    // for each tap, in the order of the taps.
    for (const auto& call : workspace->calls())
        if (call.kind == platform::FakeWorkspace::Call::Kind::openWith)
            opened.push_back(call.url);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://app.example.test/products/7",
                                                "http://localhost:5173/orders"}));
}

TEST(AmountRow, LabelLeadingAmountTrailingAndTheTotalBold) {
    ui::test::Host host;
    host.mount(
        ui::VStack({AmountRow{"Subtotal", "$1,204.50", false}, AmountRow{"Total", "$1,300.86", true}}));
    const Element subtotal = host.find(by::text("$1,204.50"));
    // Digits of equal width keep amounts in line from one row to the next.
    EXPECT_TRUE(subtotal.font().monospacedDigits.value_or(false));
    EXPECT_EQ(subtotal.font().style, ui::TextStyle::callout);
    EXPECT_EQ(foregroundColor(subtotal), ui::Color("ink", 0.85));
    const Element total = host.find(by::text("$1,300.86"));
    EXPECT_EQ(total.font().style, ui::TextStyle::body);
    EXPECT_EQ(total.font().weight, ui::Weight::semibold);
    EXPECT_EQ(foregroundColor(total), ui::Color("ink"));

    const Element row = *subtotal.parent();
    const auto parts = contentChildren(host, row);
    // Label, spacer and amount: the spacer between them pushes the amount to the trailing edge.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].text(), "Subtotal");
    EXPECT_EQ(parts[1].kind(), ui::Kind::Spacer);
    // No explicit spacing is set on the row.
    EXPECT_EQ(row.props<ui::StackProps>().spacing, std::nullopt);
    EXPECT_EQ(row.label(), "Subtotal, $1,204.50");
    // The row's label already contains the amount, so the text itself is hidden from accessibility
    // to avoid its being read twice.
    EXPECT_TRUE(subtotal.accessibilityHidden());
}
