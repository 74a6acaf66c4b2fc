/*
 * Builds the map-rank page: the list of searches with the check's progress or result on one side,
 * and the map with its legend on the other. The body picks one of three states from the model: no
 * answer yet, an answer without a set-up, or the full page. Buttons change the model only, by
 * choosing a search or by starting and stopping a check, and the page is drawn from what the model
 * then holds. Pieces that must suit both a wide and a narrow window are built once and copied into
 * two layouts, of which the first that fits is used. Loading starts with the page, and a running
 * check is stopped when the page goes away.
 */
#include "TandroApp/marketing/map_rank_view.hpp"

#include "TandroApp/kit/inline_markdown.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/marketing/map_rank_map.hpp"
#include "TandroApp/marketing/marketing_model.hpp"
#include "TandroApp/marketing/marketing_words.hpp"
#include "TandroApp/marketing/overview_blocks.hpp"
#include "TandroApp/marketing/web_link.hpp"
#include "ui/symbols.hpp"

namespace tandro {

using marketing_view::divider;

namespace {

// Takes the shared pointer as a parameter, so the model lives as long as this coroutine does. The
// member function has only `this` and would not keep it alive.
rt::Task<void> loadMapRank(std::shared_ptr<MarketingModel> model) {
    co_await model->loadMapRank();
}

ui::Node heading(ui::Words text) {
    ui::Node h = kit::Text(std::move(text), {.style = ui::TextStyle::headline});
    h.accessibilityTraits(ui::AccessibilityTrait::header);
    return h;
}

// Text that may run over several lines: its width gives way to the space on offer, while its
// height stays at what the lines need, so nothing is cut off.
ui::Node wrapping(ui::Words text, ui::TextStyle style, const Palette::Named& color) {
    ui::Node t = kit::Text(std::move(text), {.style = style, .color = color});
    t.fixedSize(false, true);
    return t;
}

// The whole page for a shop without a set-up, which is done on the web and not in the app.
ui::Node notSetUp(const MapRankResponse& answer, const MapRankView& view) {
    // The address from the answer comes first, then the view's own link to the web. `webPage` is
    // tested before the call because a view can come without one.
    std::string url = webAddress(answer.webUrl).value_or(view.webPage ? view.webPage("/") : std::string());
    ui::Node set = WebButton{"Set it up in your browser", std::move(url)};
    set.buttonStyle(ui::ButtonStyle::borderedProminent);
    ui::Node content = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10},
                                  {heading("See where you show up on Google Maps"),
                                   wrapping("When someone nearby searches for what you do, this shows where "
                                            "you come up, street by street, and "
                                            "who\u2019s ahead of you.",
                                            ui::TextStyle::body, Palette::muted),
                                   std::move(set)});
    ui::Node p = panel(std::move(content), 16);
    p.testId("map-not-set-up");
    return p;
}

ui::Node header() {
    return ui::VStack(
        {.alignment = ui::HAlign::leading, .spacing = 2},
        {heading("How Google\u2019s place search ranks you"),
         wrapping("We search from spots all around you, the way a customer nearby would, and show where "
                  "you come up at each one.",
                  ui::TextStyle::callout, Palette::muted)});
}

// The title follows the same facts as canCheck(), so the words and the disabled state agree.
ui::Node checkButton(const std::shared_ptr<MarketingModel>& m) {
    const auto& check = m->check.get();
    const bool running = check && check->running;
    // None when nothing is chosen or the answer no longer lists the choice; the title is then the
    // bare "Check now" and canCheck() disables the button.
    const auto chosen = m->selectedSearch();
    std::string title;
    if (running)
        title = "Checking\u2026";
    else if (!chosen)
        title = "Check now";
    else if (chosen->monthlyDue)
        title = "Run this month\u2019s check";
    else if (chosen->checkNowLeft < 1)
        title = "No checks left this month";
    else
        title = "Check now \u00b7 " + std::to_string(chosen->checkNowLeft) + " left this month";
    ui::Node button = PrimaryButton{.title = std::move(title),
                                    .busyTitle = std::string("Checking\u2026"),
                                    .busy = running,
                                    .icon = std::string(ui::sym::arrow_clockwise),
                                    .disabled = !m->canCheck(),
                                    .action = [m] { m->runCheck(); }};
    button.accessibilityHint("Runs live and takes about a minute").testId("check-button");
    return button;
}

