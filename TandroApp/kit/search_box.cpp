/*
 * Puts a glass, a plain text field and a clear button in one capsule. The field and the button
 * work on the same text binding, and both can call onSubmit.
 */
#include "TandroApp/kit/search_box.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

namespace tandro {

ui::Node SearchBox::body(ui::Context&) const {
    ui::Node glass = ui::SymbolImage(ui::sym::magnifyingglass);
    glass.foreground(kit::color(Palette::muted)).accessibilityHidden();

    ui::Node field = ui::TextField(prompt, text);
    field.textFieldStyle(ui::TextFieldStyle::plain);
    if (onSubmit)
        field.onSubmit(onSubmit);
    if (focus)
        field.focused(*focus);

    // The text is read while the body is built, so the button appears or goes when the body is
    // built again.
    ui::Node clear = ui::when(!text.get().empty(), [&] {
        ui::Node mark = ui::SymbolImage(ui::sym::xmark_circle_fill);
        mark.foreground(kit::color(Palette::muted));
        // The binding and the callback are captured by copy, as the press comes after this body
        // has returned.
        ui::Node button = ui::Button(mark, [text = text, onSubmit = onSubmit] {
            // The text is emptied before submitting, so the callback finds the cleared search.
            text.set("");
            if (onSubmit)
                onSubmit();
        });
        button.buttonStyle(ui::ButtonStyle::plain).accessibilityLabel("Clear search");
        return button;
    });

    ui::FrameSpec frame{.minHeight = 30};
    ui::Node box = ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, {glass, field, clear});
    box.padding(ui::Edge::horizontal, 10).frame(frame).background(kit::color(Palette::fill3), ui::capsule());
    return box;
}

} // namespace tandro
