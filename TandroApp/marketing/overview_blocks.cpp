/*
 * Turns the marketing data of the service into view nodes: planned posts, suggestion cards, set-up
 * steps and page rows. Wording comes from MarketingWords and MarketingFormat, so the code here
 * decides layout, order and which parts appear. Web buttons get their action from `opening`, while
 * the card buttons start a coroutine on the shared MarketingModel through `app::start`. The
 * model's `moving`, `moved` and `moveProblem` then decide what the card block shows and whether
 * its buttons respond.
 */
#include "TandroApp/marketing/overview_blocks.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/marketing/marketing_model.hpp"
#include "TandroApp/marketing/marketing_words.hpp"
#include "TandroApp/marketing/web_link.hpp"
#include "core/app_info.hpp"
#include "ui/symbols.hpp"

namespace tandro {

using marketing_view::divider;
using marketing_view::iconTile;
using marketing_view::opening;

namespace marketing_view {

// `size` is the side of the whole tile, not of the symbol: the frame is set before the background,
// so the fill and its rounded corners cover the full square. With 30 the tile is 30 by 30,
// whatever symbol sits in it.
ui::Node iconTile(const std::string& symbol, double size, const ui::Color& color, const ui::Color& fill) {
    ui::Node image = ui::SymbolImage(symbol);
    image.foreground(color)
        .frame(ui::FrameSpec{.width = size, .height = size})
        .background(fill, ui::roundedRectangle(8))
        .accessibilityHidden();
    return image;
}

// The browser and the parsed address are taken from the context now and captured by value, so the
// returned action holds no reference to `context` and can run long after the build. With no
// browser in the environment, or an address `webAddress` does not accept, the action does nothing.
std::function<void()> opening(const ui::Context& context, const std::string& address) {
    return [browser = context.env().get(browserEnvironment), url = webAddress(address)] {
        if (browser && url)
            browser->open(*url, "the page on the web");
    };
}

ui::Node divider() {
    ui::Node line = ui::Divider();
    line.foreground(kit::color(Palette::line));
    return line;
}

} // namespace marketing_view

namespace {

using Card = MarketingModel::Card;

// The model and the card are taken by value so that they live in the coroutine's frame. A
// reference could dangle once the view that started the move is rebuilt while the move is still
// waiting.
rt::Task<void> moving(std::shared_ptr<MarketingModel> model, Card card, MarketingModel::Move how) {
    co_await model->move(std::move(card), std::move(how));
}

// Takes no card: the model itself knows which move was last. The pointer is by value for the same
// reason as in `moving`.
rt::Task<void> undoing(std::shared_ptr<MarketingModel> model) {
    co_await model->undo();
}

ui::Node button(std::string title, ui::ButtonStyle style, std::function<void()> action) {
    ui::Node b = ui::Button(std::move(title), std::move(action));
    b.buttonStyle(style);
    return b;
}

// Lays out one post in two forms. The wide form puts day and time in a column of their own on the
// left; the compact form joins them into one caption under the title, such as "Tomorrow" followed
// by the time. The day word depends on the environment's current time and time zone, so the same
// post can read differently on a later build.
ui::Node postRow(const MarketingOverviewResponse::Social& social,
                 const MarketingOverviewResponse::Social::Post& post, bool compact,
                 const ui::Context& context) {
    const text::Locale locale(context.env().locale);
    const std::string day =
        MarketingFormat::postDay(post.localDate, context.env().currentTime(), locale, context.env().timeZone);
    const std::string time = MarketingFormat::postTime(post.localTime, locale);
    std::vector<ui::Node> items;
    if (!compact) {
        ui::Node column =
            ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1},
                       {kit::Text(day, {.style = ui::TextStyle::callout, .weight = ui::Weight::semibold}),
                        kit::Text(time, {.style = ui::TextStyle::caption, .color = Palette::muted})});
        // A fixed width makes the tiles and titles of successive rows line up, however long the
        // day's name is.
        column.frame(ui::FrameSpec{.width = 76, .alignment = ui::Alignment::leading()});
        items.push_back(std::move(column));
    }
    items.push_back(iconTile(std::string(ui::sym::bubble_left_and_text_bubble_right), 32,
                             kit::color(Palette::accentText), kit::color(Palette::accentSoft)));
    ui::Node title = kit::Text(post.title, {.weight = ui::Weight::semibold, .color = Palette::ink});
    // Flexible in width but not in height: a long title wraps to a second line and takes the
    // height it needs instead of being squeezed to one.
    title.lineLimit(2).fixedSize(false, true);
    std::vector<ui::Node> lines{std::move(title)};
    if (compact)
        lines.push_back(
            kit::Text(day + " " + time, {.style = ui::TextStyle::caption, .color = Palette::muted}));
    items.push_back(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1}, std::move(lines)));
    items.push_back(ui::Spacer(6));
    if (post.waiting) {
        // The address belongs to the social block, not to the post, so the "Approve" buttons of
        // all waiting posts lead to the same place. Nothing is approved in the app itself.
        ui::Node approve =
            button("Approve", ui::ButtonStyle::borderedProminent, opening(context, social.webUrl));
        // The button keeps its one line; the title beside it wraps instead.
        approve.tint(kit::color(Palette::accentFill)).accessibilityHint("Opens in your browser").fixedSize();
        items.push_back(std::move(approve));
    } else {
        items.push_back(Pill{"Scheduled", Pill::Tone::blue});
    }
    ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, std::move(items));
    row.padding(ui::Edge::vertical, 6).accessibilityElement(ui::AccessibilityChildren::combine);
    return row;
}

