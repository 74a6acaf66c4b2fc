/*
 * Draws the current check as a map, with a pin for the shop and a round button for each spot, and
 * the small pieces that go with it. MapRankMap reads the check from the model and gives each spot
 * a colour from its band and a label from its state. Pressing a mark stores a copy of its spot in
 * one shared state, which opens a SpotSheet over that mark. The sheet then asks the model for the
 * places that lead there and keeps the outcome in its own state. BandBar stands apart from the map
 * and needs only the counts per band.
 */
#include "TandroApp/marketing/map_rank_map.hpp"

#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/marketing/marketing_model.hpp"
#include "TandroApp/marketing/marketing_words.hpp"
#include "base/async/spawn.hpp"
#include "ui/symbols.hpp"

#include <algorithm>
#include <array>

namespace tandro {

namespace {

/// The label inside a spot's mark: its rank, or a sign for a spot still waiting, unanswered or not placed.
std::string markLabel(const MapCheck::Spot& spot) {
    // The order of the tests matters: a waiting spot has no rank either, so testing the rank first
    // would mark it as not placed.
    if (!spot.landed)
        return "\u2026";
    if (!spot.ok)
        return "?";
    if (!spot.rank)
        return "\u2013";
    return std::to_string(*spot.rank);
}

// What a sheet knows about its leading places. `loading` starts true, so the first drawing shows
// the spinner even before lookUp() has begun.
struct Looked {
    std::vector<MapRankPlacesResponse::Place> places;
    std::optional<Problem> problem;
    bool loading = true;
    bool operator==(const Looked& other) const {
        return places == other.places && problem == other.problem && loading == other.loading;
    }
};

// Fills the sheet's state, on opening and again for each retry. The shared pointer keeps the model
// alive until the answer is in.
rt::Task<void> lookUp(std::shared_ptr<MarketingModel> model, MapCheck::Spot spot, ui::State<Looked> looked) {
    // With no leading places the sheet has no list to fill, so loading ends without a request.
    if (spot.top.empty()) {
        looked.set(Looked{{}, std::nullopt, false});
        co_return;
    }
    // The former places and problem are kept while a retry runs; the sheet tests `loading` first,
    // so the spinner covers them.
    Looked now = looked.get();
    now.loading = true;
    looked.set(now);
    auto asking = model->places(std::move(spot));
    auto answer = co_await std::move(asking);
    looked.set(Looked{std::move(answer.places), std::move(answer.problem), false});
}

// Stands in until a check has a centre, which comes with the Start frame. A check that is running
// but has had no frame yet therefore gets the asking text.
ui::Node placeholder(const std::optional<MapCheck>& check) {
    ui::Node symbol = ui::SymbolImage(std::string(ui::sym::map));
    symbol.font(ui::Font::of(ui::TextStyle::largeTitle))
        .foreground(kit::color(Palette::muted))
        .accessibilityHidden();
    ui::Node text =
        kit::Text(check && check->running ? "Asking Google\u2026" : "Your spots show here after a check.",
                  {.color = Palette::muted});
    ui::Node stack =
        ui::VStack({.alignment = ui::HAlign::center, .spacing = 10}, {std::move(symbol), std::move(text)});
    stack.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .background(kit::color(Palette::fill3))
        .testId("map-placeholder");
    return stack;
}

} // namespace

namespace SpotWords {

// "here" is the one code that is not a compass direction, so it is answered before the compass
// words are tried.
std::optional<std::string_view> dir(std::string_view code) {
    if (code == "here")
        return "here";
    return MarketingWords::compass(code);
}

std::string whereIs(const MapCheck::Spot& spot, const text::Locale& locale) {
    if (spot.dir == "here")
        return "At your shop";
    // A code without a word is shown as it came, so the distance always has something after it.
    return MarketingWords::number(spot.km, 1, locale) + " km " +
           std::string(dir(spot.dir).value_or(spot.dir));
}

// The spoken form of a mark, tested in the same order as markLabel(): waiting, unanswered, not
// placed, then the rank.
std::string label(const MapCheck::Spot& spot, const text::Locale& locale) {
    const std::string where = whereIs(spot, locale);
    if (!spot.landed)
        return where + ": checking";
    if (!spot.ok)
        return where + ": Google didn\u2019t answer";
    if (!spot.rank)
        return where + ": not in the top 20";
    return where + ": you\u2019re " + MarketingWords::ordinal(*spot.rank);
}

} // namespace SpotWords

// No band means a spot that is waiting or got no answer; -1 stands for it and falls to the default
// colour.
ui::Color SpotMark::fill() const {
    switch (band.value_or(-1)) {
    case 0:
        return kit::color(Palette::accentFill);
    case 1:
        return kit::color(Palette::accent, 0.55);
    case 2:
        return kit::color(Palette::accentSoft);
    case 3:
        return kit::color(Palette::surface);
    default:
        return kit::color(Palette::fill2);
    }
}

ui::Node SpotMark::body(ui::Context&) const {
    const bool top = band == 0;
    // Band 3 is filled with the surface colour, so it gets a thin dark ring to stand out where the
    // other bands have a surface-coloured one.
    const bool out = band == 3;
    ui::Node text = ui::Text(label);
    // The text grows with the mark: 0.42 of the size gives about 14.3 points in a mark of 34 and
    // 8.4 in the legend's marks of 20.
    text.font(ui::Font::system(0.42 * size, ui::Weight::semibold).monospacedDigit())
        .foreground(kit::color(top ? Palette::onAccent : Palette::ink))
        .lineLimit(1);
    ui::Node ring(ui::circle());
    ring.foreground(ui::Color::clear())
        .border(out ? kit::color(Palette::ink, 0.7) : kit::color(Palette::surface), out ? 1.5 : 2,
                ui::circle());
    ui::Node mark = ui::ZStack({ring, std::move(text)});
    mark.frame(ui::FrameSpec{.width = size, .height = size})
        .background(fill(), ui::circle())
        .shadow(ui::Color::black().withOpacity(0.15), 2, 0, 1);
    return mark;
}

// Shares out the width left after three gaps of 2 between four segments. Bands 9, 8, 4 and 4 in a
// bar of 256 leave 250 to share, which gives 90, 80, 40 and 40.
std::vector<std::optional<double>> BandBar::widths(const std::vector<std::int64_t>& bands, double width) {
    std::int64_t total = 0;
    for (const auto n : bands)
        total += n;
    // At least 1, so that a check with no spots does not divide by zero.
    const double whole = static_cast<double>(std::max<std::int64_t>(total, 1));
    std::vector<std::optional<double>> out;
    for (std::size_t i = 0; i < bands.size() && i < 4; ++i) {
        if (bands[i] < 1)
            out.push_back(std::nullopt);
        else
            out.push_back(std::max(static_cast<double>(bands[i]) * (width - 6) / whole, 4.0));
    }
    return out;
}

ui::Node BandBar::body(ui::Context&) const {
    static const std::array<ui::Color, 4> colors{kit::color(Palette::accentFill),
                                                 kit::color(Palette::accent, 0.55),
                                                 kit::color(Palette::accentSoft), kit::color(Palette::fill2)};
    const std::int64_t points = 0;
    ui::Node bar = ui::Placed([bands = bands](ui::Size offered) {
        std::vector<ui::Placement> placed;
        double x = 0;
        // Worked out again from the width on offer, so the segments follow the bar's size. There
        // are at most four, which keeps the index into `colors` in range.
        const auto w = widths(bands, offered.width);
        for (std::size_t i = 0; i < w.size(); ++i) {
            // An empty band takes neither a segment nor a gap; its neighbours close up.
            if (!w[i])
                continue;
            ui::Node segment(ui::roundedRectangle(3));
            segment.foreground(colors[i]);
            placed.push_back({ui::Rect{x, 0, *w[i], offered.height}, std::move(segment)});
            x += *w[i] + 2;
        }
        return placed;
    });
    bar.accessibilityElement(ui::AccessibilityChildren::ignore)
        .accessibilityLabel(MarketingWords::bands(MapCheck::Summary{points, std::nullopt, bands}))
        .testId("band-bar");
    return bar;
}

ui::Node SpotSheet::body(ui::Context& context) const {
    const auto m = model;
    const text::Locale locale(context.env().locale);
    auto looked = context.state<Looked>("looked", Looked{});
    ui::Node where = kit::Text(SpotWords::whereIs(spot, locale), {.style = ui::TextStyle::headline});
    where.accessibilityTraits(ui::AccessibilityTrait::header);
    std::vector<ui::Node> rows{std::move(where),
                               kit::Text(spot.rank
                                             ? "You\u2019re " + MarketingWords::ordinal(*spot.rank) + " here."
                                             : std::string("You\u2019re not in the top 20 here."),
                                         {.color = Palette::ink})};
    if (!spot.top.empty()) {
        rows.push_back(kit::Text(
            "Top 3 here",
            {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold, .color = Palette::muted}));
        // Tested before the problem, because a retry leaves the old problem in the state while it
        // loads.
        if (looked->loading) {
            ui::Node spinner = ui::Spinner();
            spinner.controlSize(ui::ControlSize::small);
            rows.push_back(ui::HStack(
                {.alignment = ui::VAlign::center, .spacing = 8},
                {std::move(spinner), kit::Text("Asking Google\u2026", {.color = Palette::muted})}));
        } else if (looked->problem) {
            // The button holds its own copies of the spot and the state handle, as it is pressed
            // after this function has returned.
            ui::Node again = ui::Button("Try again", [m, spot = spot, looked] {
                rt::spawn(rt::mainQueue(), lookUp(m, spot, looked));
            });
            again.buttonStyle(ui::ButtonStyle::bordered);
            rows.push_back(keyedNote(*looked->problem));
            rows.push_back(std::move(again));
        } else {
            const auto& answer = m->mapRank.get();
            // The shop's own place id, used below to set its row in semibold when it is among the
            // first three.
            const std::optional<std::string> own =
                answer && answer->setup ? std::optional<std::string>(answer->setup->placeId) : std::nullopt;
            // Goes by the spot's own order, not by that of the looked-up places: the numbers 1 to
            // 3 are ranks, and the lookup may also hold the shop's own place as an extra.
            for (std::size_t i = 0; i < spot.top.size() && i < 3; ++i) {
                const std::string& id = spot.top[i];
                const auto found = std::find_if(looked->places.begin(), looked->places.end(),
                                                [&](const auto& p) { return p.placeId == id; });
                const bool known = found != looked->places.end();
                // A place that was not found, or has no name, still keeps its row, so the ranks
                // after it do not shift.
                const std::string name = known && found->name ? *found->name : std::string("A place nearby");
                std::vector<ui::Node> line{
                    kit::Text(std::to_string(i + 1) + ". " + name,
                              {.weight = own == id ? ui::Weight::semibold : ui::Weight::regular}),
                    ui::Spacer()};
                if (known && found->rating) {
                    std::string stars = "\u2605 " + MarketingWords::number(*found->rating, 1, locale);
                    if (found->reviews)
                        stars += " (" + std::to_string(*found->reviews) + ")";
                    line.push_back(
                        kit::Text(stars, {.style = ui::TextStyle::caption, .color = Palette::muted}));
                }
                ui::Node row = ui::HStack(std::move(line));
                row.id(std::to_string(i));
                rows.push_back(std::move(row));
            }
        }
    }
    ui::Node sheet = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(rows));
    sheet.padding(16)
        .frame(ui::FrameSpec{.width = 300, .alignment = ui::Alignment::topLeading()})
        .task([m, spot = spot, looked] { return lookUp(m, spot, looked); })
        .testId("spot-sheet");
    return sheet;
}