// One row for each search in the answer, with the chosen one highlighted. Choosing a row changes
// the model's `search`, which the check button and the summary read through selectedSearch().
ui::Node searches(const std::shared_ptr<MarketingModel>& m, const MapRankResponse& answer,
                  const ui::Context& context) {
    const text::Locale locale(context.env().locale);
    const WallTime now = context.env().currentTime();
    const auto& chosen = m->search.get();
    ui::Node title =
        ui::HStack({heading("Searches"), ui::Spacer(), WebLink{"Change set-up", webAddress(answer.webUrl)}});
    title.padding(ui::EdgeInsets{14, 16, 4, 16});
    std::vector<ui::Node> items{std::move(title)};
    for (const auto& search : answer.searches) {
        // With no choice made the optional equals no text, so no row is highlighted.
        const bool on = chosen == search.words;
        ui::Node glass = ui::SymbolImage(std::string(ui::sym::magnifyingglass));
        glass.foreground(kit::color(Palette::muted)).accessibilityHidden();
        ui::Node lines =
            ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1},
                       {kit::Text("\u201c" + search.words + "\u201d",
                                  {.weight = ui::Weight::semibold, .color = Palette::ink}),
                        kit::Text(MarketingWords::lastChecked(search, now, locale, context.env().timeZone),
                                  {.style = ui::TextStyle::caption, .color = Palette::muted})});
        ui::Node label = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                                    {std::move(glass), std::move(lines), ui::Spacer()});
        label.padding(ui::Edge::horizontal, 10)
            .frame(ui::FrameSpec{.minHeight = 48})
            .background(on ? kit::color(Palette::sel) : ui::Color::clear(), ui::roundedRectangle(10))
            .contentShape(ui::rectangle());
        if (on)
            label.border(kit::color(Palette::accent, 0.5), 1, ui::roundedRectangle(10));
        // The words are copied into the action, because the answer that `search` refers to may be
        // replaced before the press.
        ui::Node row = ui::Button(std::move(label), [m, words = search.words] {
            // Pressing the row that is already chosen must not stop its running check.
            if (m->search.peek() == words)
                return;
            // A check belongs to the words it was started with, so it is stopped before the choice
            // moves on. The spots it had so far stay on show, under its own words.
            m->stopCheck();
            m->search = words;
        });
        row.buttonStyle(ui::ButtonStyle::plain)
            .padding(ui::Edge::horizontal, 6)
            .id(search.words)
            .testId("search-" + search.words);
        if (on)
            row.accessibilityTraits(ui::AccessibilityTrait::selected);
        items.push_back(std::move(row));
    }
    if (answer.setup && answer.setup->trimmed) {
        ui::Node note = kit::Text("Your plan covers part of your set-up now, so tandro checks within it.",
                                  {.style = ui::TextStyle::caption, .color = Palette::muted});
        note.padding(ui::Edge::horizontal, 16);
        items.push_back(std::move(note));
    }
    ui::Node column = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(items));
    column.padding(ui::Edge::bottom, 8);
    return column;
}

/// The average line with its number in bold, and the weakest direction after it.
ui::Node averageLine(double average, const std::vector<MapCheck::Spot>& points, const text::Locale& locale) {
    // The line is put together as Markdown first and split into runs afterwards, so the bold
    // number and the sentence after it flow as one text and wrap together.
    std::string text = "Your average place: **" + MarketingWords::number(average, 1, locale) + "**.";
    // The second sentence is left out when no direction stands out enough to be named.
    if (const auto weakest = MarketingWords::weakest(points, locale))
        text += " " + *weakest;
    std::vector<ui::TextRun> runs;
    // Text that cannot be parsed is still shown, as a single plain run.
    if (const auto parsed = InlineMarkdown::parse(text)) {
        for (const auto& run : *parsed) {
            ui::TextRun r = run.bold ? ui::Strong(run.text) : ui::Plain(run.text);
            r.italic = run.italic;
            runs.push_back(std::move(r));
        }
    } else {
        runs.push_back(ui::Plain(text));
    }
    ui::Node line = ui::Text(std::move(runs));
    line.font(ui::Font::of(ui::TextStyle::callout))
        .foreground(kit::color(Palette::ink))
        .fixedSize(false, true);
    return line;
}

