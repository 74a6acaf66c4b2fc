/*
 * Mounts small views in an offscreen-sized window, runs auditLayout over the laid-out widgets and
 * checks which faults it reports. A fault is matched by its kind and by the test id it is reported
 * at, so the view under test carries the id "it". The large table test runs each case through the
 * same steps: build the host, show it, mount the view, settle, disturb the widgets if the case
 * asks for it, then audit. The disturbance has to come after settling, because it looks widgets up
 * by id and changes what the layout has set. Two further tests judge the audit by other evidence:
 * the pixels a text leaves in its widget, and a keyboard focus placed by hand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>

#include <algorithm>

#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/contents/web_page.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/windows/layout_audit.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

namespace tandro::ui::qt {
namespace {

using Kind = LayoutFault::Kind;

// At a width of 100 or 200 points this wraps to several lines. The cases for cut and covered text
// depend on that, so a much shorter sentence would leave them with nothing to find.
const char* const sentence = "A sentence long enough to need more than one line in a narrow column";

// One line for each fault, used as the message of a failed check. With no faults it is empty,
// which shows that the audit found nothing at all rather than a fault of another kind.
std::string all(const std::vector<LayoutFault>& faults) {
    std::string out;
    for (const auto& f : faults)
        out += describe(f) + "\n";
    return out;
}

// Both the kind and the place must match exactly. Other faults in the same window are passed over,
// so a case says nothing about kinds it does not name.
bool has(const std::vector<LayoutFault>& faults, Kind kind, const std::string& where) {
    return std::any_of(faults.begin(), faults.end(),
                       [&](const LayoutFault& f) { return f.kind == kind && f.where == where; });
}

// A control beside a column wider than the page, in a scroll view that scrolls the given way.
Node besideAWideColumn(Axis axes) {
    // The text alone takes 280 points of a page 200 wide, so the button after it lies past the
    // right edge. Whether a user can get to it depends on the axes alone.
    return VStack({ScrollView(ScrollOptions{.axes = axes},
                              HStack({Text("Wide").frame({.width = 280, .height = 20}),
                                      Button("Save", [] {}).testId("it")})),
                   Spacer()})
        .frame({.width = 200, .height = 120});
}

// A page of that height in a scroll view 100 points high.
Node aPageOf(double height) {
    // With a height of 600 the page has far more than the 100 points on show and must scroll; with
    // 60 it fits and there is nothing to scroll.
    return ScrollView(ScrollOptions{.axes = Axis::vertical},
                      VStack({Text("Page").frame({.width = 150, .height = height})}))
        .frame({.width = 200, .height = 100});
}

// Each view shows one fault (or none of the kind), and the audit names it where it is.
TEST(LayoutAudit, FindsEachFaultWhereItIs) {
    // Qt needs its application object before the first widget is made, so this comes ahead of any
    // ViewHost.
    testing::app();
    const struct {
        const char* name;
        // A function rather than a finished node, so that the view is built when its case runs.
        std::function<Node()> view;
        Kind kind;
        // The cases with false are the near misses: they keep the audit from reporting layouts
        // that are as they should be.
        bool found;
        // What happens to the laid-out window before it is audited.
        std::function<void(ViewHost&)> after{};
    } cases[] = {
        {"a button narrower than its title",
         [] {
             return VStack({Button("Approve and send", [] {}).frame({.width = 40}).testId("it"), Spacer()});
         },
         Kind::controlSqueezed, true},
        {"a wrapping text given one line's height",
         [] {
             // A height of 16 holds about one line, while the sentence needs several at this
             // width, so the later lines have no room.
             return VStack({Text(sentence).frame({.width = 100, .height = 16}).testId("it"), Spacer()});
         },
         Kind::textCut, true},
        {"a view wider than the page it scrolls in",
         [] {
             // The id is on the scroll view, not on the text 600 wide, so the fault is expected at
             // the view whose page is too narrow for its content.
             return ScrollView(ScrollOptions{.axes = Axis::vertical},
                               VStack({Text("Wide").frame({.width = 600, .height = 20})}))
                 .testId("it");
         },
         Kind::outside, true},
        {"a text on one line cut by design",
         [] {
             // The same sentence at the same width as the cut text above, but the limit of one
             // line asks for the cut, so it is no fault.
             return VStack({Text(sentence).lineLimit(1).frame({.width = 100}).testId("it"), Spacer()});
         },
         Kind::textCut, false},
        {"a control past a page that scrolls only up and down",
         [] { return besideAWideColumn(Axis::vertical); }, Kind::outOfReach, true},
        {"a control past a page that scrolls sideways too", [] { return besideAWideColumn(Axis::both); },
         Kind::outOfReach, false},
        {"an amount on one line cut short",
         [] {
             // An amount that has lost some of its digits can be read as a different amount, so a
             // one-line limit does not excuse the cut here.
             return VStack({Text("$1,234,567.89").lineLimit(1).frame({.width = 40}).testId("it"), Spacer()});
         },
         Kind::figureCut, true},
        {"a name on one line cut short",
         [] {
             // The limit and width of the amount above, with a name in place of digits: what the
             // text says decides the outcome, not how it is cut.
             return VStack(
                 {Text("Priya Natarajan").lineLimit(1).frame({.width = 40}).testId("it"), Spacer()});
         },
         Kind::figureCut, false},
        {"flexible columns given their texts' widths",
         [] {
             // The texts differ in length on purpose, so that widths following the texts come out
             // unequal.
             std::vector<Node> titles;
             for (const char* t : {"Sun, Dec 27", "Mon, Dec 28", "Today · Tue, Dec 29 and more"})
                 titles.push_back(
                     Text(t).lineLimit(1).frame({.maxWidth = infinity, .alignment = Alignment::leading()}));
             titles.push_back(Text("Wed").frame({.minWidth = 120, .maxWidth = infinity}));
             // With no spacing the columns touch, which lets the edges moved below stay joined.
             return VStack({HStack({.spacing = 0}, std::move(titles)).testId("it"), Spacer()});
         },
         Kind::unequalColumns, true,
         // As a layout that hands out the width by what each text asks for would leave them.
         [](ViewHost& host) {
             // The columns are direct children of the row's widget. A recursive search would also
             // return nodes nested inside them, and the cast drops children that are not node
             // views.
             std::vector<NodeView*> columns;
             for (QObject* o : host.findTestId("it")->content()->widget()->children())
                 if (auto* c = qobject_cast<NodeView*>(o))
                     columns.push_back(c);
             ASSERT_GE(columns.size(), 3u);
             // Each right edge moves by as much as the next left edge, so no gap or overlap
             // appears. For columns of width w the results are w - 20, w - 20 and w + 40, which
             // add up to the same total.
             columns[0]->setGeometry(columns[0]->geometry().adjusted(0, 0, -20, 0));
             columns[1]->setGeometry(columns[1]->geometry().adjusted(-20, 0, -40, 0));
             columns[2]->setGeometry(columns[2]->geometry().adjusted(-40, 0, 0, 0));
         }},
        {"flexible columns sharing the width",
         [] {
             // A least and ideal width of 0 takes the text's own length out of the sharing, so the
             // columns come out alike although their texts do not.
             std::vector<Node> titles;
             for (const char* t : {"Sun, Dec 27", "Mon, Dec 28", "Today · Tue, Dec 29"})
                 titles.push_back(
                     Text(t).lineLimit(1).frame({.minWidth = 0, .idealWidth = 0, .maxWidth = infinity}));
             return VStack({HStack({.spacing = 0}, std::move(titles)).testId("it"), Spacer()});
         },
         Kind::unequalColumns, false},
        {"a flexible column at its least width beside a narrower one",
         [] {
             // In a window 300 wide an even share would be 150, below the 200 that B must have. B
             // keeps its least width and A gets what is left, so the difference is no fault.
             return VStack({HStack({.spacing = 0}, {Text("A").frame({.maxWidth = infinity}),
                                                    Text("B").frame({.minWidth = 200, .maxWidth = infinity})})
                                .testId("it"),
                            Spacer()});
         },
         Kind::unequalColumns, false},
        {"a control of a view that is not shown",
         [] {
             // The part of the id after the @ names the view the control belongs to. No view here
             // has the id "it", which makes the button a stray.
             return VStack({Button("Reload", [] {}).testId("reload@it"), Spacer()});
         },
         Kind::strayControl, true},
        {"a control of a view that is shown",
         [] {
             return VStack(
                 {Button("Reload", [] {}).testId("reload@it"), Text("Preview").testId("it"), Spacer()});
         },
         Kind::strayControl, false},
        {"a scroll view that takes no input, showing its scroll bar",
         [] { return aPageOf(600).testId("it"); }, Kind::inertControl, true,
         [](ViewHost& host) { host.findTestId("it")->setAttribute(Qt::WA_TransparentForMouseEvents); }},
        {"a scroll view that takes input, showing its scroll bar", [] { return aPageOf(600).testId("it"); },
         Kind::inertControl, false},
        {"a scroll view that takes no input, its page fitting", [] { return aPageOf(60).testId("it"); },
         Kind::inertControl, false,
         [](ViewHost& host) { host.findTestId("it")->setAttribute(Qt::WA_TransparentForMouseEvents); }},
        {"a view that takes no input, drawing scroll bars of its own",
         [] { return Text("Page").frame({.width = 200, .height = 100}).testId("it"); }, Kind::inertControl,
         true,
         [](ViewHost& host) {
             // The frame holds just a text, so there is no scroll bar widget to find. The property
             // is what tells the audit that the view paints one itself.
             host.findTestId("it")->setAttribute(Qt::WA_TransparentForMouseEvents);
             host.findTestId("it")->setProperty(drawnControlsProperty, QStringList{"vertical scroll bar"});
         }},
        {"a view that takes no input, drawing no controls",
         [] { return Text("Page").frame({.width = 200, .height = 100}).testId("it"); }, Kind::inertControl,
         false,
         [](ViewHost& host) {
             // The same view and the same refusal of input as in the case before; the empty list
             // is the one difference, and it must be enough to clear the view.
             host.findTestId("it")->setAttribute(Qt::WA_TransparentForMouseEvents);
             host.findTestId("it")->setProperty(drawnControlsProperty, QStringList{});
         }},
        {"a button's label",
         [] {
             return VStack({Button("Send", [] {}).testId("it"), Spacer()});
         },
         Kind::inertControl, false},
        {"a symbol and a button in a stack lower than they are",
         [] {
             // The symbol's font size of 44 is already more than the stack's 30 points, before the
             // button is counted. This case looks for the fault at the symbol, the next one at the
             // button.
             return VStack({SymbolImage(sym::bell_badge_fill).font(Font::system(44)).testId("it"),
                            Button("Done", [] {}).testId("done")})
                 .frame({.height = 30});
         },
         Kind::squeezed, true},
        {"a button in a stack lower than it",
         [] {
             return VStack({SymbolImage(sym::bell_badge_fill).font(Font::system(44)),
                            Button("Done", [] {}).controlSize(ControlSize::large).testId("it")})
                 .frame({.height = 30});
         },
         Kind::squeezed, true},
        {"a symbol with the room it needs",
         [] {
             return VStack({SymbolImage(sym::bell_badge_fill).font(Font::system(44)).testId("it"), Spacer()});
         },
         Kind::squeezed, false},
        {"a check box, one element told by its label",
         [] {
             return VStack({Toggle("Open at login", Binding<bool>::constant(true)).testId("it"), Spacer()});
         },
         Kind::actsUntold, false},
        {"a switch, one element told by its label",
         [] {
             return VStack({Toggle("Open at login", Binding<bool>::constant(true))
                                .toggleStyle(ToggleStyle::toggleSwitch)
                                .testId("it"),
                            Spacer()});
         },
         Kind::actsUntold, false},
        {"a pop-up picker, its closed list's items named",
         [] {
             // The choices of a closed menu are not on screen, yet they must not be reported as
             // actions without a name.
             return VStack(
                 {Picker("Period", Binding<int>::constant(0),
                         std::vector<PickerChoice<int>>{{0, "Today"}, {1, "This week"}}, PickerStyle::menu)
                      .testId("it"),
                  Spacer()});
         },
         Kind::actsUntold, false},
        {"a segmented picker",
         [] {
             return VStack({Picker("Period", Binding<int>::constant(0),
                                   std::vector<PickerChoice<int>>{{0, "Today"}, {1, "This week"}},
                                   PickerStyle::segmented)
                                .testId("it"),
                            Spacer()});
         },
         Kind::actsUntold, false},
        {"a hidden check box, which offers no action",
         [] {
             // The added check box has no text and so no name. It differs from the one in the next
             // case by being hidden, and that alone must keep it out of the report. The toggle's
             // widget owns it as its parent.
             return VStack({Toggle("Open at login", Binding<bool>::constant(true)).testId("it"), Spacer()});
         },
         Kind::actsUntold, false,
         [](ViewHost& host) { (new QCheckBox(host.findTestId("it")->content()->widget()))->hide(); }},
        {"an unnamed control",
         [] {
             // A widget added to a parent that is already visible stays hidden until it is shown,
             // so the call to show is needed for the audit to meet it.
             return VStack({Toggle("Open at login", Binding<bool>::constant(true)).testId("it"), Spacer()});
         },
         Kind::actsUntold, true,
         [](ViewHost& host) { (new QCheckBox(host.findTestId("it")->content()->widget()))->show(); }},
        {"a note laid over the foot of a page's text",
         [] {
             return VStack({Text(sentence).testId("it"), Spacer()})
                 .frame({.width = 200, .height = 60})
                 .overlay(Text("That didn't save.").padding(8).background(Color(role::raised)),
                          Alignment::top());
         },
         Kind::covered, true},
        {"a note laid over room left empty",
         [] {
             // The note lies over the page's frame but not over the row: the row is at the top,
             // the note at the bottom, and 160 points leave room between them.
             return VStack({Text("Row").testId("it"), Spacer()})
                 .frame({.width = 200, .height = 160})
                 .overlay(Text("That didn't save.").padding(8).background(Color(role::raised)),
                          Alignment::bottom());
         },
         Kind::covered, false},
        {"a note over the unseen one that keeps its room",
         [] {
             // The hidden text still takes its place in the stack, so the note does overlap it.
             // Nothing that can be seen is covered, though.
             return VStack({ZStack({Text(sentence).hidden().testId("it"),
                                    Text("That didn't save.").padding(8).background(Color(role::raised))}),
                            Spacer()});
         },
         Kind::covered, false},
        {"a hairline rule laid across a text",
         [] {
             // This case and the next differ in the height of the strip, 1.5 against 4 points.
             // Together they hold the audit to letting a thin rule pass and reporting a bar that
             // hides letters.
             return Text("Bookings closed")
                 .frame({.width = 200})
                 .testId("it")
                 .overlay(Node(rectangle().fill(Color(role::accent))).frame({.height = 1.5}),
                          Alignment::center());
         },
         Kind::covered, false},
        {"a bar laid across a text",
         [] {
             return Text("Bookings closed")
                 .frame({.width = 200})
                 .testId("it")
                 .overlay(Node(rectangle().fill(Color(role::accent))).frame({.height = 4}),
                          Alignment::center());
         },
         Kind::covered, true},
        {"a text on its own fill",
         [] { return Text("Saved").padding(8).background(Color(role::raised)).testId("it"); }, Kind::covered,
         false},
        {"a page that scrolls on past its rows through room with nothing in it",
         [] {
             // The unseen text makes the page over 300 points long in a view of 100, so scrolling
             // to the end shows an empty view.
             return ScrollView(ScrollOptions{.axes = Axis::vertical},
                               VStack({Text("Row"), Text("Unseen").hidden().frame({.height = 300})}))
                 .frame({.width = 200, .height = 100})
                 .testId("it");
         },
         Kind::emptyRoom, true},
        {"a page that scrolls as far as its last row",
         [] {
             // The page is about as long as the one above, but it ends in a text that is drawn, so
             // the scrolling leads somewhere.
             return ScrollView(ScrollOptions{.axes = Axis::vertical},
                               VStack({Text("Row").frame({.height = 300}), Text("Last")}))
                 .frame({.width = 200, .height = 100})
                 .testId("it");
         },
         Kind::emptyRoom, false},
        {"a badge moved over a button's corner",
         [] {
             // The offset moves the badge 10 points right and 10 up, off the button's label and
             // partly off the button.
             return Button("Inbox", [] {})
                 .testId("it")
                 .overlay(Text("3").padding(2).background(Color(role::badge), capsule()).offset(10, -10),
                          Alignment::topTrailing());
         },
         Kind::covered, false},
    };
    // Each case gets a host of its own, so an attribute, property or extra widget set by one
    // cannot reach the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost host(Environment{}, testing::testLogger());
        host.resize(300, 200);
        host.show();
        host.mount(c.view());
        testing::settle(host);
        if (c.after)
            c.after(host);
        // The window is not settled again after the disturbance, since another layout pass could
        // put moved columns back in their places.
        const auto faults = auditLayout(host);
        // A stray control is reported at its own id, because the view it names is not there to be
        // reported.
        const bool stray = c.kind == Kind::strayControl && c.found;
        EXPECT_EQ(has(faults, c.kind, stray ? "reload@it" : "it"), c.found) << all(faults);
    }
}

// What the audit says of where a one-line text is painted agrees with the pixels: a text it finds painted
// outside its widget leaves the widget blank, one it finds inside leaves ink in it. For each alignment.
TEST(LayoutAudit, FindsATextPaintedOutsideItsWidgetAsThePixelsShowIt) {
    testing::app();
    // No alignment has a fixed expected answer. The pixels decide it, and the audit has to agree
    // with them.
    for (const auto alignment : {HAlign::leading, HAlign::center, HAlign::trailing}) {
        SCOPED_TRACE(static_cast<int>(alignment));
        ViewHost host(Environment{}, testing::testLogger());
        host.resize(300, 200);
        host.show();
        host.mount(VStack({Text("Sign in to tandro")
                               .font(Font::of(TextStyle::title))
                               .multilineAlignment(alignment)
                               .lineLimit(1)
                               .frame({.width = 260})
                               .testId("it"),
                           Spacer()}));
        testing::settle(host);
        auto* text = host.findTestId("it")->findChild<TextWidget*>();
        ASSERT_NE(text, nullptr);
        // The grab holds just the widget's own rectangle, so a text painted outside it leaves no
        // trace in the image.
        const QImage image = text->grab().toImage();
        const QColor ink = text->look().color;
        bool inked = false;
        // A pixel counts as ink if its lightness is less than 60 from the text colour's, it is not
        // fully transparent, and it differs from the corner pixel. With an ink of 20, a pixel of
        // 70 counts and one of 90 does not. The corner stands for the background: without that
        // test, a background close to the ink would count too. The search ends at the first hit.
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = std::abs(image.pixelColor(x, y).lightness() - ink.lightness()) < 60 &&
                        image.pixelColor(x, y).alpha() > 0 &&
                        image.pixelColor(x, y) != image.pixelColor(0, 0);
        // Passes when the two agree: a blank widget with a fault, or an inked one without.
        EXPECT_EQ(has(auditLayout(host), Kind::paintedOutside, "it"), !inked);
    }
}

// The keyboard focus on a view that has been hidden is found, and on a shown one it is not.
TEST(LayoutAudit, FindsTheFocusOnAHiddenView) {
    testing::app();
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(300, 200);
    host.show();
    host.mount(VStack({TextField("Name", Binding<std::string>::constant("")).testId("it"), Spacer()}));
    testing::settle(host);
    auto* field = host.findTestId("it");
    ASSERT_NE(field, nullptr);
    // The text field's view may hand its focus to a widget inside it. The proxy or the view itself
    // is the fallback; the loop prefers a descendant that takes the focus by Tab, and the last one
    // found wins.
    QWidget* editor = field->focusProxy() ? field->focusProxy() : field;
    for (auto* w : field->findChildren<QWidget*>())
        if (w->focusPolicy() & Qt::TabFocus)
            editor = w;
    editor->setFocus();
    // The same focus on a shown field first, so that the fault found below can come from nothing
    // but the hiding.
    EXPECT_FALSE(has(auditLayout(host), Kind::focusHidden, "it")) << all(auditLayout(host));
    field->hide();
    host.setFocus(); // what a window's focus chain does not do on its own
    // Qt moves the focus on when the widget holding it is hidden, so it has to be set again
    // afterwards to reach the state under test.
    editor->setFocus();
    const auto faults = auditLayout(host);
    // Just the kind is compared, since the fault may be reported at a widget inside the field
    // rather than at "it".
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [](const LayoutFault& f) {
        return f.kind == Kind::focusHidden;
    })) << all(faults);
}

} // namespace
} // namespace tandro::ui::qt
