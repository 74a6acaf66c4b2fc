/*
 * Declares the controls a person acts on and holds the picker templates, which have to be visible
 * where they are used. A picker chooses among values of its caller's type: the template turns the
 * choices into options without that type, known by their index, and leaves in `choose` a function
 * that turns an index back into a value for the binding.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/node_data.hpp"
#include "ui/nodes/content.hpp"

namespace tandro::ui {

Node Button(Node label, std::function<void()> action, ButtonRole role = ButtonRole::normal);
Node Button(Words title, std::function<void()> action, ButtonRole role = ButtonRole::normal);

struct TextFieldOptions {
    Words title{};
    std::optional<Color> placeholderColor{};
    int minLines = 1;
    int maxLines = 1; // more than 1: grows vertically from minLines up to maxLines
    ContentType contentType = ContentType::none;
    bool autocorrect = true;
};

Node TextField(Words placeholder, Binding<std::string> text, TextFieldOptions options = {});
Node SecureField(Words placeholder, Binding<std::string> text, TextFieldOptions options = {});

Node Toggle(Node label, Binding<bool> isOn);
Node Toggle(Words title, Binding<bool> isOn);

// `T` has to be copyable and comparable with `==`, which is how the selected choice is found.
template <class T> struct PickerChoice {
    T value;
    Words title{};
    std::optional<std::string> symbol{};
    bool enabled = true;
};

Node PickerNode(Node label, PickerProps props);

template <class T>
Node Picker(Node label, Binding<T> selection, std::vector<PickerChoice<T>> choices,
            PickerStyle style = PickerStyle::automatic) {
    PickerProps p{};
    p.style = style;
    const T current = selection.get();
    for (size_t i = 0; i < choices.size(); ++i) {
        p.options.push_back(PickerOption{choices[i].title, choices[i].symbol, choices[i].enabled});
        // If several choices equal the current value, the last one is marked; if none does,
        // `selected` keeps its default. With choices 10, 20 and 30 and a selection of 20, it
        // becomes 1.
        if (choices[i].value == current)
            p.selected = i;
    }
    // Captures copies, since the function outlives this call; its indexes refer to the choices as
    // they were at building, in the same order as `options`. An index past the end or a disabled
    // choice leaves the binding alone: with three choices, `choose(3)` does nothing.
    p.choose = [selection, choices](size_t i) {
        if (i < choices.size() && choices[i].enabled)
            selection.set(choices[i].value);
    };
    return PickerNode(std::move(label), std::move(p));
}
template <class T>
Node Picker(Words title, Binding<T> selection, std::vector<PickerChoice<T>> choices,
            PickerStyle style = PickerStyle::automatic) {
    return Picker(Text(std::move(title)), std::move(selection), std::move(choices), style);
}

struct DatePickerOptions {
    DateParts parts = DateParts::both;
    std::optional<WallTime> earliest{};
    std::optional<WallTime> latest{};
};
Node DatePicker(Words title, Binding<WallTime> value, DatePickerOptions options = {});

Node Stepper(Node label, Binding<std::int64_t> value, std::int64_t minimum, std::int64_t maximum,
             std::int64_t step = 1);

struct MenuOptions {
    bool showsIndicator = true;
    std::function<void()> primaryAction;
};
// The items are built each time the menu opens.
Node Menu(Node label, MenuBuilder items, MenuOptions options = {});
Node Menu(Words title, MenuBuilder items, MenuOptions options = {});

} // namespace tandro::ui
