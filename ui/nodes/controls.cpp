/*
 * Builds the nodes a person acts on, from buttons and text fields to pickers and menus. Those with
 * a binding copy its present value and its setter into their props, so a node shows the value as
 * it was when built and sends changes back through the setter. Buttons, toggles and menus titled
 * with words make a text node and go through the overload that takes a label.
 */
#include "ui/nodes/controls.hpp"

#include <algorithm>

namespace tandro::ui {

Node Button(Node label, std::function<void()> action, ButtonRole role) {
    return makeNode(Kind::Button, ButtonProps{std::move(action), role}, {},
                    {{Slot::label, std::move(label)}});
}
Node Button(Words title, std::function<void()> action, ButtonRole role) {
    return Button(Text(std::move(title)), std::move(action), role);
}

namespace {
// Text and secure fields differ only in their kind, so an option handled here reaches both. Title
// and placeholder were converted when they became `Words`; finished strings go on from here.
Node field(Kind kind, Words placeholder, Binding<std::string> text, TextFieldOptions o) {
    TextFieldProps p;
    p.title = std::move(o.title).str();
    p.placeholder = std::move(placeholder).str();
    p.placeholderColor = std::move(o.placeholderColor);
    p.value = text.get();
    p.set = text.set;
    p.minLines = o.minLines;
    // Keeps the maximum from falling below the minimum: it defaults to 1, so options that set only
    // `minLines` to 3 give 3 for both.
    p.maxLines = std::max(o.minLines, o.maxLines);
    p.contentType = o.contentType;
    p.autocorrect = o.autocorrect;
    return makeNode(kind, std::move(p));
}
} // namespace

Node TextField(Words placeholder, Binding<std::string> text, TextFieldOptions options) {
    return field(Kind::TextField, std::move(placeholder), std::move(text), std::move(options));
}
Node SecureField(Words placeholder, Binding<std::string> text, TextFieldOptions options) {
    return field(Kind::SecureField, std::move(placeholder), std::move(text), std::move(options));
}

Node Toggle(Node label, Binding<bool> isOn) {
    return makeNode(Kind::Toggle, ToggleProps{isOn.get(), isOn.set}, {}, {{Slot::label, std::move(label)}});
}
Node Toggle(Words title, Binding<bool> isOn) {
    return Toggle(Text(std::move(title)), std::move(isOn));
}

// The part of a picker that does not depend on its value type; the templates in the header end
// here.
Node PickerNode(Node label, PickerProps props) {
    return makeNode(Kind::Picker, std::move(props), {}, {{Slot::label, std::move(label)}});
}

Node DatePicker(Words title, Binding<WallTime> value, DatePickerOptions o) {
    DatePickerProps p;
    p.value = value.get();
    p.set = value.set;
    p.parts = o.parts;
    p.earliest = o.earliest;
    p.latest = o.latest;
    return makeNode(Kind::DatePicker, std::move(p), {}, {{Slot::label, Text(std::move(title))}});
}

Node Stepper(Node label, Binding<std::int64_t> value, std::int64_t minimum, std::int64_t maximum,
             std::int64_t step) {
    StepperProps p;
    p.value = value.get();
    p.set = value.set;
    // The bounds only travel along: a binding of 12 with a maximum of 10 still puts 12 in `value`.
    p.minimum = minimum;
    p.maximum = maximum;
    p.step = step;
    return makeNode(Kind::Stepper, std::move(p), {}, {{Slot::label, std::move(label)}});
}

Node Menu(Node label, MenuBuilder items, MenuOptions o) {
    // `items` is stored, not called, so what it captures has to outlive this call.
    return makeNode(Kind::Menu, MenuProps{std::move(items), o.showsIndicator, std::move(o.primaryAction)}, {},
                    {{Slot::label, std::move(label)}});
}
Node Menu(Words title, MenuBuilder items, MenuOptions options) {
    return Menu(Text(std::move(title)), std::move(items), std::move(options));
}

} // namespace tandro::ui
