/*
 * Checks the kit's primary, secondary and quiet buttons in each combination of their flags that
 * changes how they look or respond. Most tests walk a table: each row builds a fresh press counter
 * and host, mounts one button, compares its styling and then taps it, so that blocked presses are
 * tested as well as working ones. The remaining tests look at the order and number of the parts
 * inside a label.
 */
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/quiet_label_style.hpp"
#include "TandroApp/kit/quiet_link.hpp"
#include "TandroApp/kit/secondary_button.hpp"

#include "tests/TandroApp/app/feature_fixture.hpp"

#include <gtest/gtest.h>

#include <memory>

using namespace tandro;
using namespace tandro::feature_test;

namespace {

// Copies of this struct share one counter, as copying it copies only the pointer.
struct Presses {
    std::shared_ptr<int> count = std::make_shared<int>(0);
    std::function<void()> action() const {
        // The lambda holds its own reference to the counter, so it stays valid for as long as the
        // button keeps the action, whatever happens to the struct.
        return [c = count] { ++*c; };
    }
};

} // namespace

TEST(PrimaryButton, StatesOfTitleSpinnerIconFillAndPresses) {
    // The fields up to disabled describe the button, apart from the name, which labels failures.
    // Those from shown onwards are what must result.
    struct Case {
        const char* name;
        std::optional<std::string> busyTitle;
        bool busy;
        std::optional<std::string> icon;
        bool disabled;
        const char* shown;
        bool spinner;
        bool iconShown;
        double fillOpacity;
        bool pressable;
    };
    // The busy title replaces the usual one only while busy: the "disabled" row has one and still
    // shows "Save". Busy also swaps the icon for the spinner. Busy alone blocks presses but keeps
    // the fill at 1; the drop to 0.45 comes from disabled, with or without busy.
    const Case cases[] = {
        {"plain", {}, false, {}, false, "Save", false, false, 1, true},
        {"with icon", {}, false, "paperplane.fill", false, "Save", false, true, 1, true},
        {"busy without busy title", {}, true, {}, false, "Save", true, false, 1, false},
        {"busy with busy title", "Saving\u2026", true, {}, false, "Saving\u2026", true, false, 1, false},
        {"busy with icon", {}, true, "paperplane.fill", false, "Save", true, false, 1, false},
        {"disabled", "Saving\u2026", false, {}, true, "Save", false, false, 0.45, false},
        {"busy and disabled", "Saving\u2026", true, {}, true, "Saving\u2026", true, false, 0.45, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Presses presses;
        ui::test::Host host;
        host.mount(PrimaryButton{"Save", c.busyTitle, c.busy, c.icon, c.disabled, presses.action()});
        const Element button = host.find(by::kind(ui::Kind::Button));
        EXPECT_EQ(button.label(), c.shown);
        EXPECT_TRUE(host.has(by::text(c.shown)));
        EXPECT_EQ(host.has(by::kind(ui::Kind::Spinner)), c.spinner);
        EXPECT_EQ(host.has(by::symbol("paperplane.fill")), c.iconShown);
        EXPECT_EQ(button.enabled(), c.pressable);

        const Element label = labelOf(button);
        EXPECT_EQ(backgroundColor(label), ui::Color("accentFill", c.fillOpacity));
        EXPECT_EQ(background(label).kind, ui::ShapeKind::capsule);
        EXPECT_EQ(label.modifier<ui::mod::ContentShape>()->shape.kind, ui::ShapeKind::capsule);
        EXPECT_EQ(foregroundColor(host.find(by::text(c.shown))), ui::Color("onAccent"));
        EXPECT_EQ(host.find(by::text(c.shown)).font(),
                  ui::Font::of(ui::TextStyle::body, ui::Weight::semibold));
        EXPECT_TRUE(fullWidth(frameOf(label)));
        EXPECT_EQ(frameOf(label).minHeight, 32);
        EXPECT_EQ(button.modifier<ui::mod::SetButtonStyle>()->style, ui::ButtonStyle::plain);

        // Tapped in every state, including those where the button is off, in which case the count
        // must stay at 0.
        button.tap();
        EXPECT_EQ(*presses.count, c.pressable ? 1 : 0);
    }
}

TEST(PrimaryButton, TheSpinnerIsSmallAndOnAccentAndComesFirst) {
    ui::test::Host host;
    // An icon is passed on purpose while busy: the two parts counted below show that the spinner
    // takes its place and does not join it.
    host.mount(PrimaryButton{.title = "Pay", .busy = true, .icon = "creditcard"});
    const Element spinner = host.find(by::kind(ui::Kind::Spinner));
    EXPECT_EQ(spinner.modifier<ui::mod::SetControlSize>()->size, ui::ControlSize::small);
    EXPECT_EQ(spinner.modifier<ui::mod::Tint>()->color, ui::Color("onAccent"));
    const auto row = contentChildren(host, labelOf(host.find(by::kind(ui::Kind::Button))));
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0].kind(), ui::Kind::Spinner);
    EXPECT_EQ(row[1].text(), "Pay");
    EXPECT_EQ(labelOf(host.find(by::kind(ui::Kind::Button))).props<ui::StackProps>().spacing, 8);
}

