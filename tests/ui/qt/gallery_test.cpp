/*
 * Draws one sample view in a 760 by 900 host, once per colour scheme, and saves each picture under
 * the artifacts folder of the build directory. The test calls a helper for each scheme, and each
 * call makes its own environment and host, mounts a fresh view, lets it settle and then saves. The
 * one thing asserted is that the save succeeds, so a picture that merely looks wrong has to be
 * noticed by eye.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

namespace tandro::ui::qt {
namespace {

// A sample of the node kinds in the product's styles, drawn to a picture kept in build/artifacts.
struct Gallery {
    // The buttons get empty actions because nothing here clicks them; the view only has to draw.
    // The three states start with visible values, so that the name field is filled and the toggles
    // are on in the picture.
    Node body(Context& c) const {
        auto name = c.state<std::string>("name", "Ada Lovelace");
        auto on = c.state<bool>("on", true);
        // Both pickers bind to this one value, as both toggles bind to the one above, so each pair
        // shows the same state. A pick of 1 selects "Two" in the menu and "Week" in the segments.
        auto pick = c.state<int>("pick", 1);
        // Gives each group of rows the same look. The fill and the shadow come after the padding
        // and the frame in the chain, so they apply to the padded, widened box and not just to the
        // rows; moving them earlier would change what they cover.
        auto card = [](std::vector<Node> rows) {
            return VStack(VStackOptions{HAlign::leading, 10}, std::move(rows))
                .padding(16)
                .frame(FrameSpec{.maxWidth = infinity, .alignment = Alignment::leading()})
                .background(Color(role::raised), roundedRectangle(14))
                .shadow(Color(role::border), 8, 0, 2);
        };
        // Some samples are edge cases on purpose: a paragraph cut at two lines, a field bound to
        // empty text so that its prompt shows, a disabled button, and a last symbol image whose
        // name, "not.a.symbol", is none of the named symbols.
        return ScrollView(
            VStack(
                VStackOptions{HAlign::leading, 16},
                {Text("Gallery").font(Font::of(TextStyle::largeTitle, Weight::bold)),
                 card(
                     {Label("Inbox", sym::tray).font(Font::of(TextStyle::headline)),
                      Text({Strong("Bold"), Plain(" and plain, "), Emphasis("italic"), Plain(", "),
                            Link("a link", "https://example.com")}),
                      Text("A long paragraph that wraps onto more than one line because the card is narrower "
                           "than the text, and stops at two lines with an ellipsis at the end of the second "
                           "line where the text goes on further than there is room for.")
                          .lineLimit(2)
                          .foreground(Color(role::secondaryText)),
                      HStack({SymbolImage(sym::exclamationmark_triangle_fill)
                                  .foreground(Color(role::destructive)),
                              Text("You’re offline.").foreground(Color(role::destructive)), Spacer(),
                              Text("12")
                                  .font(Font::of(TextStyle::caption, Weight::semibold))
                                  .padding(EdgeInsets{2, 7, 2, 7})
                                  .foreground(Color(role::onAccent))
                                  .background(Color(role::badge), capsule())})
                          .padding(EdgeInsets{10, 14, 10, 14})
                          .background(Color(role::selection), roundedRectangle(10))}),
                 card(
                     {HStack(
                          {Button("Bordered", [] {}),
                           Button("Prominent", [] {}).buttonStyle(ButtonStyle::borderedProminent),
                           Button(Label("Borderless", sym::plus), [] {}).buttonStyle(ButtonStyle::borderless),
                           Button(
                               "Delete", [] {}, ButtonRole::destructive),
                           Button("Disabled", [] {}).disabled()}),
                      TextField("Name", name.binding()),
                      TextField("Empty field shows its prompt", Binding<std::string>::stored("")),
                      Toggle("Checkbox toggle", on.binding()),
                      Toggle("Switch toggle", on.binding()).toggleStyle(ToggleStyle::toggleSwitch),
                      Picker(
                          "Menu picker", pick.binding(),
                          std::vector<PickerChoice<int>>{{0, "One", {}}, {1, "Two", {}}, {2, "Three", {}}}),
                      Picker(
                          "Segments", pick.binding(),
                          std::vector<PickerChoice<int>>{{0, "Day", {}}, {1, "Week", {}}, {2, "Month", {}}},
                          PickerStyle::segmented)}),
                 card({HStack(HStackOptions{VAlign::center, 14},
                              {Node(circle().fill(
                                        RadialGradient{{{Color(role::link), 0}, {Color(role::accentFill), 1}},
                                                       UnitPoint{0.32, 0.28},
                                                       0,
                                                       40}))
                                   .frame(40, 40),
                               Node(roundedRectangle(10)
                                        .fill(Color(role::selection))
                                        .strokeBorder(Color(role::focusRing), 2))
                                   .frame(80, 40),
                               Node(capsule().fill(Color(role::track))).frame(80, 28),
                               Text("AB")
                                   .font(Font::of(TextStyle::headline))
                                   .foreground(Color("white"))
                                   .frame(36, 36)
                                   .background(Color(role::accentFill), circle()),
                               Spinner().controlSize(ControlSize::small),
                               ProgressBar(0.6).frame(FrameSpec{.width = 120})}),
                       Divider(),
                       HStack({SymbolImage(sym::calendar), SymbolImage(sym::person_2), SymbolImage(sym::bag),
                               SymbolImage(sym::megaphone), SymbolImage(sym::checkmark_circle_fill),
                               SymbolImage(sym::xmark_octagon_fill), SymbolImage("not.a.symbol")})
                           .foreground(Color(role::link))
                           .font(Font::of(TextStyle::title2))}),
                 List({Text("First row").tag("1"), Text("Second row").tag("2"), Text("Third row").tag("3")})
                     .frame(FrameSpec{.height = 130})
                     .background(Color(role::raised), roundedRectangle(10))})
                .padding(24));
    }
};

// This has to return void, because ASSERT_TRUE leaves the function with a plain return.
void shoot(ColorScheme scheme, const char* file) {
    // Qt needs its application object before the first widget is made, so this comes ahead of the
    // host.
    testing::app();
    Environment env;
    // Set before the host is built from the environment, so that its first drawing is already in
    // this scheme.
    env.colorScheme = scheme;
    ViewHost host(env, testing::testLogger());
    host.resize(760, 900);
    host.show();
    host.mount(Gallery{});
    // The picture is taken only once the mounted view has settled; saving straight after the mount
    // could catch it half laid out.
    testing::settle(host);
    // With "gallery-dark.png" this gives artifacts/gallery-dark.png below the build directory.
    const auto path = std::filesystem::path(TANDRO_BINARY_DIR) / "artifacts" / file;
    ASSERT_TRUE(saveScreenshot(host, QString::fromStdString(path.string())));
}

// A failed save in the first call ends only that call, so the dark picture is still attempted. The
// file names differ, so neither run overwrites the other's picture.
TEST(Gallery, DrawsTheNodeKindsInLightAndDark) {
    shoot(ColorScheme::light, "gallery-light.png");
    shoot(ColorScheme::dark, "gallery-dark.png");
}

} // namespace
} // namespace tandro::ui::qt
