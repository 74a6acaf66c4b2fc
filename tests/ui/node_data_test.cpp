#include <gtest/gtest.h>

#include <string>

#include "ui/core/node_data.hpp"
#include "ui/ui.hpp"

using namespace tandro::ui;

namespace {

// The large kinds of props and presentation options live in boxes: a copy of a description (a modifier call
// on a shared node) must own its boxes, and an empty box reads as the default.
TEST(NodeData, ACopiedDescriptionOwnsItsBoxedProps) {
    const Node image = SymbolImage("star");
    Node changed = image;
    changed.mutableData().as<ImageProps>().name = "moon";
    EXPECT_EQ(image.data().as<ImageProps>().name, "star");
    EXPECT_EQ(changed.data().as<ImageProps>().name, "moon");

    const Node field = TextField("Name", Binding<std::string>::constant("Ada"));
    Node padded = field;
    padded.padding(4);
    padded.mutableData().as<TextFieldProps>().value = "Grace";
    EXPECT_EQ(field.data().as<TextFieldProps>().value, "Ada");
    EXPECT_EQ(padded.data().as<TextFieldProps>().placeholder, "Name");
}

TEST(NodeData, PresentationOptionsSurviveCopiesAndEmptyBoxesReadAsDefaults) {
    SheetOptions options;
    options.minSize = Size{480, 420};
    Node sheet = Text("x").sheet(
        Binding<bool>::constant(true), [] { return Text("y"); }, options);
    const Node copy = sheet;
    sheet.padding(2);
    const auto* kept = copy.modifier<mod::Present>();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->sheet->minSize, (Size{480, 420}));
    EXPECT_TRUE(kept->dialog->title.empty());
    EXPECT_EQ(sheet.modifier<mod::Present>()->sheet->minSize, (Size{480, 420}));

    const Boxed<ChartProps> empty;
    EXPECT_TRUE(empty->marks.empty());
    Boxed<ChartProps> written;
    written->marks.push_back(ChartMark{});
    const Boxed<ChartProps> copied = written;
    written->marks.clear();
    EXPECT_EQ(copied->marks.size(), 1u);
}

} // namespace
