/*
 * Checks the UI toolkit and its test host against each other: each test mounts a small tree, finds
 * elements with `by::` queries, acts on them and reads the result from the tree, a shared log or
 * the host's records. Handlers and `c.state` values carry an action into the next build of a
 * `Screen`. Host actions such as taps are checked straight away, while changes made behind the
 * host's back, such as a new offered size or a written property, need `settle()` first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/observe/observable.hpp"
#include "base/observe/prop.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

using namespace tandro::ui;
using tandro::ui::test::Host;
using tandro::ui::test::QueryError;
namespace by = tandro::ui::test::by;

namespace {
using Log = std::shared_ptr<std::vector<std::string>>;
// The log is shared by pointer: handlers capture copies of the pointer, and all of them append to
// the one vector the test reads, so the order of events is kept.
Log makeLog() {
    return std::make_shared<std::vector<std::string>>();
}
} // namespace

TEST(HostQuery, FindsByTextKindLabelSymbolAndTestIdWithinASubtree) {
    Host host;
    host.mount(
        VStack({HStack({SymbolImage("magnifyingglass").accessibilityHidden(), Text("Search")}).testId("box"),
                Button(SymbolImage("xmark.circle.fill"), [] {}).accessibilityLabel("Clear search"),
                Text("Search").testId("second")}));
    // "Search" appears twice, once in the box and once beside it, so the next lookup succeeds only
    // because it starts from the box.
    EXPECT_EQ(host.count(by::text("Search")), 2u);
    EXPECT_EQ(host.find(by::testId("box")).find(by::text("Search")).text(), "Search");
    EXPECT_EQ(host.find(by::symbol("magnifyingglass")).kind(), Kind::Image);
    EXPECT_EQ(host.find(by::button("Clear search")).kind(), Kind::Button);
    // Hiding the image from accessibility takes it out of label queries, while the symbol query
    // above still finds it.
    EXPECT_FALSE(host.has(by::label("magnifyingglass")));
    // Asked of a container, `text()` gives the text held below it; the hidden symbol adds nothing.
    EXPECT_EQ(host.find(by::testId("box")).text(), "Search");
}

TEST(HostQuery, AFailingQueryNamesWhatItWantedAndPrintsTheTree) {
    Host host;
    host.mount(VStack({Text("Continue"), Text("Continue")}));
    // Caught by hand rather than with EXPECT_THROW, because the message itself is under test: it
    // must name the query and print the tree.
    try {
        (void)host.find(by::text("Missing"));
        FAIL();
    } catch (const QueryError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("no element matches text \"Missing\""), std::string::npos) << m;
        EXPECT_NE(m.find("Text \"Continue\""), std::string::npos) << m;
    }
    // `find` wants exactly one match, so two equal texts are as much an error as none. Use `count`
    // or `has` where several may match.
    EXPECT_THROW((void)host.find(by::text("Continue")), QueryError);
}

TEST(HostQuery, AccessibilityCombinesChildrenAndAddsTraits) {
    Host host;
    host.mount(VStack({HStack({Text("Subtotal"), Spacer(), Text("$5.00")})
                           .accessibilityElement(AccessibilityChildren::combine)
                           .testId("row"),
                       Text("Items").accessibilityTraits(AccessibilityTrait::header),
                       Button(HStack({Text("Approve"), Text("⌘↩")}), [] {}).testId("approve")}));
    auto row = host.find(by::testId("row"));
    // The combined row joins its children's labels with a comma, and the spacer leaves no gap in
    // the list. The children are then hidden themselves, so that nothing is read out twice.
    EXPECT_EQ(row.label(), "Subtotal, $5.00");
    EXPECT_TRUE(host.find(by::text("$5.00")).accessibilityHidden());
    EXPECT_TRUE(host.find(by::text("Items")).hasTrait(AccessibilityTrait::header));
    auto approve = host.find(by::testId("approve"));
    EXPECT_TRUE(approve.hasTrait(AccessibilityTrait::button));
    // The key glyphs in the second text are spelled out in the label as "Ctrl+Enter".
    EXPECT_EQ(approve.label(), "Approve, Ctrl+Enter");
}

// Each card fails or meets one condition: the first does not take the shortcut, the third takes it
// but is disabled, so only the second may log its name.
TEST(HostAction, AShortcutReachesOnlyTheEnabledOwner) {
    auto log = makeLog();
    struct Card {
        std::string name;
        bool takesShortcuts;
        bool busy;
        Log log;
        Node body(Context&) const {
            // Copies are captured instead of `this`, so the handler does not depend on how long
            // the Card lives.
            auto l = log;
            auto n = name;
            return Button("Approve " + name, [l, n] { l->push_back(n); })
                .keyboardShortcut(Key::returnKey(), KeyModifiers::command, takesShortcuts)
                .disabled(busy);
        }
    };
    Host host;
    host.mount(VStack({Card{"first", false, false, log}, Card{"second", true, false, log},
                       Card{"third", true, true, log}}));
    EXPECT_TRUE(host.press(Key::returnKey()));
    EXPECT_EQ(*log, (std::vector<std::string>{"second"}));
    // With no owner for the key, `press` reports false, which is how a caller tells an unhandled
    // key from a handled one.
    EXPECT_FALSE(host.press(Key::deleteKey()));
    // The shortcut sits on the button, which is the parent of the text found here.
    EXPECT_TRUE(host.find(by::text("Approve second")).parent()->shortcuts().size() == 1);
}

TEST(HostAction, TapsReachTheNearestControlAndDisabledOnesIgnoreThem) {
    auto log = makeLog();
    Host host;
    host.mount(
        VStack({Button(HStack({SymbolImage("envelope"), Text("Send")}), [log] { log->push_back("send"); }),
                Button("Off", [log] { log->push_back("off"); }).disabled(true),
                Text("plain").onTap([log] { log->push_back("plain"); }), Text("inert")}));
    // The symbol has no handler of its own; the tap climbs through the HStack to the button around
    // it.
    host.find(by::symbol("envelope")).tap();
    // A disabled control swallows the tap quietly, so the log stays as it was. That differs from
    // "inert" below, where no control is found at all and the tap throws.
    host.find(by::text("Off")).tap();
    host.find(by::text("plain")).tap();
    EXPECT_EQ(*log, (std::vector<std::string>{"send", "plain"}));
    // A text inside a disabled button counts as disabled too.
    EXPECT_FALSE(host.find(by::text("Off")).enabled());
    EXPECT_THROW(host.find(by::text("inert")).tap(), QueryError);
}

TEST(HostAction, MenusAndContextMenusAreBuiltWhenOpened) {
    auto log = makeLog();
    auto builds = std::make_shared<int>(0);
    // One builder serves both the menu and the context menu, and it counts its runs so that the
    // test can show mounting alone does not call it.
    auto items = [log, builds] {
        ++*builds;
        return std::vector<MenuItem>{
            MenuItem::button("Done", [log] { log->push_back("done"); }).withSymbol("checkmark"),
            MenuItem::submenu("Snooze",
                              {MenuItem::button("Tomorrow morning", [log] { log->push_back("tomorrow"); }),
                               MenuItem::button("Next week", [log] { log->push_back("week"); })}),
            MenuItem::divider(),
            MenuItem::button("Gone", [log] { log->push_back("gone"); }).withDisabled(true),
        };
    };
    Host host;
    host.mount(VStack({Menu(SymbolImage("plus"), items).testId("add"), Text("row").contextMenu(items)}));
    EXPECT_EQ(*builds, 0);
    host.find(by::testId("add")).choose({"Done"});
    // The list is a path: each title but the last opens a submenu, and the last is the item
    // chosen.
    host.find(by::text("row")).chooseFromContextMenu({"Snooze", "Next week"});
    // A disabled item is found but its action does not run; a title that is not there, as "Star"
    // below, throws instead.
    host.find(by::text("row")).chooseFromContextMenu({"Gone"});
    EXPECT_EQ(*log, (std::vector<std::string>{"done", "week"}));
    // Only the top level is counted: Done, Snooze, the divider and Gone. The two entries inside
    // Snooze are not.
    EXPECT_EQ(host.find(by::text("row")).contextMenuItems().size(), 4u);
    EXPECT_THROW(host.find(by::text("row")).chooseFromContextMenu({"Star"}), QueryError);
}

TEST(HostAction, TogglesPickersSteppersAndDates) {
    struct Screen {
        Node body(Context& c) const {
            // Each value is kept under its key and outlives a single run of `body`, so the
            // controls' bindings and the "out" text work on the same state; the second argument is
            // only the starting value.
            auto on = c.state<bool>("on", false);
            auto tone = c.state<std::string>("tone", "ok");
            auto count = c.state<std::int64_t>("count", 1);
            auto when = c.state<WallTime>("when", WallTime{});
            return Form({Toggle("Open at login", on.binding()),
                         Picker<std::string>("Tone", tone.binding(), {{"ok", "Fine", {}}, {"bad", "Bad", {}}},
                                             PickerStyle::segmented),
                         Stepper(Text("Guests " + std::to_string(*count)), count.binding(), 1, 3),
                         DatePicker("Day", when.binding(),
                                    {DateParts::date, WallTime{}, WallTime{} + std::chrono::hours(48)}),
                         Text(std::string(*on ? "on " : "off ") + *tone).testId("out")});
        }
    };
    Host host;
    host.mount(Screen{});
    host.find(by::kind(Kind::Toggle)).toggle();
    auto picker = host.find(by::kind(Kind::Picker));
    // Options are chosen by their title, while the binding receives the value behind it: "Bad"
    // stores "bad", as the "out" text shows.
    picker.select("Bad");
    EXPECT_EQ(picker.selectedOption(), "Bad");
    EXPECT_THROW(picker.select("Worse"), QueryError);
    EXPECT_EQ(host.find(by::testId("out")).text(), "on bad");
    // The range is 1 to 3 and the count starts at 1, so the increments give 2, then 3, and the
    // third has no effect.
    auto stepper = host.find(by::kind(Kind::Stepper));
    stepper.increment();
    stepper.increment();
    stepper.increment();
    EXPECT_TRUE(host.has(by::text("Guests 3")));
    auto date = host.find(by::kind(Kind::DatePicker));
    // The picker's range ends at 48 hours, so a date 100 hours in is pulled back to that end
    // rather than refused.
    date.setDate(WallTime{} + std::chrono::hours(100));
    EXPECT_EQ(date.props<DatePickerProps>().value, WallTime{} + std::chrono::hours(48));
}

TEST(HostAction, ListSelectionFollowsTaggedRows) {
    // The selection is kept outside the screen so that the test can read it directly after the
    // tap.
    auto selected = std::make_shared<std::optional<std::string>>();
    struct Screen {
        std::shared_ptr<std::optional<std::string>> selected;
        Node body(Context& c) const {
            auto rev = c.state<int>("rev", 0);
            auto s = selected;
            Binding<std::optional<std::string>> sel{[s] { return *s; },
                                                    [s, rev](std::optional<std::string> v) {
                                                        *s = std::move(v);
                                                        // Writing through the plain pointer notifies nobody;
                                                        // raising this state value is what has `body` run
                                                        // again and the "(selected)" mark appear.
                                                        rev.set(*rev + 1);
                                                    }};
            std::vector<std::string> ids{"t1", "t2"};
            return List(ListOptions{ListStyle::plain, sel},
                        {Section(Text("Needs a reply"),
                                 {ForEach(
                                     ids, [](const std::string& id) { return id; },
                                     [&](const std::string& id) {
                                         // The tag is the value the list writes into the selection
                                         // when the row is tapped. An empty selection equals no
                                         // id, so at first no row is marked.
                                         return Text(id + (*s == id ? " (selected)" : "")).tag(id);
                                     })})});
        }
    };
    Host host;
    host.mount(Screen{selected});
    host.find(by::text("t2")).tap();
    EXPECT_EQ(*selected, "t2");
    EXPECT_TRUE(host.has(by::text("t2 (selected)")));
    EXPECT_TRUE(host.has(by::text("Needs a reply")));
}

TEST(HostAction, NavigationLinksPushPagesAndDisclosureExpands) {
    struct Screen {
        Node body(Context& c) const {
            auto open = c.state<bool>("open", false);
            return NavigationStack(
                VStack({NavigationLink(Text("Details"),
                                       [] { return Text("Detail page").navigationTitle("Details"); }),
                        DisclosureGroup(Text("More"), open.binding(),
                                        [] { return std::vector<Node>{Text("hidden part")}; })}));
        }
    };
    Host host;
    host.mount(Screen{});
    // A closed group's content is absent from the tree, not merely hidden, so the query finds
    // nothing until the binding turns true.
    EXPECT_FALSE(host.has(by::text("hidden part")));
    host.find(by::text("More")).tap();
    EXPECT_TRUE(host.has(by::text("hidden part")));
    // The link's page is built by its closure and carries its own title, which is read from the
    // page's modifier below.
    host.find(by::text("Details")).tap();
    auto page = host.find(by::text("Detail page"));
    EXPECT_EQ(page.modifier<mod::NavigationTitle>()->title, "Details");
}

TEST(HostAction, ANavigationDestinationIsPushedWhileItsFlagHoldsAndGoingBackClearsIt) {
    auto flag = std::make_shared<bool>(false);
    struct Screen {
        // Mirrors the state as `body` last saw it, so the test can tell whether the flag itself
        // changed and not just the page.
        std::shared_ptr<bool> flag;
        Node body(Context& c) const {
            auto open = c.state<bool>("open", false);
            *flag = *open;
            Node root = VStack({Button("Open", [open] { open.set(true); }),
                                NavigationLink(Text("Other"), [] { return Text("Other page"); })});
            // The binding works both ways: setting it pushes the page, and leaving the page by
            // going back writes false into it. Without that write the flag would still ask for a
            // page the user has left.
            root.navigationDestination(open.binding(), [open] {
                return VStack({Text("Pushed page"), Button("Close", [open] { open.set(false); }),
                               NavigationLink(Text("Deeper"), [] { return Text("Deeper page"); })});
            });
            return NavigationStack(std::move(root));
        }
    };
    Host host;
    host.mount(Screen{flag});
    // At the root there is nothing to leave, and `back` says so by returning false.
    EXPECT_FALSE(host.back());
    host.find(by::button("Open")).tap();
    EXPECT_TRUE(host.has(by::text("Pushed page")));
    EXPECT_TRUE(*flag);
    EXPECT_TRUE(host.back());
    EXPECT_FALSE(*flag);
    EXPECT_FALSE(host.has(by::text("Pushed page")));
    EXPECT_TRUE(host.has(by::button("Open")));

    // Going back from a page above leaves it; the view clearing its flag takes it off.
    host.find(by::button("Open")).tap();
    // The stack is now root, pushed page, deeper page. Going back removes the deeper one alone, so
    // the flag must stay true until Close clears it.
    host.find(by::text("Deeper")).tap();
    EXPECT_TRUE(host.has(by::text("Deeper page")));
    EXPECT_TRUE(host.back());
    EXPECT_TRUE(*flag);
    host.find(by::button("Close")).tap();
    EXPECT_FALSE(host.has(by::text("Pushed page")));
    EXPECT_TRUE(host.has(by::button("Open")));
    // Confirms that Close took the page off the stack, rather than leaving an entry that `back`
    // could still remove.
    EXPECT_FALSE(host.back());
}

TEST(HostAction, HoverDropPasteAndPress) {
    auto log = makeLog();
    Host host;
    host.mount(Text("target")
                   .onHover([log](bool in) { log->push_back(in ? "in" : "out"); })
                   .onDrop({"file"},
                           [log](std::vector<DropItem> items) {
                               for (auto& i : items)
                                   log->push_back("drop " + i.value);
                               return true;
                           })
                   .onPaste({"image"},
                            [log](std::vector<DropItem> items) {
                                log->push_back("paste " + std::to_string(items.size()));
                            })
                   .onPress([log] { log->push_back("down"); }, [log] { log->push_back("up"); }));
    auto t = host.find(by::text("target"));
    t.hover(true);
    t.hover(false);
    // Only files are accepted, so the text item is filtered out before the handler runs and the
    // log gets a single "drop" entry.
    EXPECT_TRUE(t.drop({{DropItem::Kind::file, "/tmp/a.pdf", {}}, {DropItem::Kind::text, "hello", {}}}));
    // With no acceptable item left the handler is not called: the drop returns false although the
    // handler would have returned true.
    EXPECT_FALSE(t.drop({{DropItem::Kind::text, "only text", {}}}));
    t.pasteItems({{DropItem::Kind::image, "png", {}}});
    t.pressBegin();
    t.pressEnd();
    EXPECT_EQ(*log, (std::vector<std::string>{"in", "out", "drop /tmp/a.pdf", "paste 1", "down", "up"}));
}

TEST(HostLayout, PlacedChildrenGetFramesFromTheOfferedSize) {
    Host host;
    host.mount(Placed([](Size s) {
                   // Two lanes share the width left after 6 points. At 206 wide a lane is 100, so
                   // A covers 3 to 101 and B starts at 103 and ends at 201.
                   const double lane = (s.width - 6) / 2;
                   return std::vector<Placement>{{{3, 1, lane - 2, 22}, Text("A")},
                                                 {{3 + lane, 1, lane - 2, 22}, Text("B")}};
               }).testId("col"));
    // Nothing has set a size yet, so the frame follows from a width of 800: a lane is 397 and B
    // starts at 400.
    EXPECT_EQ(host.find(by::text("B")).instance().placedFrame()->x, 3 + (800 - 6) / 2.0);
    auto col = host.find(by::testId("col"));
    // Resizing goes straight to the instance, past the host, so the frames are right only after
    // the settle that follows.
    const_cast<Instance&>(col.instance()).setOfferedSize({206, 528});
    host.settle();
    EXPECT_EQ(host.find(by::text("B")).instance().placedFrame()->x, 103);
    EXPECT_EQ(host.find(by::text("A")).instance().placedFrame()->width, 98);
}

TEST(HostLayout, FirstFittingShowsOneCandidate) {
    Host host;
    // Both candidates hold the same texts, so a count of one "a" at the end proves that the unused
    // candidate is not in the tree.
    host.mount(FirstFitting(Axis::horizontal, {HStack({Text("a"), Text("b")}).testId("row"),
                                               VStack({Text("a"), Text("b")}).testId("column")})
                   .testId("links"));
    EXPECT_TRUE(host.has(by::testId("row")));
    EXPECT_FALSE(host.has(by::testId("column")));
    // The index counts from 0 in the order given, so 1 is the column.
    const_cast<Instance&>(host.find(by::testId("links")).instance()).setFittingChoice(1);
    host.settle();
    EXPECT_TRUE(host.has(by::testId("column")));
    EXPECT_EQ(host.count(by::text("a")), 1u);
}

TEST(HostLayout, OnlyTheSelectedTabIsBuilt) {
    struct Screen {
        Node body(Context& c) const {
            auto tab = c.state<std::string>("tab", "home");
            return TabView(tab.binding(), {{{"Home", "house", "home"}, [] { return Text("home page"); }},
                                           {{"Inbox", "tray", "inbox"}, [] { return Text("inbox page"); }}});
        }
    };
    Host host;
    host.mount(Screen{});
    EXPECT_TRUE(host.has(by::text("home page")));
    EXPECT_FALSE(host.has(by::text("inbox page")));
    // The selection callback is called directly from the props instead of through a tap, hence the
    // explicit settle before the new page is looked for.
    const auto& tabs = host.find(by::kind(Kind::TabView)).props<TabProps>();
    tabs.select("inbox");
    host.settle();
    EXPECT_TRUE(host.has(by::text("inbox page")));
}

// A chosen tab that goes (Devices on signing out) gives way to the first, which shows and is marked.
TEST(HostLayout, WhenTheChosenTabGoesTheFirstShows) {
    // The flag is observable because the test changes it from outside: `body` reads it while
    // building, so a write leads to a new build at the next settle.
    struct Shown : tandro::rt::Observable {
        tandro::rt::Prop<bool> devices{true};
    };
    struct Screen {
        std::shared_ptr<Shown> shown;
        Node body(Context& c) const {
            auto tab = c.state<std::string>("tab", "devices");
            std::vector<Tab> tabs{{{"General", "gear", "general"}, [] { return Text("general page"); }}};
            if (shown->devices())
                tabs.push_back({{"Devices", "laptop", "devices"}, [] { return Text("devices page"); }});
            // The tab state still starts at "devices" and nothing in `body` moves it; falling back
            // to the first tab is left to the TabView.
            return TabView(tab.binding(), std::move(tabs));
        }
    };
    auto shown = std::make_shared<Shown>();
    Host host;
    host.mount(Screen{shown});
    EXPECT_TRUE(host.has(by::text("devices page")));
    // Removes the tab that is showing at this moment. Both the page and the `selected` value must
    // move to "general", or the bar would mark a tab other than the one shown.
    shown->devices = false;
    host.settle();
    EXPECT_TRUE(host.has(by::text("general page")));
    EXPECT_EQ(host.find(by::kind(Kind::TabView)).props<TabProps>().selected, "general");
}

TEST(HostAction, ScrollRequestsAndTextLinks) {
    struct Screen {
        Node body(Context& c) const {
            // The same proxy goes to the scroll view and to the button's handler, which is how a
            // tap outside the scroll view can ask it to move.
            auto proxy = c.scrollProxy("transcript");
            return VStack(
                {ScrollView(ScrollOptions{Axis::vertical, true, false, proxy},
                            VStack({Text("first").id("t1"), Text("last").id("t9")})),
                 Button("Jump", [proxy] { proxy->scrollTo("t9", UnitPoint::bottom()); }),
                 Text({Plain("Read the "), Link("terms", "https://example.com/terms"), Plain(".")})});
        }
    };
    Host host;
    host.mount(Screen{});
    host.find(by::text("Jump")).tap();
    const auto& proxy = host.find(by::kind(Kind::ScrollView)).props<ScrollProps>().proxy;
    // A request exists only after `scrollTo` has been called, so this is asserted before it is
    // dereferenced. The key is the `id` given to the row, not its text.
    ASSERT_TRUE(proxy->lastRequest());
    EXPECT_EQ(proxy->lastRequest()->key, "t9");
    EXPECT_EQ(proxy->lastRequest()->anchor, UnitPoint::bottom());
    // The link is picked by its own words within the sentence, and the host records the address it
    // was asked to open.
    host.find(by::textContaining("terms")).openLink("terms");
    EXPECT_EQ(host.openedURLs(), (std::vector<std::string>{"https://example.com/terms"}));
}
