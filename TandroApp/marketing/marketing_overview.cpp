/*
 * Builds the marketing overview as a tree of nodes from what the model holds: a list state while
 * there is no overview, and two columns once there is one. Data flows one way, from the service's
 * answer through small helpers that turn figures into words and tiles into cells. Two things go
 * back to the model from here: the period picker writes its period, and the retry actions start a
 * load. Missing figures are kept apart from zero throughout, so a tile says that a number is not
 * there yet and the chart leaves a gap.
 */
#include "TandroApp/marketing/marketing_overview.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/marketing/marketing_model.hpp"
#include "TandroApp/marketing/marketing_words.hpp"
#include "TandroApp/marketing/overview_blocks.hpp"
#include "TandroApp/marketing/web_link.hpp"
#include "core/app_info.hpp"

#include <algorithm>

namespace tandro {

using marketing_view::divider;
using marketing_view::opening;

namespace {

using Insights = MarketingOverviewResponse::Insights;

// The pointer is taken by value, so the coroutine's own frame holds the model until its load has
// ended, whatever happens to the view that started it.
rt::Task<void> load(std::shared_ptr<MarketingModel> model) {
    co_await model->load();
}

ui::Node heading(ui::Words text) {
    ui::Node h = kit::Text(std::move(text), {.style = ui::TextStyle::headline});
    h.accessibilityTraits(ui::AccessibilityTrait::header);
    return h;
}

// The previous value comes in as its own argument because a caller may have to convert it first,
// as the money tile does. A figure without a change passes no kind and 0 percent; when no words
// come back, the tile has no change line.
std::optional<NumberGrid::Change> changeOf(const marketing::Figure& figure, std::optional<double> previous,
                                           const text::Locale& locale) {
    const auto words = MarketingWords::change(
        figure.change ? std::optional<std::string>(figure.change->kind.rawValue) : std::nullopt,
        figure.change ? figure.change->pct : 0, previous, locale);
    if (!words)
        return std::nullopt;
    return NumberGrid::Change{words->text, words->tone};
}

// Only an absent value reads "Not in yet"; a value of 0 is a real count and is shown as a number.
NumberGrid::Tile counted(std::string title, std::string icon, const marketing::Figure& figure,
                         const text::Locale& locale) {
    return {std::move(title), std::move(icon),
            figure.value ? MarketingWords::number(*figure.value, 0, locale) : std::string("Not in yet"),
            changeOf(figure, figure.previous, locale)};
}

// The title doubles as the cell's id, so two tiles of one grid must not share a title. Title,
// value and change are combined into one accessibility element, so they are met together and not
// as three loose texts.
ui::Node tileCell(const NumberGrid::Tile& tile) {
    ui::Node title = ui::Label(ui::Text(tile.title), ui::SymbolImage(tile.icon));
    title.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
        .foreground(kit::color(Palette::muted))
        .lineLimit(1);
    ui::Node value = ui::Text(tile.value);
    value.font(ui::Font::of(ui::TextStyle::title2, ui::Weight::semibold).monospacedDigit())
        .foreground(kit::color(Palette::ink))
        .lineLimit(1)
        .minimumScale(0.7);
    std::vector<ui::Node> lines{std::move(title), std::move(value)};
    if (tile.change) {
        // Only the warn and ok tones have a colour of their own; any other tone falls through to
        // the muted one.
        const auto& tone = tile.change->tone == Pill::Tone::warn ? Palette::warnText
                           : tile.change->tone == Pill::Tone::ok ? Palette::okText
                                                                 : Palette::muted;
        lines.push_back(
            kit::Text(tile.change->text,
                      {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold, .color = tone}));
    }
    ui::Node cell = panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(lines)), 12);
    cell.accessibilityElement(ui::AccessibilityChildren::combine).id(tile.title);
    return cell;
}

ui::Node socialPanel(const MarketingOverviewResponse::Social& social) {
    ui::Node top = ui::HStack(
        {heading("Going out this week"), ui::Spacer(), WebLink{"Calendar", webAddress(social.webUrl)}});
    return panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4},
                            {std::move(top), SocialPosts{social, false}}),
                 16);
}

ui::Node leftColumn(const std::shared_ptr<MarketingModel>& m, const MarketingOverviewResponse& overview) {
    std::vector<ui::Node> items;
    // This column is built only when an overview is there, so a problem at this point sits above
    // figures from an earlier answer and does not replace them.
    if (const auto& problem = m->problem.get())
        items.push_back(MarketingOverviewWide::problemRow(*problem, m));
    if (overview.social)
        items.push_back(socialPanel(*overview.social));
    // Figures win over the note about waiting. Without figures the note appears only when the
    // service says that the numbers are not there yet; in any other state the column has no
    // numbers part at all.
    if (overview.insights) {
        items.push_back(InsightsBlock{m, *overview.insights});
    } else if (overview.numbers.rawValue == MarketingOverviewResponse::Numbers::notYet.rawValue) {
        ui::Node note = kit::Text("Google sends its first numbers 2 to 3 days after your website goes live.",
                                  {.style = ui::TextStyle::body, .color = Palette::muted});
        note.fixedSize(false, true);
        items.push_back(panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6},
                                         {heading("Your numbers"), std::move(note)}),
                              16));
    }
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(items));
}