/// The link to every card; with a plan limit it says the rest come with the paid plan.
ui::Node allCards(const MarketingOverviewResponse::Insights::Cards& cards) {
    const std::int64_t shown = static_cast<std::int64_t>(cards.shown.size());
    // The limit picks the wording and nothing else; the counts come from `shown` and `total`. With
    // 3 cards shown out of 12, a limit gives "3 of 12" plus the plan's name, and no limit gives
    // "See all 12". Both forms link to `doneUrl`.
    const std::string title = cards.limit
                                  ? std::to_string(shown) + " of " + std::to_string(cards.total) +
                                        " \u00b7 all of them with " + std::string(AppInfo::paidPlanName)
                                  : "See all " + std::to_string(cards.total);
    return WebLink{title, webAddress(cards.doneUrl)};
}

// Shows the model's own words for the last move next to "Undo". The button is off while a move is
// running, so an undo cannot be started from here on top of it. The action captures the shared
// pointer, which keeps the model alive for as long as the button exists.
ui::Node moveNote(const MarketingModel::Moved& moved, const std::shared_ptr<MarketingModel>& m, bool busy) {
    ui::Node undo = button("Undo", ui::ButtonStyle::borderless, [m] { app::start(m, undoing(m)); });
    undo.disabled(busy);
    ui::Node note =
        ui::HStack({.alignment = ui::VAlign::center},
                   {kit::Text(moved.words, {.style = ui::TextStyle::callout, .color = Palette::ink}),
                    ui::Spacer(), std::move(undo)});
    note.padding(10).background(kit::color(Palette::fill3), ui::roundedRectangle(8)).testId("move-note");
    return note;
}