// Has three forms below the caption: the result once there is a summary, the progress while the
// check runs, and the caption alone for a check that stopped early.
ui::Node checkBlock(const MapCheck& check, const text::Locale& locale) {
    std::vector<ui::Node> items{kit::Text(
        "\u201c" + check.words + "\u201d \u00b7 " + std::to_string(check.points.size()) + " spots over " +
            MarketingWords::number(check.radiusKm, 1, locale) + " km",
        {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold, .color = Palette::muted})};
    // Tested before `running`, so a result is shown as soon as the summary is there.
    if (const auto& summary = check.summary) {
        items.push_back(kit::Text(
            MarketingWords::headline(*summary),
            {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold, .color = Palette::ink}));
        ui::Node bar = BandBar{summary->bands};
        // The bar has no width of its own; it takes what the panel offers and BandBar divides that
        // into segments.
        bar.frame(ui::FrameSpec{.height = 10, .maxWidth = ui::infinity});
        items.push_back(std::move(bar));
        items.push_back(kit::Text(MarketingWords::bands(*summary),
                                  {.style = ui::TextStyle::caption, .color = Palette::muted}));
        // A summary can come without an average, and the line is then left out.
        if (summary->average)
            items.push_back(averageLine(*summary->average, check.points, locale));
        items.push_back(wrapping(
            "Spots far away are often low for every local shop. Most people pick from what\u2019s close.",
            ui::TextStyle::caption, Palette::muted));
    } else if (check.running) {
        ui::Node spinner = ui::Spinner();
        spinner.controlSize(ui::ControlSize::small);
        ui::Node progress = ui::HStack(
            {.alignment = ui::VAlign::center, .spacing = 8},
            {std::move(spinner),
             kit::Text(check.points.empty() ? std::string("Asking Google\u2026")
                                            : std::to_string(check.landed()) + " of " +
                                                  std::to_string(check.points.size()) + " spots checked",
                       {.color = Palette::muted})});
        // Joins the spinner and the text into one element for screen readers.
        progress.accessibilityElement(ui::AccessibilityChildren::combine);
        items.push_back(std::move(progress));
    }
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(items));
}

// Stacks up to two blocks, the problem and the check. Both show when a check fails part of the
// way, so the spots that landed are not hidden by the message.
ui::Node summary(const std::shared_ptr<MarketingModel>& m, const ui::Context& context) {
    const text::Locale locale(context.env().locale);
    std::vector<ui::Node> items;
    // Puts a divider above each block, so the panel needs no spacing of its own and has no stray
    // line when there are no blocks.
    auto block = [&](ui::Node content) {
        content.padding(16);
        items.push_back(divider());
        items.push_back(std::move(content));
    };
    const auto& problem = m->checkProblem.get();
    if (problem) {
        ui::Node again = ui::Button("Try again", [m] { m->runCheck(); });
        // Trying again is a new check under the same rules, so it is disabled when none is left
        // for the chosen search.
        again.buttonStyle(ui::ButtonStyle::bordered).disabled(!m->canCheck());
        block(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8},
                         {NoteView{*problem}, std::move(again)}));
    }
    if (const auto& check = m->check.get()) {
        // An invitation takes the place of the result only when there is neither a check nor a
        // problem, and only if a search is chosen to name in it.
        block(checkBlock(*check, locale));
    } else if (!problem) {
        if (const auto chosen = m->selectedSearch())
            block(wrapping(
                "Check \u201c" + chosen->words +
                    "\u201d to see where you come up at each spot around you. It runs live, and nothing "
                    "about the other places is kept.",
                ui::TextStyle::callout, Palette::muted));
    }
    ui::Node column = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(items));
    column.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .testId("map-summary");
    return column;
}

ui::Node legend(const std::shared_ptr<MarketingModel>& m, const MapRankResponse& answer) {
    // One sample label for each band, in band order: 1 falls in band 0, 5 in band 1, 12 in band 2,
    // and the dash stands for band 3. The index is passed as the band, so the order must stay.
    static const std::array<const char*, 4> samples{"1", "5", "12", "\u2013"};
    std::vector<ui::Node> items;
    for (int band = 0; band < 4; ++band)
        items.push_back(
            ui::HStack({.alignment = ui::VAlign::center, .spacing = 5},
                       {SpotMark{band, samples[static_cast<std::size_t>(band)], 20},
                        kit::Text(std::string(MarketingWords::bandTitles[static_cast<std::size_t>(band)]),
                                  {.style = ui::TextStyle::caption, .color = Palette::muted})}));
    items.push_back(ui::Spacer());
    const auto& check = m->check.get();
    // Either source is enough. The check names its own once it has started; before that the
    // answer's source decides.
    const bool fake = (check && check->source == "fake") || answer.source.rawValue == "fake";
    items.push_back(kit::Text(fake ? "Made-up examples: the real check starts soon"
                                   : "Google\u2019s place search \u00b7 shown live, not kept",
                              {.style = ui::TextStyle::caption, .color = Palette::muted}));
    // The source line is taken back out of the list, since the two layouts put it in different
    // places.
    ui::Node source = std::move(items.back());
    items.pop_back();
    // Copied while the spacer is still last, because the one-line layout needs it to push the
    // source to the far end. The stacked layout uses the list after the spacer is removed.
    std::vector<ui::Node> beside = items;
    beside.push_back(source);
    items.pop_back(); // the spacer
    // Where the marks and the source do not fit on one line, the source goes under the marks.
    ui::Node marks = ui::HStack({.alignment = ui::VAlign::center, .spacing = 12}, std::move(items));
    ui::Node row =
        ui::FirstFitting(ui::Axis::horizontal,
                         {ui::HStack({.alignment = ui::VAlign::center, .spacing = 12}, std::move(beside)),
                          ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6},
                                     {std::move(marks), std::move(source)})});
    row.accessibilityElement(ui::AccessibilityChildren::combine).testId("map-legend");
    return row;
}