// Lists the pages that have no tab in the client: the overview itself and the native pages are
// passed over.
ui::Node webPages(const std::shared_ptr<MarketingModel>& m, const ui::Context& context) {
    std::vector<ui::Node> rows;
    for (const auto& page : m->pages.get()) {
        if (page.key.rawValue == MarketingListResponse::Page::Key::overview.rawValue ||
            MarketingModel::isNative(page))
            continue;
        // The test is on the rows made so far, not on the loop position, because skipped pages
        // leave no row. With four pages of which the first two are skipped, the third adds a row
        // and the fourth a divider and a row, so no divider comes first.
        if (!rows.empty()) {
            ui::Node line = divider();
            // The suffix keeps the divider's id different from that of the row below it, which
            // uses the bare page key.
            line.id(page.key.rawValue + "/divider");
            rows.push_back(std::move(line));
        }
        ui::Node label = PageRow{page, true};
        label.padding(ui::EdgeInsets{6, 12, 6, 12});
        ui::Node row = ui::Button(std::move(label), opening(context, page.webUrl));
        row.buttonStyle(ui::ButtonStyle::plain)
            .accessibilityHint("Opens in your browser")
            .id(page.key.rawValue);
        rows.push_back(std::move(row));
    }
    ui::Node list = ui::VStack({.alignment = ui::HAlign::center, .spacing = 0}, std::move(rows));
    list.background(kit::color(Palette::surface), ui::roundedRectangle(12))
        .border(kit::color(Palette::line), 1, ui::roundedRectangle(12))
        .testId("web-pages");
    return list;
}

ui::Node rightColumn(const std::shared_ptr<MarketingModel>& m, const MarketingOverviewResponse& overview,
                     const ui::Context& context) {
    std::vector<ui::Node> items;
    // The last card done is enough to keep this panel, so it does not vanish when the list of
    // shown cards runs empty.
    if (const auto& insights = overview.insights;
        insights && (!insights->cards.shown.empty() || insights->cards.lastDone)) {
        std::vector<ui::Node> top{heading("tandro suggests"), ui::Spacer()};
        // The count is the answer's own total, not the number of cards shown, and it is left out
        // at 0, when only the last done card may remain.
        if (insights->cards.total >= 1)
            top.push_back(kit::Text(TodayWords::plural(insights->cards.total, "thing to do", "things to do"),
                                    {.style = ui::TextStyle::caption, .color = Palette::muted}));
        items.push_back(panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10},
                                         {ui::HStack(std::move(top)), DoThisNext{m, insights->cards, false}}),
                              16));
    }
    const auto done =
        std::count_if(overview.steps.begin(), overview.steps.end(), [](const auto& s) { return s.done; });
    // The count is signed, hence the cast of the size. With 3 of 5 steps done the panel shows "3
    // of 5 done."; with all done, or with no steps at all (0 < 0 is false), it is left out.
    if (done < static_cast<std::ptrdiff_t>(overview.steps.size())) {
        ui::Node line = kit::Text(std::to_string(done) + " of " + std::to_string(overview.steps.size()) +
                                      " done. Each step takes a minute or two.",
                                  {.style = ui::TextStyle::callout, .color = Palette::muted});
        items.push_back(
            panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10},
                             {heading("Let\u2019s get you found"), std::move(line), Steps{overview.steps}}),
                  16));
    }
    items.push_back(webPages(m, context));
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(items));
}

} // namespace

ui::Node MarketingOverviewWide::problemRow(const Problem& problem,
                                           const std::shared_ptr<MarketingModel>& model) {
    // The task is created inside the handler, so each press starts a new load, and the captured
    // pointer keeps the model there for as long as the button exists.
    ui::Node again = ui::Button("Try again", [m = model] { app::start(m, load(m)); });
    again.buttonStyle(ui::ButtonStyle::bordered);
    return ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                      {NoteView{problem}, std::move(again)});
}

