/*
 * Checks the kit's display pieces: the note that shows a problem, the round avatar and the tile
 * for a space. Each is mounted in a test host and its symbol, text, colours and shape are read
 * back from the resulting elements. Avatar and tile colours are compared with the palette, or with
 * each other, and not with fixed names, so the palette may change without breaking these tests as
 * long as both pieces still take their colour from it.
 */
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/space_tile.hpp"

#include "TandroApp/kit/palette.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::feature_test;

TEST(NoteView, SymbolAndColoursByTone) {
    // The problem is the input; the symbol, the text colour and the background colour are what the
    // note must show for it.
    struct Case {
        Problem problem;
        const char* symbol;
        const char* text;
        const char* back;
    };
    // The tone picks the colours and the symbol, with one exception: an attention note about being
    // offline gets "wifi.slash". That depends on the headline, with or without its full stop, and
    // on the curly apostrophe; the straight one gives the ordinary triangle. With the bad tone the
    // same headline gets the octagon, so the exception belongs to attention alone.
    const Case cases[] = {
        {{"Saved.", "It shows on your site.", Problem::Tone::info},
         "info.circle.fill",
         "accentText",
         "accentSoft"},
        {{"You\u2019re offline.",
          "Connect to the internet, then try again.",
          Problem::Tone::attention,
          {},
          true},
         "wifi.slash",
         "attnText",
         "attnSoft"},
        {{"You\u2019re offline", "", Problem::Tone::attention}, "wifi.slash", "attnText", "attnSoft"},
        {{"You're offline.", "", Problem::Tone::attention},
         "exclamationmark.triangle.fill",
         "attnText",
         "attnSoft"},
        {{"That didn\u2019t go through.", "Check your connection and try again.", Problem::Tone::attention},
         "exclamationmark.triangle.fill",
         "attnText",
         "attnSoft"},
        {{"You\u2019re offline.", "", Problem::Tone::bad}, "xmark.octagon.fill", "badText", "badSoft"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem.headline);
        ui::test::Host host;
        host.mount(NoteView{c.problem});
        const Element image = host.find(by::kind(ui::Kind::Image));
        EXPECT_EQ(image.symbol(), c.symbol);
        EXPECT_EQ(image.font(), ui::Font::of(ui::TextStyle::body, ui::Weight::semibold));
        EXPECT_EQ(image.color(), c.text);
        const Element text = host.find(by::kind(ui::Kind::Text));
        // The symbol and the words share one colour, which is why both are compared with the same
        // field.
        EXPECT_EQ(text.color(), c.text);
        EXPECT_EQ(text.font(), ui::Font::of(ui::TextStyle::callout));
        const Element note = *image.parent();
        EXPECT_EQ(backgroundColor(note), ui::Color(c.back));
        EXPECT_EQ(background(note).kind, ui::ShapeKind::roundedRectangle);
        EXPECT_EQ(background(note).cornerRadius, 10);
    }
}

TEST(NoteView, BoldHeadlineThenTheDetailReadAsOneSentence) {
    ui::test::Host host;
    host.mount(NoteView{{"That didn\u2019t go through.", "Check your connection and try again.",
                         Problem::Tone::bad, 30, false}});
    const Element text = host.find(by::kind(ui::Kind::Text));
    const auto runs = text.runs();
    // Headline and detail are two runs of a single text element, so they flow and wrap together as
    // one paragraph.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "That didn\u2019t go through.");
    EXPECT_TRUE(runs[0].bold);
    // The separating space belongs to the second run, so a note without a detail does not end in a
    // stray space.
    EXPECT_EQ(runs[1].text, " Check your connection and try again.");
    EXPECT_FALSE(runs[1].bold);
    // It wraps: fixed vertically, free horizontally.
    const auto* fixed = text.modifier<ui::mod::FixedSize>();
    ASSERT_NE(fixed, nullptr);
    EXPECT_FALSE(fixed->horizontal);
    EXPECT_TRUE(fixed->vertical);

    const Element note = *text.parent();
    EXPECT_EQ(note.props<ui::StackProps>().vAlign, ui::VAlign::firstTextBaseline);
    EXPECT_EQ(note.props<ui::StackProps>().spacing, 10);
    EXPECT_TRUE(fullWidth(frameOf(note)));
    EXPECT_EQ(frameOf(note).alignment, ui::Alignment::leading());
    EXPECT_EQ(note.modifier<ui::mod::Padding>()->insets, (ui::EdgeInsets{12, 14, 12, 14}));
    EXPECT_EQ(note.label(), "That didn\u2019t go through. Check your connection and try again.");
    EXPECT_TRUE(note.hasTrait(ui::AccessibilityTrait::staticText));
    // The note around it carries the full sentence as its label, so the text is hidden to keep it
    // from being read twice.
    EXPECT_TRUE(text.accessibilityHidden());
}

