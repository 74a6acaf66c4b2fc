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

/// How the chips are drawn: `filled` marks the selected one in the accent colour (a list's filters),
/// `soft` in the soft accent with semibold text, the others regular (the palette's scopes).
enum class ChipLook { filled, soft };

/// A row of selectable capsules (the filters of a list), each with a title and, from 1 up, a count; exactly
/// one is selected.
template <ChipItem Item> struct Chips {
    std::vector<Item> items{};
    ui::Binding<Item> selection{};
    std::function<ui::Words(const Item&)> title{}; // a literal or ui::own for the program's own words
    std::function<std::optional<std::int64_t>(const Item&)> count{};
    ChipLook look = ChipLook::filled;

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
        ui::Node name = ui::Text(title(item));
        if (look == ChipLook::soft)
            name.lineLimit(1).fixedSize();
        std::vector<ui::Node> parts{std::move(name)};
        if (const auto n = count ? count(item) : std::nullopt; n && *n >= 1) {
            ui::Node number = ui::Text(std::to_string(*n));
            number.monospacedDigit();
            parts.push_back(std::move(number));
        }
        const bool soft = look == ChipLook::soft;
        ui::FrameSpec frame{.minHeight = soft ? 26.0 : 28.0};
        ui::Node label = ui::HStack({.alignment = ui::VAlign::center, .spacing = 5}, std::move(parts));
        const ui::Weight weight =
            soft ? (isSelected ? ui::Weight::semibold : ui::Weight::regular) : ui::Weight::medium;
        const Palette::Named text =
            isSelected ? (soft ? Palette::accentText : Palette::onAccent) : Palette::ink;
        const Palette::Named fill =
            isSelected ? (soft ? Palette::accentSoft : Palette::accentFill) : Palette::fill3;
        label.font(ui::Font::of(ui::TextStyle::callout, weight))
            .padding(ui::Edge::horizontal, soft ? 10 : 12)
            .frame(frame)
            .foreground(kit::color(text))
            .background(kit::color(fill), ui::capsule())
            .contentShape(ui::capsule());

        ui::Node button = ui::Button(label, [selection = selection, item] { selection.set(item); });
        button.buttonStyle(ui::ButtonStyle::plain);
        if (isSelected)
            button.accessibilityTraits(ui::AccessibilityTrait::selected);
        return button;
    }
};

} // namespace tandro