ui::Node MarketingOverviewWide::body(ui::Context& context) const {
    const auto m = model;
    ui::Node content;
    if (const auto& overview = m->overview.get(); !overview) {
        // Not having loaded yet counts as loading. Otherwise the time before the first load begins
        // would show "Nothing here yet." although nothing has been asked.
        content = ListState{.loading = m->loading.get() || !m->loaded.get(),
                            .problem = m->problem.get(),
                            .empty = "Nothing here yet.",
                            .retry = [m] { return load(m); }};
    } else {
        ui::Node left = leftColumn(m, *overview);
        left.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()});
        ui::Node right = rightColumn(m, *overview, context);
        // Beside the left column where there is room, under it where there is not. Beside, the left takes
        // the width that is left, and asks for no more than it needs to read well (its sentences wrap).
        constexpr double leftLeast = 440;
        // The row asks for 440 + 14 + 380 = 834 in width. Both arrangements need the same two
        // columns, so the nodes are copied here and stay usable for the stacked form below.
        ui::Node beside = ui::HStack(
            {.alignment = ui::VAlign::top, .spacing = 14},
            {ui::Node(left).frame(ui::FrameSpec{.idealWidth = leftLeast, .maxWidth = ui::infinity}),
             ui::Node(right).frame(ui::FrameSpec{.width = 380})});
        ui::Node under = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14},
                                    {left, ui::Node(right).frame(ui::FrameSpec{.maxWidth = ui::infinity})});
        // The order matters: the first candidate that fits is taken, so the side-by-side form has
        // to come before the stacked one.
        content = ui::FirstFitting(ui::Axis::horizontal, {std::move(beside), std::move(under)});
    }
    ui::Node page = ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(content));
    page.testId("marketing-overview");
    return page;
}

ui::Node InsightsBlock::body(ui::Context& context) const {
    const text::Locale locale(context.env().locale);
    ui::Node range =
        kit::Text(MarketingFormat::rangeLine(insights, locale),
                  {.style = ui::TextStyle::callout, .weight = ui::Weight::semibold, .color = Palette::muted});
    ui::Node week = kit::Text(MarketingWords::week(insights.week, locale),
                              {.style = ui::TextStyle::headline, .color = Palette::ink});
    // The width stays flexible and the height follows the text, so a long summary wraps in full
    // and is not cut.
    week.fixedSize(false, true);
    ui::Node picker = PeriodPicker{model, insights};
    picker.frame(ui::FrameSpec{.maxWidth = 360, .alignment = ui::Alignment::leading()});
    std::vector<ui::Node> items{
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, {std::move(range), std::move(week)}),
        std::move(picker), NumberGrid{insights, 3}};
    // Without daily points the whole chart panel is left out, heading included; the picker and the
    // grid stay, so another period can still be chosen.
    if (!insights.trend.empty()) {
        ui::Node chart = VisitsChart{insights.trend};
        chart.frame(ui::FrameSpec{.height = 180});
        items.push_back(panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8},
                                         {heading("Website visits, day by day"), std::move(chart)}),
                              16));
    }
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12}, std::move(items));
}

// Any key other than the three tested reads "12 months", so a further period needs a branch of its
// own before the last return.
std::string PeriodPicker::label(const std::string& period) {
    if (period == "7d")
        return "7 days";
    if (period == "4w")
        return "4 weeks";
    if (period == "3m")
        return "3 months";
    return "12 months";
}

ui::Node PeriodPicker::body(ui::Context&) const {
    const auto m = model;
    using Period = MarketingModel::Period;
    std::vector<ui::PickerChoice<Period>> choices;
    for (const auto& entry : insights.periods) {
        // A period is locked only when it belongs to the plan and the business lacks it. It then
        // carries the plan's name after its length, and the last field of the choice disables it.
        const bool locked = entry.plus && !insights.plus;
        std::string title = label(entry.key.rawValue);
        if (locked)
            title += " \u00b7 " + std::string(AppInfo::paidPlanName);
        choices.push_back({Period(entry.key.rawValue), std::move(title), std::nullopt, !locked});
    }
    ui::Node picker = ui::Picker(ui::Empty(), ui::bind(m, &MarketingModel::period), std::move(choices),
                                 ui::PickerStyle::segmented);
    // On appearing, the picker takes over the period the shown figures belong to, so the marked
    // segment and the numbers agree. The period is written only when it differs, since a change of
    // it leads to another load. Model and period are captured by copy, so the handler does not
    // depend on this struct still existing.
    picker.accessibilityLabel("Period")
        .onAppear([m, shown = insights.period] {
            if (!(m->period.peek() == shown))
                m->period = Period(shown.rawValue);
        })
        .testId("period");
    return picker;
}

