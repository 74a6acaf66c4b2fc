/*
 * Turns plain field values into styled node trees, with colours named through kit::color and clock
 * texts from TodayWords. Nothing is remembered between builds: a press only runs the closure the
 * owner supplied, and a changed state shows once the owner builds the view again with new fields.
 * Several views word things separately for the eye and for assistive technologies, so a change to
 * a visible text may need the same change in its spoken one.
 */
#include "TandroApp/kit/today_blocks.hpp"

#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/text/unicode.hpp"
#include "ui/ui.hpp"

namespace tandro {

// The body is const, so the content is copied and the modifiers change the copy. Background and
// border share the radius of 12, so that the line follows the filled corner.
ui::Node TodayCard::body(ui::Context&) const {
    ui::FrameSpec full{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()};
    ui::Node card = content;
    card.frame(full)
        .background(kit::color(Palette::surface), ui::roundedRectangle(12))
        .border(kit::color(Palette::line), 1, ui::roundedRectangle(12));
    return card;
}

ui::Node Eyebrow::body(ui::Context&) const {
    ui::Node caption = ui::Text(text::uppercased(text));
    caption.font(ui::Font::of(ui::TextStyle::footnote, ui::Weight::semibold))
        .tracking(0.6)
        .foreground(kit::color(Palette::muted))
        .padding(ui::EdgeInsets{0, 2, 0, 2})
        .accessibilityTraits(ui::AccessibilityTrait::header);
    return caption;
}

ui::Node MeMark::body(ui::Context&) const {
    ui::Node mark = ui::Text("Me");
    // The letters scale with the mark: at the default size of 20 they are 7.6 points, at 40 they
    // are 15.2.
    mark.font(ui::Font::system(0.38 * size, ui::Weight::bold))
        .lineLimit(1)
        .foreground(kit::color(Palette::ink))
        .frame(size, size)
        .background(kit::color(Palette::fill2), ui::circle())
        .border(kit::color(Palette::line), 1, ui::circle())
        .accessibilityHidden();
    return mark;
}

ui::Node RowIcon::body(ui::Context&) const {
    ui::Node icon = ui::SymbolImage(name);
    icon.font(ui::Font::system(14, ui::Weight::semibold))
        .foreground(kit::color(Palette::accentText))
        .frame(28, 28)
        .background(kit::color(Palette::accentSoft), ui::roundedRectangle(8))
        .accessibilityHidden();
    return icon;
}

ui::Node PillButton::body(ui::Context&) const {
    // One spec serves the label and the button around it, so that the drawn capsule and the button
    // keep the same least height.
    const ui::FrameSpec tall{.minHeight = 28};
    ui::Node label = ui::Text(title);
    label.font(ui::Font::of(ui::TextStyle::callout, ui::Weight::semibold))
        .lineLimit(1)
        .fixedSize()
        .padding(ui::EdgeInsets{0, 12, 0, 12})
        .frame(tall)
        .foreground(kit::color(filled ? Palette::onAccent : Palette::accentText))
        .background(kit::color(filled ? Palette::accentFill : Palette::accentSoft), ui::capsule())
        .contentShape(ui::capsule());
    ui::Node button = ui::Button(label, action);
    button.buttonStyle(ui::ButtonStyle::plain).frame(tall);
    if (!spokenLabel.empty())
        button.accessibilityLabel(spokenLabel);
    return button;
}

ui::Node TodayRow::body(ui::Context&) const {
    ui::Node heading = ui::Text(title);
    heading.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold))
        .foreground(kit::color(Palette::ink))
        .lineLimit(2);
    // An empty detail leaves an empty node in the stack instead of a text without words.
    ui::Node line = ui::Empty();
    if (!detail.empty()) {
        line = ui::Text(detail);
        line.font(ui::Font::of(ui::TextStyle::caption)).foreground(kit::color(Palette::muted)).lineLimit(1);
    }
    ui::Node label = ui::HStack(
        {.alignment = ui::VAlign::center, .spacing = 12},
        {icon, ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1}, {heading, line}), ui::Spacer(0)});
    label.contentShape(ui::rectangle());

    // The prefix brings its own spacing: "Next: ", "Call Ann" and "9:30 AM" are read as "Next:
    // Call Ann. 9:30 AM".
    std::string spoken = spokenPrefix + title;
    if (!detail.empty())
        spoken += ". " + detail;
    ui::Node lead = ui::Node();
    if (onTap) {
        lead = ui::Button(label, onTap);
        lead.buttonStyle(ui::ButtonStyle::plain).accessibilityLabel(spoken);
    } else {
        lead = label;
        // Without an action the label is still read as one element: its children are ignored and
        // the spoken text stands in for them.
        lead.accessibilityElement(ui::AccessibilityChildren::ignore).accessibilityLabel(spoken);
    }

    const ui::FrameSpec tall{.minHeight = 48};
    // The trailing control is a sibling of the lead, not part of its button, so pressing it does
    // not run `onTap`.
    ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 12}, {lead, trailing});
    row.padding(ui::EdgeInsets{6, 14, 6, 14}).frame(tall);
    return row;
}

ui::Node GuardLine::body(ui::Context& context) const {
    const text::Locale locale(context.env().locale);
    const std::string window =
        TodayWords::clock(from, zone, locale) + "\u2013" + TodayWords::clock(to, zone, locale);

    ui::Node symbol = ui::SymbolImage(opened ? "calendar.badge.checkmark" : "calendar.badge.minus");
    symbol.font(ui::Font::of(ui::TextStyle::caption));
    ui::Node words = ui::Text(opened ? std::string("Open for bookings") : "Bookings closed " + window);
    words.font(ui::Font::of(ui::TextStyle::footnote));
    ui::Node dot = ui::Text("\u00B7");
    dot.font(ui::Font::of(ui::TextStyle::footnote));

    ui::FrameSpec tall{.minHeight = 32};
    ui::Node title = ui::Text(opened ? "Undo" : "Open");
    title.font(ui::Font::of(ui::TextStyle::footnote, ui::Weight::semibold))
        .foreground(kit::color(Palette::accentText))
        .frame(tall);
    // The closure holds its own copies of `set` and of the opposite state, so it does not depend
    // on this struct after the build. Pressing while `opened` is false calls set(true); the line
    // itself changes only when it is built again.
    ui::Node button = ui::Button(title, [set = set, value = !opened] {
        if (set)
            set(value);
    });
    // The spoken label names the window because the visible "Open" or "Undo" does not.
    button.buttonStyle(ui::ButtonStyle::plain)
        .frame(tall)
        .accessibilityLabel(opened ? "Close " + window + " for bookings again"
                                   : "Open " + window + " for bookings");

    // Where the window's words do not fit beside the button, the button alone says them (its label).
    ui::Node whole =
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, {symbol, words, dot, button});
    ui::Node brief = ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, {symbol, button});
    ui::Node line = ui::FirstFitting(ui::Axis::horizontal, {std::move(whole), std::move(brief)});
    line.foreground(kit::color(Palette::muted));
    return line;
}

} // namespace tandro