// The caller passes the words in because it has already dropped cards without any. It also sets
// the row's id and the divider above it; the row sets just its test id.
ui::Node cardRow(const Card& card, const MarketingWords::CardText& words,
                 const std::shared_ptr<MarketingModel>& m, bool busy, const ui::Context& context) {
    ui::Node title = kit::Text(words.title, {.weight = ui::Weight::semibold, .color = Palette::ink});
    title.fixedSize(false, true);
    ui::Node body = kit::Text(words.body, {.style = ui::TextStyle::callout, .color = Palette::muted});
    body.fixedSize(false, true);
    ui::Node go = button(words.go, ui::ButtonStyle::bordered, opening(context, card.webUrl));
    go.accessibilityHint("Opens in your browser");
    // "Mark done" and "Not now" take the same path and differ in the Move value alone. The card is
    // captured by value, since the list it came from may be replaced before the button is pressed.
    ui::Node done = button("Mark done", ui::ButtonStyle::borderless, [m, card] {
        app::start(m, moving(m, card, MarketingModel::Move(MarketingModel::Move::done)));
    });
    ui::Node later = button("Not now", ui::ButtonStyle::borderless, [m, card] {
        app::start(m, moving(m, card, MarketingModel::Move(MarketingModel::Move::snooze)));
    });
    ui::Node buttons = ui::HStack({.alignment = ui::VAlign::center, .spacing = 12},
                                  {std::move(go), std::move(done), std::move(later)});
    // Set on the stack, so it covers the web button as well as the two moves.
    buttons.disabled(busy);
    ui::Node text = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6},
                               {std::move(title), std::move(body), std::move(buttons)});
    ui::Node row = ui::HStack({.alignment = ui::VAlign::top, .spacing = 10},
                              {iconTile(MarketingWords::cardIcon(card.kind.rawValue), 30,
                                        kit::color(Palette::onAccent), kit::color(Palette::accentFill)),
                               std::move(text)});
    row.testId("card-" + card.key);
    return row;
}

} // namespace

// Returns a Group rather than a stack, so spacing and alignment between the items are those of the
// stack around it.
ui::Node SocialPosts::body(ui::Context& context) const {
    std::vector<ui::Node> items;
    // An empty week has two readings: with accounts connected there is simply nothing planned, and
    // with none the text asks the owner to connect them first.
    if (social.posts.empty()) {
        ui::Node empty =
            kit::Text(social.accounts != 0 ? "Nothing planned this week."
                                           : "Connect Facebook and Instagram to plan posts here.",
                      {.color = Palette::muted});
        empty.padding(ui::Edge::vertical, 6);
        items.push_back(std::move(empty));
    }
    for (std::size_t i = 0; i < social.posts.size(); ++i) {
        const auto& post = social.posts[i];
        // Dividers go between rows, never above the first: three posts get two. The divider's id
        // is derived from the post below it, which keeps it distinct from the row's own id and
        // stable when posts are added or reordered.
        if (i >= 1 && !compact) {
            ui::Node line = divider();
            line.id(post.id + "/divider");
            items.push_back(std::move(line));
        }
        ui::Node row = postRow(social, post, compact, context);
        row.id(post.id);
        items.push_back(std::move(row));
    }
    // Independent of the list above, so the line can also follow the empty text. Zero drafts give
    // no line, 1 gives "1 post" and 2 gives "2 posts".
    if (social.drafts >= 1)
        items.push_back(kit::Text(social.drafts == 1
                                      ? std::string("1 post waiting for your OK")
                                      : std::to_string(social.drafts) + " posts waiting for your OK",
                                  {.style = ui::TextStyle::caption, .color = Palette::muted}));
    return ui::Group(std::move(items));
}

// Stacks the note of the last move, then the problem of a failed one, then the cards and the link
// to the rest. `busy` is one flag for the whole block: a move on one card disables the buttons of
// all cards and "Undo", so moves from this block do not overlap.
ui::Node DoThisNext::body(ui::Context& context) const {
    const auto m = model;
    const text::Locale locale(context.env().locale);
    const bool busy = m->moving.get().has_value();
    std::vector<ui::Node> items;
    if (const auto& moved = m->moved.get())
        items.push_back(moveNote(*moved, m, busy));
    if (const auto& problem = m->moveProblem.get())
        items.push_back(keyedNote(*problem));
    // A flag instead of the index, because cards without words are skipped. If the first of three
    // has none, the second is drawn without a divider and the third gets one; an index test would
    // put a divider at the very top.
    bool first = true;
    for (const auto& card : cards.shown) {
        const auto words = MarketingWords::card(card, locale);
        if (!words)
            continue;
        if (!first) {
            ui::Node line = divider();
            line.id(card.key + "/divider");
            items.push_back(std::move(line));
        }
        first = false;
        ui::Node row = cardRow(card, *words, m, busy, context);
        row.id(card.key);
        items.push_back(std::move(row));
    }
    // Compares what the service sent with its total, not the rows drawn, so a card skipped for
    // want of words does not bring up the link. The cast avoids comparing an unsigned size with a
    // signed total.
    if (static_cast<std::int64_t>(cards.shown.size()) < cards.total)
        items.push_back(allCards(cards));
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12}, std::move(items));
}

