/*
 * Checks what a window, page or control says about itself: the title it takes, the segment it
 * marks as chosen, and what accessibility can read and press. Small views open a sheet or push a
 * page from a bool state that a button sets, and windowRows() pairs them with a click and a look
 * at the title. The accessibility rows build their views in place and check the accessible name,
 * value or action instead of what is drawn.
 */
#include <gtest/gtest.h>

#include "tests/ui/qt/interaction_table.hpp"

namespace tandro::ui::interaction {

namespace {

using Events = std::vector<std::string>;

// A button that presents a sheet holding a form titled "New message".
struct Composer {
    Node body(Context& c) const {
        auto open = c.state<bool>("open", false);
        Node button = Button("Compose", [open] { open.set(true); });
        button.testId("compose");
        // The title belongs to the form inside the sheet and not to the button that presents it,
        // so it has to travel from the content up to the window.
        return button.sheet(open.binding(), [] {
            Node form = Form({Section({Text("To")})});
            form.navigationTitle("New message");
            return form;
        });
    }
};

// A button that presents a prompt whose content starts with its heading, and no navigation title.
struct Prompt {
    Node body(Context& c) const {
        auto open = c.state<bool>("open", false);
        Node button = Button("Check", [open] { open.set(true); });
        button.testId("check");
        return button.sheet(open.binding(), [] {
            Node heading = Text("Alt+Space is the desktop\u2019s \u201cSwitch input source\u201d");
            // With no navigation title set, this trait is what tells the heading from the other
            // text, and the window is to take its title from it.
            heading.accessibilityTraits(AccessibilityTrait::header);
            return VStack({heading, Text("Use another key?"), Button("Keep", [] {})});
        });
    }
};

// A navigation stack whose button pushes a page titled "What tandro knows".
struct Pages {
    Node body(Context& c) const {
        auto pushed = c.state<bool>("pushed", false);
        Node open = Button("Memory", [pushed] { pushed.set(true); });
        // The bound state pushes the page when it turns true. The page is no sheet, so on Qt its
        // title is read from the navigation title label and not from a presented window.
        open.testId("memory").navigationDestination(pushed.binding(), [] {
            Node page = Text("Facts");
            page.navigationTitle("What tandro knows").testId("page");
            return page;
        });
        return NavigationStack(std::move(open));
    }
};

struct Segments {
    RecordPtr record;
    Node body(Context& c) const {
        auto when = c.state<int>("when", 0);
        auto r = record;
        // A choice is stored and then noted by its number, so picking "Week" leaves "chose 1",
        // while the driver reports the chosen segment by its title.
        Binding<int> chosen{[when] { return when.get(); },
                            [when, r](int v) {
                                when.set(v);
                                r->note("chose " + std::to_string(v));
                            }};
        Node picker =
            Picker(Text("When"), chosen, std::vector<PickerChoice<int>>{{0, "Day"}, {1, "Week"}, {2, "List"}},
                   PickerStyle::segmented);
        picker.testId("when");
        return picker;
    }
};

std::vector<Row> windowRows() {
    return {
        Row{.name = "a sheet's title bar shows its navigation title",
            .view = [](const RecordPtr&) { return Node(Composer{}); },
            .input = [](Driver& d) { d.click("compose"); },
            .check = [](Driver& d, const Record&) { EXPECT_EQ(d.title(), "New message"); }},
        Row{.name = "a sheet without a navigation title is titled by its heading",
            .view = [](const RecordPtr&) { return Node(Prompt{}); },
            .input = [](Driver& d) { d.click("check"); },
            .check =
                [](Driver& d, const Record&) {
                    EXPECT_EQ(d.title(), "Alt+Space is the desktop\u2019s \u201cSwitch input source\u201d");
                }},
        Row{.name = "a pushed page shows its navigation title",
            .view = [](const RecordPtr&) { return Node(Pages{}); },
            .input = [](Driver& d) { d.click("memory"); },
            .check =
                [](Driver& d, const Record&) {
                    EXPECT_TRUE(d.shows("page"));
                    EXPECT_EQ(d.title(), "What tandro knows");
                }},
        Row{.name = "a chosen segment is checked in the dark scheme",
            .view = [](const RecordPtr& r) { return Node(Segments{r}); },
            .input = [](Driver& d) { d.chooseSegment("when", "Week"); },
            .check =
                [](Driver& d, const Record& r) {
                    // The note shows that the binding was written exactly once; the next check
                    // reads the chosen segment back from the host.
                    EXPECT_EQ(r.events, Events{"chose 1"});
                    EXPECT_EQ(d.chosenSegment("when"), std::optional<std::string>("Week"));
                },
            .scheme = ColorScheme::dark},
        Row{.name = "an accessibility value is read and its action pressed",
            .view =
                [](const RecordPtr& r) {
                    Node volume = HStack({Text("Volume"), Spacer()});
                    // Combining makes the row one element with its own label, value and action. It
                    // is no button, so the action is what makes it pressable, and no mouse is
                    // involved.
                    volume.accessibilityElement(AccessibilityChildren::combine)
                        .accessibilityLabel("Volume")
                        .accessibilityValue("40 percent")
                        .accessibilityAction([r] { r->note("pressed"); })
                        .testId("volume");
                    return volume;
                },
            .input = [](Driver& d) { d.accessibilityPress("volume"); },
            .check =
                [](Driver& d, const Record& r) {
                    EXPECT_EQ(r.events, Events{"pressed"});
                    EXPECT_EQ(d.accessibleValue("volume"), "40 percent");
                }},
        Row{.name = "a button hidden from accessibility is not found by it",
            .view =
                [](const RecordPtr& r) {
                    Node hidden = Button("Dictate", [r] { r->note("dictate"); });
                    hidden.accessibilityHidden().testId("dictate");
                    Node shown = Button("Send", [r] { r->note("send"); });
                    return VStack({std::move(hidden), std::move(shown)});
                },
            .check =
                [](Driver& d, const Record&) {
                    // Dictate is still part of the view and only the lookup by accessible name
                    // leaves it out. Finding Send beside it shows that the lookup works at all.
                    EXPECT_FALSE(d.accessibleButton("Dictate"));
                    EXPECT_TRUE(d.accessibleButton("Send"));
                }},
        // As a booking's block in the calendar: what it shows, read in the words its content gives.
        Row{.name = "a button is read by the label its content carries",
            .view =
                [](const RecordPtr& r) {
                    Node shown = HStack({Text("Owen Marsh"), Text("9:00 AM \u00b7 Tune-up")});
                    // The label sits on the content and the button is given none of its own. It
                    // orders its words differently from the texts drawn and adds to them, so a
                    // name put together from those texts would not match.
                    shown.accessibilityElement(AccessibilityChildren::combine)
                        .accessibilityLabel("Owen Marsh, Tune-up, 9:00 AM with Priya");
                    return Button(std::move(shown), [r] { r->note("opened"); });
                },
            .check =
                [](Driver& d, const Record&) {
                    EXPECT_TRUE(d.accessibleButton("Owen Marsh, Tune-up, 9:00 AM with Priya"));
                }},
    };
}

} // namespace

INTERACTION_ROWS(Windows, windowRows);

} // namespace tandro::ui::interaction