TEST(SecondaryButton, BorderedMutedAndDisabledStates) {
    // The first two fields are inputs. The last, ink, is the opacity expected of the title's
    // colour, not a colour name.
    struct Case {
        bool bordered;
        bool disabled;
        const char* back;
        bool border;
        double ink;
    };
    // The two flags act separately: bordered changes the background and adds the line, while
    // disabled lowers the title's opacity from 1 to 0.4. The last row shows both effects together.
    const Case cases[] = {
        {false, false, "fill3", false, 1},
        {true, false, "surface", true, 1},
        {false, true, "fill3", false, 0.4},
        {true, true, "surface", true, 0.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.back) + (c.disabled ? " disabled" : ""));
        Presses presses;
        ui::test::Host host;
        host.mount(SecondaryButton{"Cancel", "xmark", c.bordered, c.disabled, presses.action()});
        const Element button = host.find(by::button("Cancel"));
        const Element label = labelOf(button);
        EXPECT_EQ(backgroundColor(label), ui::Color(c.back)); // the background never dims
        EXPECT_EQ(background(label).kind, ui::ShapeKind::capsule);
        const auto* border = label.modifier<ui::mod::Border>();
        // A missing border shows up as a null pointer, so its presence is compared first and its
        // details are read only when there is one.
        EXPECT_EQ(border != nullptr, c.border);
        if (border) {
            EXPECT_EQ(border->paint, ui::Paint(ui::Color("line")));
            EXPECT_EQ(border->width, 1);
            EXPECT_EQ(border->shape.kind, ui::ShapeKind::capsule);
        }
        EXPECT_EQ(foregroundColor(host.find(by::text("Cancel"))), ui::Color("ink", c.ink));
        EXPECT_EQ(host.find(by::text("Cancel")).font(),
                  ui::Font::of(ui::TextStyle::body, ui::Weight::semibold));
        // The icon is one step lighter than the semibold title beside it.
        EXPECT_EQ(host.find(by::symbol("xmark")).font(),
                  ui::Font::of(ui::TextStyle::body, ui::Weight::medium));
        EXPECT_TRUE(fullWidth(frameOf(label)));
        EXPECT_EQ(frameOf(label).minHeight, 32);
        EXPECT_EQ(label.props<ui::StackProps>().spacing, 10);
        EXPECT_EQ(button.label(), "Cancel");
        button.tap();
        EXPECT_EQ(*presses.count, c.disabled ? 0 : 1);
    }
}

TEST(SecondaryButton, WithoutIconShowsOnlyTheTitle) {
    ui::test::Host host;
    host.mount(SecondaryButton{.title = "Not now"});
    // The title is the single child, so no empty slot is kept where an icon would go.
    EXPECT_EQ(contentChildren(host, labelOf(host.find(by::kind(ui::Kind::Button)))).size(), 1u);
}

TEST(QuietLink, WeightAndColourFollowMutedAndDisabled) {
    struct Case {
        bool muted;
        bool disabled;
        ui::Weight weight;
        const char* color;
        bool pressable;
    };
    // Weight depends on muted alone, while the colour turns "muted" when either flag is set. The
    // third row tells them apart: disabled but not muted stays semibold and still loses the accent
    // colour.
    const Case cases[] = {
        {false, false, ui::Weight::semibold, "accentText", true},
        {true, false, ui::Weight::regular, "muted", true},
        {false, true, ui::Weight::semibold, "muted", false},
        {true, true, ui::Weight::regular, "muted", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.muted ? "muted" : "") + (c.disabled ? " disabled" : ""));
        Presses presses;
        ui::test::Host host;
        host.mount(QuietLink{"Show all", {}, c.muted, c.disabled, presses.action()});
        const Element text = host.find(by::text("Show all"));
        EXPECT_EQ(text.font(), ui::Font::of(ui::TextStyle::callout, c.weight));
        EXPECT_EQ(text.color(), c.color);
        const Element label = labelOf(host.find(by::button("Show all")));
        EXPECT_EQ(frameOf(label).minHeight, 28);
        // Without a maximum width the link stays as wide as its content, unlike the primary and
        // secondary buttons, which fill the row.
        EXPECT_FALSE(frameOf(label).maxWidth);
        EXPECT_EQ(label.modifier<ui::mod::ContentShape>()->shape.kind, ui::ShapeKind::rectangle);
        // The tap lands on the text inside the button and must still reach the button's action,
        // unless the link is disabled.
        text.tap();
        EXPECT_EQ(*presses.count, c.pressable ? 1 : 0);
    }
}

TEST(QuietLabelStyle, TheIconComesFirstOnlyWhenThereIsOne) {
    ui::test::Host host;
    host.mount(ui::VStack({QuietLink{.title = "Add note", .icon = "plus"}, QuietLink{.title = "Skip"}}));
    const auto withIcon = labelOf(host.find(by::button("Add note")));
    const auto parts = contentChildren(host, withIcon);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].symbol(), "plus");
    EXPECT_TRUE(parts[0].accessibilityHidden());
    EXPECT_EQ(parts[1].text(), "Add note");
    EXPECT_EQ(withIcon.props<ui::StackProps>().spacing, 6);
    // The link without an icon has one part, so the spacing of 6 has nothing to separate.
    EXPECT_EQ(contentChildren(host, labelOf(host.find(by::button("Skip")))).size(), 1u);

    // Without an icon nothing stands in for it, whatever is passed.
    const ui::Node row = QuietLabelStyle{false}.makeBody(ui::Text("Skip"), ui::SymbolImage("plus"));
    // The flag decides, not the image: with false the plus symbol passed in is dropped and the
    // title remains alone.
    EXPECT_EQ(row.children().size(), 1u);
}
