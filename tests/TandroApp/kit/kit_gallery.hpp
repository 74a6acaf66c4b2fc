/*
 * Draws one page of three panels, for buttons, notes and lists, from literal sample values, in a
 * column on the page background. Two pieces of state, the search text and the chosen filter, go to
 * their controls as bindings; the other actions do nothing. The gallery test looks for many of
 * these words and resolves the colours found here, so a changed sample can fail there.
 */
#pragma once

#include "TandroApp/kit/amount_row.hpp"
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/chips.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/quiet_link.hpp"
#include "TandroApp/kit/search_box.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/space_tile.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "ui/ui.hpp"

// One page with every shared control in its main states, for looking at them together.
namespace tandro::kit::test {

// The value the chips choose among. The count is optional so that a filter without a number
// ("all") differs from one whose number is zero ("paid").
struct GalleryFilter {
    std::string id;
    std::optional<std::int64_t> count;
    // The count takes part in equality. The start value of the filter state therefore carries the
    // same 12 as the "open" entry in the list; with another number it would equal none of the
    // entries.
    bool operator==(const GalleryFilter&) const = default;
};

struct KitGallery {
    ui::Node body(ui::Context& c) const {
        // The search box starts filled, which lets the page show it with text and a way to clear
        // it; the gallery test expects these very words.
        const auto query = c.state<std::string>("query", "brake pads");
        const auto filter = c.state<GalleryFilter>("filter", GalleryFilter{"open", 12});
        const auto none = [] {};
        // Styled in a variable first, because the font and the colour are set on the node and the
        // node itself is what the lists of children take.
        const auto heading = [](std::string text) {
            ui::Node h = ui::Text(std::move(text));
            h.font(ui::Font::of(ui::TextStyle::headline)).foreground(ui::Color("ink"));
            return h;
        };

        // In each of the first three rows one button has no flag set, and the next two have one
        // flag each, so the states can be compared side by side. The controls are filled by
        // position and the order differs between their types, so two swapped bools would compile
        // and only change the look. The last row has an orb at its default size, a glowing one of
        // 36 and a still one of 16.
        ui::Node buttons = panel(
            ui::VStack(
                {.alignment = ui::HAlign::leading, .spacing = 10},
                {heading("Buttons"),
                 ui::HStack({.spacing = 10},
                            {PrimaryButton{"Send invoice", {}, false, "creditcard", false, none},
                             PrimaryButton{"Send invoice", "Sending\u2026", true, {}, false, none},
                             PrimaryButton{"Send invoice", {}, false, {}, true, none}}),
                 ui::HStack({.spacing = 10}, {SecondaryButton{"Cancel", {}, false, false, none},
                                              SecondaryButton{"Duplicate", "doc.on.doc", true, false, none},
                                              SecondaryButton{"Archive", {}, false, true, none}}),
                 ui::HStack({.spacing = 16},
                            {QuietLink{"Show all orders", "chevron.right", false, false, none},
                             QuietLink{"Not now", {}, true, false, none},
                             QuietLink{"Resend", {}, false, true, none},
                             WebButton{"Open on the web", "https://app.example.test/orders"}}),
                 ui::HStack({.spacing = 18}, {Orb{}, Orb{36, true}, Orb{16}})}),
            16);

        // Each note is filled as title, words and tone, then an optional number and a flag; the
        // offline note leaves the number empty to reach the flag. Among the names, "?!" and "--"
        // have no letters, so they show what the controls draw when there are no initials to take.
        // The "AB" that the gallery test looks for comes from the first two words of "Acme Bike
        // Repair".
        ui::Node notes = panel(
            ui::VStack(
                {.alignment = ui::HAlign::leading, .spacing = 10},
                {heading("Notes"),
                 NoteView{{"Saved.", "Your opening hours show on your site now.", Problem::Tone::info}},
                 NoteView{{"You\u2019re offline.",
                           "Connect to the internet, then try again.",
                           Problem::Tone::attention,
                           {},
                           true}},
                 NoteView{{"Too many tries.", "Wait a minute, then try again.", Problem::Tone::bad, 60}},
                 ui::HStack({.spacing = 10},
                            {Avatar{"Sam Lee"}, Avatar{"Maria del Carmen"}, Avatar{"?!"}, Avatar{"Ana", 28},
                             SpaceTile{"Sam Lee", true, 40}, SpaceTile{"Acme Bike Repair", false, 40},
                             SpaceTile{"Harbour Caf\u00e9", false, 40}, SpaceTile{"--", false, 40}})}),
            16);

        // The chips know nothing of the filter's fields: they get the values, a binding to the
        // chosen one, and two functions that give the label and the count. The three list states
        // are a failure, loading and an empty list, the last with its own words.
        ui::Node lists =
            panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10},
                             {heading("Lists"),
                              Chips<GalleryFilter>{{{"all", {}}, {"open", 12}, {"paid", 0}, {"late", 3}},
                                                   filter.binding(),
                                                   [](const GalleryFilter& f) {
                                                       // Any id but these three reads "Late", so a new
                                                       // filter needs a branch of its own here.
                                                       return f.id == "all"    ? "All"
                                                              : f.id == "open" ? "Open"
                                                              : f.id == "paid" ? "Paid"
                                                                               : "Late";
                                                   },
                                                   [](const GalleryFilter& f) { return f.count; }},
                              SearchBox{"Search products", query.binding(), none},
                              ui::HStack({.spacing = 6},
                                         {Pill{"Draft", Pill::Tone::neutral}, Pill{"Sent", Pill::Tone::blue},
                                          Pill{"Paid", Pill::Tone::ok}, Pill{"Due soon", Pill::Tone::warn},
                                          Pill{"Overdue", Pill::Tone::bad}}),
                              ListState{false,
                                        Problem{"That didn\u2019t go through.",
                                                "Check your connection and try again.", Problem::Tone::bad},
                                        "",
                                        {}},
                              ListState{true, {}, "", {}}, ListState{false, {}, "No orders yet.", {}},
                              AmountRow{"Subtotal", "$1,204.50", false}, AmountRow{"Tax", "$96.36", false},
                              AmountRow{"Total", "$1,300.86", true}}),
                  16);

        ui::Node page =
            ui::VStack({.alignment = ui::HAlign::leading, .spacing = 16}, {buttons, notes, lists});
        page.padding(20).frame(ui::FrameSpec{
            .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()});
        // Added after the padding and the unlimited frame, so the colour covers the whole page.
        // Put before them, it would lie behind the column alone.
        page.background(ui::Color("bg"));
        return page;
    }
};

} // namespace tandro::kit::test