// A link without an address draws nothing, so a page that the answer has no address for is simply
// missing from the row.
ui::Node otherTabs(const MapRankResponse& answer) {
    const auto& urls = answer.tabUrls;
    ui::Node first = WebLink{"Searches you almost win", webAddress(urls.search)};
    ui::Node second = WebLink{"Google profile", webAddress(urls.profile)};
    ui::Node third = WebLink{"Shop on Google", webAddress(urls.shop)};
    ui::Node fourth = WebLink{"Site check", webAddress(urls.check)};
    // Two to a line where the four do not fit on one.
    ui::Node row =
        ui::FirstFitting(ui::Axis::horizontal, {ui::HStack({.spacing = 14}, {first, second, third, fourth}),
                                                ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6},
                                                           {ui::HStack({.spacing = 14}, {first, second}),
                                                            ui::HStack({.spacing = 14}, {third, fourth})})});
    row.font(ui::Font::of(ui::TextStyle::callout));
    return row;
}

ui::Node wideBody(const std::shared_ptr<MarketingModel>& m, const MapRankResponse& answer,
                  const ui::Context& context) {
    ui::Node button = checkButton(m);
    // A fixed width keeps the button from changing size with its title, which would otherwise
    // change which of the two layouts below fits.
    button.frame(ui::FrameSpec{.width = 290});
    // The check button goes under the heading, and the map under the searches, where the page is too
    // narrow for them side by side.
    // The stacked options fill the row, so that they start at the page's edge rather than in the middle.
    const ui::FrameSpec row{.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()};
    // The button is copied here and again for the side-by-side layout, so it must be complete,
    // width included, before this line.
    ui::Node stacked = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, {header(), button});
    stacked.frame(row);
    ui::Node top = ui::FirstFitting(
        ui::Axis::horizontal,
        {ui::HStack({.alignment = ui::VAlign::top}, {header(), ui::Spacer(12), button}), std::move(stacked)});
    // No spacing between the two parts: the summary brings its own dividers and padding.
    ui::Node left = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0},
                               {searches(m, answer, context), summary(m, context)});
    // The panel has a fixed width, so the map beside it takes up whatever the window gains or
    // loses.
    left.frame(ui::FrameSpec{.width = 360, .alignment = ui::Alignment::topLeading()})
        .background(kit::color(Palette::surface), ui::roundedRectangle(12))
        .border(kit::color(Palette::line), 1, ui::roundedRectangle(12));
    ui::Node map = MapRankMap{m};
    // The height is fixed because the page scrolls and so sets no height for the map to fill.
    map.frame(ui::FrameSpec{.height = 480, .maxWidth = ui::infinity})
        .clipShape(ui::roundedRectangle(12))
        .border(kit::color(Palette::line), 1, ui::roundedRectangle(12));
    ui::Node right =
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, {std::move(map), legend(m, answer)});
    ui::Node under = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, {left, right});
    under.frame(row);
    // Side by side is tried first. `left` and `right` are copied into both layouts, which
    // therefore show the same content.
    ui::Node main = ui::FirstFitting(
        ui::Axis::horizontal,
        {ui::HStack({.alignment = ui::VAlign::top, .spacing = 14}, {left, right}), std::move(under)});
    ui::Node column = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12},
                                 {std::move(top), std::move(main), otherTabs(answer)});
    return ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(column));
}

} // namespace

ui::Node MapRankView::body(ui::Context& context) const {
    const auto m = model;
    ui::Node page;
    // An answer that is already there wins over loading and problems, so a reload or a failed one
    // does not blank the page.
    if (const auto& answer = m->mapRank.get(); !answer)
        page = ListState{.loading = m->mapLoading.get() || !m->mapProblem.get(),
                         .problem = m->mapProblem.get(),
                         .empty = "",
                         .retry = [m] { return loadMapRank(m); }};
    else if (!answer->setup)
        page = notSetUp(*answer, *this);
    else
        page = wideBody(m, *answer, context);
    // The task and the stop belong to the page, not to whichever state it shows.
    ui::Node frame = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {std::move(page)});
    frame
        .frame(ui::FrameSpec{
            .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .task([m] { return loadMapRank(m); })
        .onDisappear([m] { m->stopCheck(); })
        .testId("map-rank");
    return frame;
}

} // namespace tandro
