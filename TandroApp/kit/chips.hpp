#pragma once

#include "TandroApp/kit/view_paint.hpp"
#include "ui/ui.hpp"

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// An item a chip can stand for: comparable, with an `id` that names its identity.
template <class Item>
concept ChipItem = std::equality_comparable<Item> && requires(const Item& item) {
    { ui::toKey(item.id) } -> std::convertible_to<std::string>;
};

/// A row of selectable capsules (the filters of a list), each with a title and, from 1 up, a count; exactly
/// one is selected.
template <ChipItem Item> struct Chips {
    std::vector<Item> items{};
    ui::Binding<Item> selection{};
    std::function<std::string(const Item&)> title{};
    std::function<std::optional<std::int64_t>(const Item&)> count{};

    ui::Node body(ui::Context&) const {
        const Item selected = selection.get();
        std::vector<ui::Node> chips;
        chips.reserve(items.size());
        for (const Item& item : items) {
            ui::Node chip = this->chip(item, item == selected);
            chip.id(ui::toKey(item.id));
            chips.push_back(std::move(chip));
        }
        return ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, std::move(chips));
    }

private:
    ui::Node chip(const Item& item, bool isSelected) const {
        std::vector<ui::Node> parts{ui::Text(title(item))};
        if (const auto n = count ? count(item) : std::nullopt; n && *n >= 1) {
            ui::Node number = ui::Text(std::to_string(*n));
            number.monospacedDigit();
            parts.push_back(std::move(number));
        }
        ui::FrameSpec frame{.minHeight = 28};
        ui::Node label = ui::HStack({.alignment = ui::VAlign::center, .spacing = 5}, std::move(parts));
        label.font(ui::Font::of(ui::TextStyle::callout, ui::Weight::medium))
            .padding(ui::Edge::horizontal, 12)
            .frame(frame)
            .foreground(kit::color(isSelected ? Palette::onAccent : Palette::ink))
            .background(kit::color(isSelected ? Palette::accentFill : Palette::fill3), ui::capsule())
            .contentShape(ui::capsule());

        ui::Node button = ui::Button(label, [selection = selection, item] { selection.set(item); });
        button.buttonStyle(ui::ButtonStyle::plain);
        if (isSelected)
            button.accessibilityTraits(ui::AccessibilityTrait::selected);
        return button;
    }
};

} // namespace tandro
