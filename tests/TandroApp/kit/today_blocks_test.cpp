/*
 * Checks the locale-dependent clock and date texts, then the small interface blocks built around
 * them: what they draw, what they announce and what a tap does. Each interface test mounts a block
 * in a fresh host, finds elements by text, label or kind, and reads their modifiers. Callbacks
 * write through shared pointers captured by value, so the test can read the result after the tap.
 * Times are fixed UTC instants shown in an explicitly named zone, so the expected texts do not
 * depend on the machine's own zone.
 */
#include "TandroApp/kit/today_blocks.hpp"
#include "TandroApp/kit/today_words.hpp"

#include "base/time/iso8601.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace tandro;
using namespace tandro::feature_test;

namespace {

// The parse result is dereferenced without a check, so pass only well-formed ISO 8601 literals.
WallTime at(const char* iso) {
    return *iso8601::parse(iso);
}

// Changes only the locale and leaves the other host options at their defaults.
ui::test::HostOptions inLocale(const char* locale) {
    ui::test::HostOptions options;
    options.environment.locale = locale;
    return options;
}

} // namespace

TEST(TodayWords, ClockAndDateLineFollowTheLocaleAndZone) {
    // Toronto is still five hours behind UTC on this date, so 14:05 becomes 9:05. A date after the
    // March clock change would give 10:05.
    const WallTime t = at("2026-03-05T14:05:00.000Z");
    const TimeZone toronto("America/Toronto");
    // U+202F is a narrow no-break space; an ordinary space before AM would not match.
    EXPECT_EQ(TodayWords::clock(t, toronto, text::Locale("en_US")), "9:05\u202FAM");
    EXPECT_EQ(TodayWords::clock(t, toronto, text::Locale("de_DE")), "09:05");
    EXPECT_EQ(TodayWords::clock(t, TimeZone("UTC"), text::Locale("en_GB")), "14:05");
    EXPECT_EQ(TodayWords::dateLine(t, toronto, text::Locale("en_US")), "Thu, Mar 5");
}

TEST(TodayCard, WrapsItsContentAtFullWidthOnTheSurfaceWithALineInside) {
    ui::test::Host host;
    host.mount(TodayCard{ui::Text("inside")});
    const Element card = host.find(by::text("inside"));
    EXPECT_TRUE(fullWidth(frameOf(card)));
    EXPECT_EQ(frameOf(card).alignment, ui::Alignment::leading());
    EXPECT_EQ(backgroundColor(card), ui::Color("surface"));
    EXPECT_EQ(background(card).cornerRadius, 12);
    const auto* border = card.modifier<ui::mod::Border>();
    // The pointer is null when the card has no border, so the test must stop here before the lines
    // below read through it.
    ASSERT_TRUE(border);
    EXPECT_EQ(std::get<ui::Color>(border->paint), ui::Color("line"));
    EXPECT_EQ(border->width, 1);
}

TEST(Eyebrow, ShowsCapitalsWhateverTheCaseAndIsAHeader) {
    ui::test::Host host;
    // The ß becomes SS in capitals, so the text grows by a letter; a mapping of one character to
    // one character would fail here.
    host.mount(Eyebrow{"Needs you · straße"});
    const Element caption = host.find(by::text("NEEDS YOU · STRASSE"));
    EXPECT_TRUE(caption.hasTrait(ui::AccessibilityTrait::header));
    EXPECT_EQ(caption.color(), "muted");
    EXPECT_EQ(caption.font(), ui::Font::of(ui::TextStyle::footnote, ui::Weight::semibold));
}

TEST(MeMark, LetteringScalesWithTheSize) {
    // The lettering is 0.38 of the mark's size: 20 gives 7.6 and 18 gives 6.84. The comparison
    // allows a tiny rounding difference.
    for (const auto& [size, points] : {std::pair{20.0, 7.6}, std::pair{18.0, 6.84}}) {
        ui::test::Host host;
        host.mount(MeMark{size});
        const Element mark = host.find(by::text("Me"));
        EXPECT_NEAR(*mark.font().size, points, 1e-9);
        EXPECT_TRUE(mark.accessibilityHidden());
        EXPECT_EQ(frameOf(mark).width, size);
        EXPECT_EQ(background(mark).kind, ui::ShapeKind::circle);
    }
}