TEST(NoteView, AnEmptyDetailAddsNothing) {
    ui::test::Host host;
    host.mount(NoteView{{"Saved.", "", Problem::Tone::info}});
    const auto runs = host.find(by::kind(ui::Kind::Text)).runs();
    // One run means that the separating space is left out along with the detail.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "Saved.");
}

TEST(Avatar, InitialsOnTheColourOfTheName) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // Up to two initials are taken. "the" and "and" are passed over, so "the Ana and Bo" gives AB,
    // but "del" counts, so "Maria del Carmen" gives MD. A hyphen separates words: "Jean-Luc
    // Picard" gives J and L, and Picard comes too late. A name without a letter gives a question
    // mark.
    const Case cases[] = {
        {"Sam", "S"},
        {"Maria del Carmen", "MD"},
        {"the Ana and Bo", "AB"},
        {"Jean-Luc Picard", "JL"},
        {"", "?"},
        {"?!.", "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::test::Host host;
        host.mount(Avatar{c.name});
        const Element avatar = host.find(by::kind(ui::Kind::Text));
        EXPECT_EQ(avatar.text(), c.shown);
        EXPECT_EQ(avatar.color(), "white");
        EXPECT_EQ(backgroundColor(avatar).token, Palette::avatar(c.name).token);
        EXPECT_EQ(background(avatar).kind, ui::ShapeKind::circle);
        EXPECT_TRUE(avatar.accessibilityHidden());
        EXPECT_EQ(frameOf(avatar).width, 36);
        EXPECT_EQ(frameOf(avatar).height, 36);
        // The avatar is built without a size and comes out 36 wide; 36 * 0.38 is 13.68.
        EXPECT_DOUBLE_EQ(*avatar.font().size, 13.68);
        EXPECT_EQ(avatar.font().weight, ui::Weight::semibold);
        EXPECT_EQ(avatar.font().design, ui::FontDesign::standard);
    }
}

TEST(SpaceTile, MeIsTheAvatarAndABusinessARoundedSquare) {
    ui::test::Host host;
    host.mount(ui::VStack({SpaceTile{"Sam Lee", true, 40}, SpaceTile{"Acme Bike Repair", false, 40},
                           SpaceTile{"--", false, 40}}));
    // With the flag set to true the tile looks like an avatar: a circle, with the same 0.38 ratio
    // of font to size.
    const Element me = host.find(by::text("SL"));
    EXPECT_EQ(background(me).kind, ui::ShapeKind::circle);
    EXPECT_EQ(backgroundColor(me).token, Palette::avatar("Sam Lee").token);
    EXPECT_DOUBLE_EQ(*me.font().size, 40 * 0.38);
    EXPECT_TRUE(me.accessibilityHidden());

    const Element business = host.find(by::text("AB"));
    const ui::ShapeSpec square = background(business);
    EXPECT_EQ(square.kind, ui::ShapeKind::roundedRectangle);
    // 11.2 is 40 * 0.28, and the font size of 14.4 below is 40 * 0.36, slightly smaller than the
    // avatar's 15.2 at the same size.
    EXPECT_DOUBLE_EQ(square.cornerRadius, 11.2);
    EXPECT_TRUE(square.continuous);
    EXPECT_EQ(fill(square).token, Palette::avatar("Acme Bike Repair").token);
    EXPECT_DOUBLE_EQ(*business.font().size, 14.4);
    EXPECT_EQ(business.font().weight, ui::Weight::bold);
    EXPECT_EQ(business.color(), "white");
    EXPECT_EQ(frameOf(business).width, 40);
    EXPECT_EQ(frameOf(business).height, 40);
    EXPECT_TRUE(business.accessibilityHidden());

    // A business name without letters, here "--", shows a bullet, where an avatar would show a
    // question mark.
    EXPECT_TRUE(host.has(by::text("\u2022")));
}

TEST(SpaceTile, TheSameNameGivesTheSameColourInTheAvatarAndTheTile) {
    // An accented letter, an empty name and an emoji are included because both pieces must agree
    // on these too, not just on plain letters.
    for (const char* name : {"Sam", "Harbour Caf\u00e9", "", "\U0001F600"}) {
        ui::test::Host host;
        host.mount(ui::HStack({Avatar{name, 20}, SpaceTile{name, false, 20}}));
        const auto texts = host.findAll(by::kind(ui::Kind::Text));
        ASSERT_EQ(texts.size(), 2u);
        // The two backgrounds are compared with each other, so this holds whichever colour the
        // name leads to.
        EXPECT_EQ(backgroundColor(texts[0]), backgroundColor(texts[1])) << name;
    }
}
