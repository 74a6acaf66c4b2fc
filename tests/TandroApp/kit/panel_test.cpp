/*
 * Reads back the modifiers a panel puts on its content, with and without padding, and the colours
 * that its fill and outline tokens come to in each appearance. The panel wraps nothing: the card
 * found is the text's own node, with the modifiers on it.
 */
#include "TandroApp/kit/panel.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::feature_test;

TEST(Panel, PadsStretchesAndDrawsTheCardInsideItsOutline) {
    // Zero is tried too, because the padding modifier must be there even then; the positions read
    // below depend on it.
    for (const double padding : {16.0, 0.0}) {
        SCOPED_TRACE(padding);
        ui::test::Host host;
        host.mount(panel(ui::Text("Opening hours"), padding));
        const Element card = host.find(by::text("Opening hours"));

        // Innermost first: padding, frame, background, border.
        const auto& mods = card.instance().node().data().modifiers;
        // Must stop the test on failure, since the entries are read by index from here on.
        ASSERT_EQ(mods.size(), 4u);
        EXPECT_EQ(std::get<ui::mod::Padding>(mods[0]).insets, ui::EdgeInsets::all(padding));
        const ui::FrameSpec& frame = std::get<ui::mod::Frame>(mods[1]).frame;
        EXPECT_TRUE(fullWidth(frame));
        EXPECT_EQ(frame.alignment, ui::Alignment::leading());
        // With only the greatest width set, the panel takes the width offered while its height
        // follows the content.
        EXPECT_FALSE(frame.minWidth || frame.idealWidth || frame.width || frame.height || frame.minHeight ||
                     frame.maxHeight || frame.idealHeight);

        const ui::ShapeSpec back = background(card);
        EXPECT_EQ(back.kind, ui::ShapeKind::roundedRectangle);
        EXPECT_EQ(back.cornerRadius, 12);
        EXPECT_TRUE(back.continuous);
        EXPECT_EQ(fill(back), ui::Color("surface"));

        const auto& border = std::get<ui::mod::Border>(mods[3]);
        EXPECT_EQ(border.paint, ui::Paint(ui::Color("line")));
        EXPECT_EQ(border.width, 1);
        // The outline needs the same shape as the fill, down to the radius and the continuous
        // corners; otherwise the two would part at the corners.
        EXPECT_EQ(border.shape.kind, ui::ShapeKind::roundedRectangle);
        EXPECT_EQ(border.shape.cornerRadius, 12);
        EXPECT_TRUE(border.shape.continuous);
        EXPECT_FALSE(card.instance().node().modifier<ui::mod::Shadow>());
        EXPECT_FALSE(card.instance().node().modifier<ui::mod::ClipShape>());
    }
}

TEST(Panel, SurfaceAndHairlinePerAppearance) {
    EXPECT_EQ(kit::resolve("surface", ui::ColorScheme::light), ui::Srgb::hex(0xFFFFFF));
    // The outline is a tenth opaque in both appearances, dark on the light surface and white on
    // the dark one.
    EXPECT_EQ(kit::resolve("line", ui::ColorScheme::light), ui::Srgb::hex(0x111827, 0.1));
    EXPECT_EQ(kit::resolve("surface", ui::ColorScheme::dark), ui::Srgb::hex(0x1C1C1E));
    EXPECT_EQ(kit::resolve("line", ui::ColorScheme::dark), ui::Srgb::hex(0xFFFFFF, 0.1));
}