TEST(PillButton, FilledAndSoftDifferOnlyInColourAndBothAreTall) {
    struct Case {
        bool filled;
        const char* text;
        const char* fill;
    };
    for (const Case& c : {Case{false, "accentText", "accentSoft"}, Case{true, "onAccent", "accentFill"}}) {
        auto presses = std::make_shared<int>(0);
        ui::test::Host host;
        host.mount(PillButton{"Go", c.filled, [presses] { ++*presses; }});
        const Element button = host.find(by::kind(ui::Kind::Button));
        // The minimum height is checked on the button and again on its label, because the label
        // carries the coloured capsule.
        EXPECT_EQ(frameOf(button).minHeight, 28);
        const Element label = labelOf(button);
        EXPECT_EQ(frameOf(label).minHeight, 28);
        EXPECT_EQ(backgroundColor(label), ui::Color(c.fill));
        EXPECT_EQ(background(label).kind, ui::ShapeKind::capsule);
        EXPECT_EQ(host.find(by::text("Go")).color(), c.text);
        button.tap();
        EXPECT_EQ(*presses, 1);
    }
}

TEST(TodayRow, LabelsDetailAndTapArea) {
    auto taps = std::make_shared<int>(0);
    auto pills = std::make_shared<int>(0);
    ui::test::Host host;
    host.mount(TodayRow{RowIcon{"tray"}, "Reply to Ann", "2 waiting", "Needs you: ", [taps] { ++*taps; },
                        PillButton{"Open", false, [pills] { ++*pills; }}});
    // The spoken label is the prefix, the title, a full stop with a space, then the detail.
    EXPECT_TRUE(host.has(by::button("Needs you: Reply to Ann. 2 waiting")));
    EXPECT_EQ(host.find(by::text("Reply to Ann")).modifier<ui::mod::LineLimit>()->lines, 2);
    EXPECT_EQ(host.find(by::text("2 waiting")).modifier<ui::mod::LineLimit>()->lines, 1);
    // Tapping the blank stretch must count as tapping the row, not just its texts.
    host.find(by::kind(ui::Kind::Spacer)).tap();
    EXPECT_EQ(*taps, 1);
    host.find(by::button("Open")).tap();
    // Still 1 after the pill's tap: pressing the pill must not also trigger the row's own action.
    EXPECT_EQ(*taps, 1);
    EXPECT_EQ(*pills, 1);
}

TEST(TodayRow, WithoutTapOrDetailIsOneElementWithTheBareLabel) {
    auto pills = std::make_shared<int>(0);
    ui::test::Host host;
    host.mount(
        TodayRow{MeMark{}, "Call the landlord", "", "Reminder: ", {}, PillButton{"Done", false, [pills] {
                                                                                     ++*pills;
                                                                                 }}});
    // With an empty detail the label ends at the title, without the joining full stop. The mark's
    // "Me" is absent as well, since it is hidden from accessibility.
    EXPECT_TRUE(host.has(by::label("Reminder: Call the landlord")));
    EXPECT_FALSE(host.has(by::button("Reminder: Call the landlord")));
    // The empty tap callback keeps the row from being a button, so the one found is the pill.
    EXPECT_EQ(host.count(by::kind(ui::Kind::Button)), 1u);
    EXPECT_EQ(host.count(by::kind(ui::Kind::Text)), 3u); // "Me", the title and the pill: no detail line
    host.find(by::button("Done")).tap();
    EXPECT_EQ(*pills, 1);
}

TEST(GuardLine, ShowsTheWindowAndAsksForTheOpposite) {
    const WallTime from = at("2026-03-05T14:00:00.000Z"), to = at("2026-03-05T15:30:00.000Z");
    struct Case {
        bool opened;
        const char* symbol;
        const char* words;
        const char* button;
        const char* spoken;
    };
    // In Toronto the window runs from 9:00 to 10:30. The spoken label names it in both states, as
    // the visible "Open" or "Undo" does not.
    const Case cases[] = {
        {false, "calendar.badge.minus", "Bookings closed 9:00\u202FAM\u201310:30\u202FAM", "Open",
         "Open 9:00\u202FAM\u201310:30\u202FAM for bookings"},
        {true, "calendar.badge.checkmark", "Open for bookings", "Undo",
         "Close 9:00\u202FAM\u201310:30\u202FAM for bookings again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Starts empty so that a callback that never ran differs from one that passed false, the
        // value expected when the window is already open.
        auto asked = std::make_shared<std::optional<bool>>();
        ui::test::Host host(inLocale("en_US"));
        host.mount(
            GuardLine{from, to, c.opened, TimeZone("America/Toronto"), [asked](bool v) { *asked = v; }});
        EXPECT_TRUE(host.has(by::symbol(c.symbol)));
        EXPECT_TRUE(host.has(by::text(c.words)));
        EXPECT_TRUE(host.has(by::text("\u00B7")));
        const Element button = host.find(by::kind(ui::Kind::Button));
        EXPECT_EQ(button.label(), c.spoken);
        EXPECT_EQ(host.find(by::text(c.button)).color(), "accentText");
        EXPECT_EQ(host.find(by::text(c.words)).color(), "muted");
        button.tap();
        EXPECT_EQ(*asked, std::optional<bool>(!c.opened));
    }
}