ui::Node MapRankMap::body(ui::Context& context) const {
    const auto m = model;
    const text::Locale locale(context.env().locale);
    const auto& check = m->check.get();
    if (!check || !check->center)
        return placeholder(check);
    // No camera means that the map frames everything; panning or zooming stores one through
    // setCamera.
    auto position = context.state<std::optional<ui::MapCamera>>("position", std::nullopt);
    auto picked = context.state<std::optional<MapCheck::Spot>>("picked", std::nullopt);
    ui::MapProps map;
    map.camera = *position;
    map.setCamera = [position](std::optional<ui::MapCamera> camera) { position.set(camera); };
    std::vector<ui::Node> contents;
    // Each annotation is pushed together with its node in `contents`, the pin first and then the
    // spots. Keep the two lists in step.
    map.annotations.push_back(
        {"you", check->center->lat, check->center->lng, "You", ui::UnitPoint::bottom()});
    ui::Node pin = ui::SymbolImage(std::string(ui::sym::mappin_circle_fill));
    pin.font(ui::Font::of(ui::TextStyle::title2))
        .foreground(kit::color(Palette::okText))
        .offset(0, -18)
        .accessibilityLabel("Your shop")
        // Over the marks: the centre spot lies on the shop itself.
        .zIndex(1);
    contents.push_back(std::move(pin));
    for (const auto& spot : check->points) {
        map.annotations.push_back(
            {std::to_string(spot.idx), spot.lat, spot.lng, "", ui::UnitPoint::center()});
        // The mark holds a copy of the spot, so the opened sheet keeps the answer as it was at the
        // press.
        ui::Node mark =
            ui::Button(SpotMark{spot.band(), markLabel(spot), 34}, [picked, spot] { picked.set(spot); });
        const std::int64_t idx = spot.idx;
        // One `picked` state serves the popovers of all marks, and each is open only while the
        // picked idx is its own. At most one sheet can be open as long as each idx is unique.
        ui::Binding<bool> open{[picked, idx] { return picked.get() && picked.get()->idx == idx; },
                               [picked, idx](bool on) {
                                   // Closing clears the choice only if it is still this spot. If
                                   // spot 7 is pressed while the sheet of spot 4 is open, a late
                                   // close from 4 must not clear 7.
                                   if (!on && picked.get() && picked.get()->idx == idx)
                                       picked.set(std::nullopt);
                               }};
        mark.buttonStyle(ui::ButtonStyle::plain)
            .accessibilityLabel(SpotWords::label(spot, locale))
            .popover(open,
                     [m, picked] {
                         // The choice may already be cleared when the popover's content is built,
                         // so it is tested before it is read.
                         return picked.get() ? ui::Node(SpotSheet{m, *picked.get()}) : ui::Empty();
                     })
            .id(idx);
        contents.push_back(std::move(mark));
    }
    ui::Node view = ui::MapView(std::move(map), std::move(contents));
    // A new centre frames everything again, whatever the person panned or zoomed to.
    view.onChange(*check->center, [position](const MapCheck::Coordinate&) { position.set(std::nullopt); })
        .testId("map");
    return view;
}

} // namespace tandro