ui::Node Steps::body(ui::Context& context) const {
    const text::Locale locale(context.env().locale);
    std::vector<ui::Node> rows;
    for (const auto& step : steps) {
        const auto words = MarketingWords::step(step, locale);
        ui::Node mark =
            ui::SymbolImage(std::string(step.done ? ui::sym::checkmark_circle_fill : ui::sym::circle));
        // The mark is hidden because the row's label already says "done" or "to do".
        mark.foreground(kit::color(step.done ? Palette::okText : Palette::muted)).accessibilityHidden();
        ui::Node detail = kit::Text(words.detail, {.style = ui::TextStyle::callout, .color = Palette::muted});
        detail.fixedSize(false, true);
        std::vector<ui::Node> lines{
            kit::Text(words.title, {.weight = ui::Weight::semibold, .color = Palette::ink}),
            std::move(detail)};
        // A button needs both a label from the words and an address that `webAddress` accepts. If
        // either is missing, the step keeps its title and detail and has no button, rather than
        // one that does nothing.
        const auto url = step.webUrl ? webAddress(*step.webUrl) : std::nullopt;
        if (words.action && url) {
            ui::Node go = button(*words.action, ui::ButtonStyle::bordered, opening(context, *url));
            go.accessibilityHint("Opens in your browser");
            lines.push_back(std::move(go));
        }
        ui::Node row =
            ui::HStack({.alignment = ui::VAlign::top, .spacing = 10},
                       {std::move(mark),
                        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 3}, std::move(lines))});
        // The explicit label has the title and state but not the detail. The step's key serves as
        // the row's id, so keys must be unique within the list.
        row.accessibilityElement(ui::AccessibilityChildren::combine)
            .accessibilityLabel(words.title + ", " + (step.done ? "done" : "to do"))
            .id(step.key.rawValue);
        rows.push_back(std::move(row));
    }
    return ui::Group(std::move(rows));
}

// Draws the row but attaches no action; opening the page is up to whatever holds it. `web`
// therefore changes the trailing arrow and not where a tap leads, and the two must be kept in step
// by the caller.
ui::Node PageRow::body(ui::Context&) const {
    const std::string& key = page.key.rawValue;
    ui::Node line = kit::Text(MarketingFormat::pageLine(page),
                              {.style = ui::TextStyle::caption, .color = Palette::muted});
    line.lineLimit(1);
    std::vector<ui::Node> items{
        iconTile(MarketingFormat::pageIcon(key), 30, kit::color(Palette::onAccent),
                 kit::color(Palette::accentFill)),
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1},
                   {kit::Text(MarketingFormat::pageTitle(key),
                              {.weight = ui::Weight::semibold, .color = Palette::ink}),
                    std::move(line)}),
        ui::Spacer(6)};
    // No count and a count of zero look the same: no badge.
    if (page.badge && *page.badge >= 1)
        items.push_back(Badge{*page.badge});
    ui::Node trail = ui::SymbolImage(std::string(web ? ui::sym::arrow_up_right : ui::sym::chevron_right));
    trail.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
        .foreground(kit::color(Palette::muted))
        .accessibilityHidden();
    items.push_back(std::move(trail));
    ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, std::move(items));
    // The rectangular content shape makes the empty stretch left by the spacer part of the tap
    // area, and the minimum height keeps a short row easy to hit.
    row.frame(ui::FrameSpec{.minHeight = 44})
        .contentShape(ui::rectangle())
        .accessibilityElement(ui::AccessibilityChildren::combine);
    return row;
}

} // namespace tandro