std::vector<NumberGrid::Tile> NumberGrid::tiles(const Insights& insights, const text::Locale& locale) {
    const auto& n = insights.numbers;
    std::vector<Tile> out;
    // No sales figure means no money tile at all, while a sales figure without a value keeps the
    // tile and reads "No sales yet".
    if (n.sales) {
        const auto& sales = *n.sales;
        // The two amounts take different paths: the current value goes to the money words
        // unscaled, while the previous one is divided by 100 for the change words, so 12500 is
        // handed on as 125. Keep the two apart when changing either.
        out.push_back(
            {"Money in", "banknote",
             sales.value ? MoneyWords::money(MarketingWords::whole(sales.value), sales.currency, locale)
                         : std::string("No sales yet"),
             changeOf(sales, sales.previous ? std::optional<double>(*sales.previous / 100) : std::nullopt,
                      locale)});
    }
    out.push_back(counted("Bookings and enquiries", "calendar", n.enquiries, locale));
    out.push_back(counted("Website visits", "globe", n.visitors, locale));
    out.push_back(counted("From Google search", "magnifyingglass", n.googleClicks, locale));
    out.push_back(counted("Calls, directions and website taps", "mappin.and.ellipse", n.calls, locale));
    // The number is worded as a lower bound, which is why this tile is not built by the shared
    // helper.
    out.push_back({"Visits from AI assistants", "sparkles",
                   n.ai.value ? "At least " + MarketingWords::number(*n.ai.value, 0, locale)
                              : std::string("Not in yet"),
                   changeOf(n.ai, n.ai.previous, locale)});
    // Both the rating block and the rating in it must be there. The change line is reused for
    // review counts, such as "3 new · 120 in all", always in the neutral tone; it is left out when
    // the number of new reviews is unknown, and an unknown total reads as 0.
    if (n.rating && n.rating->rating) {
        std::optional<Change> reviews;
        if (n.rating->newReviews)
            reviews = Change{std::to_string(*n.rating->newReviews) + " new \u00b7 " +
                                 std::to_string(n.rating->reviews.value_or(0)) + " in all",
                             Pill::Tone::neutral};
        out.push_back(
            {"Google rating", "star", MarketingWords::number(*n.rating->rating, 1, locale), reviews});
    }
    return out;
}

ui::Node NumberGrid::body(ui::Context& context) const {
    std::vector<ui::Node> cells;
    for (const auto& tile : tiles(insights, text::Locale(context.env().locale)))
        cells.push_back(tileCell(tile));
    // Equal columns whatever their values ask for; a value shrinks before it is cut, and where even that
    // is not enough a row holds fewer tiles.
    ui::GridOptions grid;
    grid.minimum = 10;
    grid.spacing = 10;
    grid.rowSpacing = 10;
    grid.alignment = ui::HAlign::leading;
    grid.cellAlignment = ui::VAlign::top;
    // The field is open to callers, so 0 or a negative number is raised to one column.
    grid.maxColumns = std::max(columns, 1);
    ui::Node shown = ui::AdaptiveGrid(grid, std::move(cells));
    shown.testId("number-grid");
    return shown;
}

std::vector<std::size_t> VisitsChart::marked(std::size_t days) {
    // The division drops the remainder: 28 days give step 7 and the positions 0, 7, 14 and 21,
    // while 90 days give step 22 and five positions, up to 88. Below 4 days it would give 0 and
    // the loop would never end, so the step is at least 1 and every day is marked. For 0 days the
    // result is empty.
    const std::size_t step = std::max<std::size_t>(1, days / 4);
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < days; i += step)
        at.push_back(i);
    return at;
}

ui::Node VisitsChart::body(ui::Context& context) const {
    const text::Locale locale(context.env().locale);
    ui::ChartProps chart;
    // A day without a value gets no bar, which keeps it distinct from a day with 0 visits.
    for (const auto& item : trend)
        if (item.value)
            chart.marks.push_back({ui::ChartMark::Type::bar, item.day, *item.value, "Visits"});
    // The earlier period's values are placed on the current period's days, so the line runs over
    // the bars for comparison and not before them in time.
    for (const auto& item : trend)
        if (item.before)
            chart.marks.push_back({ui::ChartMark::Type::line, item.day, *item.before, "before"});
    // Styles are matched to marks by series name, so "Visits" and "before" must stay spelled as in
    // the marks above.
    chart.styles = {{"Visits", kit::color(Palette::accentFill), 0, {}},
                    {"before", kit::color(Palette::ink, 0.55), 1.5, {4, 3}}};
    // The positions count all days, including those without a value, and stay below the size
    // passed in, so each one is a valid index into the trend.
    for (const std::size_t i : marked(trend.size()))
        chart.xMarks.push_back({trend[i].day, MarketingWords::day(trend[i].day, false, locale)});
    ui::Node node = ui::Chart(std::move(chart));
    node.accessibilityLabel("Website visits, day by day, against the period before").testId("visits-chart");
    return node;
}

} // namespace tandro
