/*
 * Draws the page of Google reviews and the sheet that answers one of them. The page shows what the
 * model holds in `reviews`: a spinner before the first answer, an offer to connect when no listing
 * is connected, otherwise the figures and one row per review. A row's button puts its review into
 * the page's `answering` state, which presents the sheet, and the sheet's close function empties
 * that state again. The sheet's draft and send buttons share one flag, so only one of the two
 * operations started there runs at a time.
 */
#include "TandroApp/marketing/pages/reviews_page.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/marketing/pages/page_notes.hpp"
#include "TandroApp/marketing/pages/page_parts.hpp"
#include "base/text/number_format.hpp"
#include "base/text/trim.hpp"
#include "base/time/iso8601.hpp"
#include "ui/symbols.hpp"

#include <utility>
#include <vector>

namespace tandro {

namespace {

using M = MarketingPagesModel;
using Review = M::Review;

// The coroutine keeps its own shared pointer to the model, so the model lives until the read ends
// even if the page is gone by then.
rt::Task<void> loadReviews(std::shared_ptr<M> model) {
    auto loading = model->loadReviews();
    co_await std::move(loading);
}

/// A number over its caption, one column of the summary.
ui::Node figure(std::string number, std::string caption) {
    return ui::VStack(
        {.alignment = ui::HAlign::leading},
        {kit::Text(std::move(number), {.style = ui::TextStyle::title, .weight = ui::Weight::semibold}),
         kit::Text(std::move(caption), {.style = ui::TextStyle::caption, .color = Palette::muted})});
}

ui::Node summary(const MarketingReviewsResponse& answer, const text::Locale& locale) {
    std::vector<ui::Node> columns;
    // Without a rating the whole column is left out, its review count included. A rating that
    // comes without a count reads "0 reviews".
    if (answer.rating)
        columns.push_back(figure(text::formatNumber(*answer.rating, locale, {1, 1, true}),
                                 std::to_string(answer.reviewCount.value_or(0)) + " reviews"));
    columns.push_back(figure(std::to_string(answer.waiting),
                             answer.waiting == 1 ? "waiting for a reply" : "waiting for replies"));
    columns.push_back(figure(std::to_string(answer.recent), "new in 30 days"));
    ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 16}, std::move(columns));
    // Joins the figures and captions into one accessibility element, so that a screen reader
    // doesn't stop at each number apart from its caption.
    row.accessibilityElement(ui::AccessibilityChildren::combine);
    return ui::Section({std::move(row)});
}

// The button copies the address and shares the browser, as it can be pressed long after this
// function has returned. With no browser in the environment a press does nothing.
ui::Node notConnected(const MarketingReviewsResponse& answer, std::shared_ptr<const Browser> browser) {
    ui::Node connect = ui::Button("Connect Google", [browser = std::move(browser), url = answer.connectUrl] {
        if (browser)
            browser->open(url, "the page to connect Google");
    });
    return ui::Section({kit::Text("Connect your Google listing to see and answer your reviews here.",
                                  {.color = Palette::muted}),
                        std::move(connect)});
}

/// The row of one review; the button opens the reply sheet.
struct ReviewRow {
    std::shared_ptr<M> model;
    Review review;
    bool canReply = false;
    std::string date;
    // The page's own state, shared by all rows: setting it from a row is what opens the sheet.
    ui::State<std::optional<Review>> answering;

    ui::Node body(ui::Context&) const {
        std::vector<ui::Node> header{
            kit::Text(review.author.value_or("Someone"), {.weight = ui::Weight::semibold})};
        if (review.rating)
            header.push_back(Stars{*review.rating});
        header.push_back(ui::Spacer());
        header.push_back(kit::Text(date, {.style = ui::TextStyle::caption, .color = Palette::muted}));
        std::vector<ui::Node> parts{ui::HStack({.alignment = ui::VAlign::center}, std::move(header))};
        if (!review.text.empty())
            parts.push_back(kit::Text(review.text, {.color = Palette::ink}));
        // A reply takes precedence over a draft: when a review has both, only the reply is shown.
        if (review.reply) {
            parts.push_back(kit::Text("You replied: " + review.reply->text,
                                      {.style = ui::TextStyle::callout, .color = Palette::muted}));
        } else if (review.draft) {
            ui::Node line = kit::Text((review.draft->tandro ? "tandro\u2019s draft" : "Draft") +
                                          std::string(": ") + review.draft->text,
                                      {.style = ui::TextStyle::callout, .color = Palette::muted});
            line.lineLimit(3);
            parts.push_back(std::move(line));
        }
        // Goes by the `replied` flag rather than by the reply shown above, so a review marked as
        // replied offers no button even if it comes without a reply text.
        if (canReply && !review.replied) {
            ui::Node label = kit::Text(review.draft ? "Check and send the reply" : "Reply",
                                       {.style = ui::TextStyle::callout, .weight = ui::Weight::semibold});
            // The button carries the review as this row was built with it, so the sheet starts
            // from the draft the row shows.
            ui::Node button = ui::Button(std::move(label),
                                         [answering = answering, review = review] { answering.set(review); });
            // Only the button of the busy review is off; the other reviews can still be opened.
            button.frame(ui::FrameSpec{.minHeight = 44}).disabled(model->busyId.get() == review.id);
            parts.push_back(std::move(button));
        }
        ui::Node row = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6}, std::move(parts));
        row.padding(ui::EdgeInsets{4, 0, 4, 0});
        return row;
    }
};

} // namespace

std::string ReviewsPage::date(const std::string& at, const text::Locale& locale,
                              const std::string& timeZone) {
    const auto when = iso8601::parse(at);
    if (!when)
        return "";
    // The day is that of the given zone, not that of the text: 23:30 UTC falls on the next day in
    // a zone two hours ahead.
    return TodayWords::fields(*when, "MMMd", TimeZone::orCurrent(timeZone), locale);
}

ui::Node ReviewsPage::body(ui::Context& context) const {
    const auto m = model;
    auto answering = context.state<std::optional<Review>>("answering", std::nullopt);
    const text::Locale locale(context.env().locale);
    const std::string zone = context.env().timeZone;

    std::vector<ui::Node> rows;
    const auto& answer = m->reviews.get();
    // An answer once held stays on the page during a refresh, so the spinner is seen only before
    // the first one. If the first read ends without an answer, neither branch adds a row and just
    // the notes remain.
    if (!answer) {
        if (m->loading.get()) {
            rows.push_back(marketing_pages::spinner());
        }
    } else if (!answer->google) {
        rows.push_back(notConnected(*answer, context.env().get(browserEnvironment)));
    } else {
        rows.push_back(summary(*answer, locale));
        std::vector<ui::Node> list;
        if (answer->reviews.empty())
            list.push_back(kit::Text("No reviews yet.", {.color = Palette::muted}));
        for (const auto& review : answer->reviews) {
            ui::Node row = ReviewRow{m, review, answer->canReply, date(review.at, locale, zone), answering};
            // The review's id names the row, so it can be matched to the same review when a reload
            // changes the order.
            row.id(review.id);
            list.push_back(std::move(row));
        }
        rows.push_back(ui::Section(std::move(list)));
    }
    rows.push_back(PageNotes::room(m));
    ui::Node page = ui::List(std::move(rows));
    // The sheet is shown while `answering` holds a review, and its close function sets nullopt to
    // take it away. Showing the page and pulling to refresh run the same read.
    page.navigationTitle("Reviews")
        .task([m] { return loadReviews(m); })
        .refreshable([m] { return loadReviews(m); })
        .sheet(
            answering.binding(), [](const Review& r) { return IdentifiedReview{r}.id(); },
            [m, answering](const Review& r) {
                return ReplySheet{m, r, [answering] { answering.set(std::nullopt); }};
            });
    return page;
}

// The reply sheet.

namespace {

// Fetches a draft and puts it into the editor in place of what was typed there. Without a draft
// the typed text stays as it is. The flag is cleared in both cases; otherwise the sheet's buttons
// would stay off.
rt::Task<void> askForDraft(std::shared_ptr<M> model, Review review, ui::State<std::string> text,
                           ui::State<bool> inFlight) {
    auto drafting = model->draft(std::move(review));
    auto drafted = co_await std::move(drafting);
    inFlight.set(false);
    if (drafted)
        text.set(std::move(*drafted));
}

} // namespace

ui::Node ReplySheet::body(ui::Context& context) const {
    const auto m = model;
    auto text = context.state<std::string>("text", "");
    // Held from the press until the operation returns, past the reload that follows it.
    auto inFlight = context.state<bool>("inFlight", false);
    const auto& busy = m->busyId.get();
    // The two conditions cover different work: `busyId` is the model's and can come from outside
    // this sheet, while `inFlight` lasts until the sheet's own operation returns, through a reload
    // that passes no id to run.
    const bool held = busy.has_value() || *inFlight;

    std::vector<ui::Node> sections;
    if (const auto& problem = m->problem.get())
        sections.push_back(ui::Section({NoteView{*problem}}));

    std::vector<ui::Node> who{kit::Text(review.author.value_or("Someone"),
                                        {.style = ui::TextStyle::callout, .weight = ui::Weight::semibold})};
    if (review.rating)
        who.push_back(Stars{*review.rating});
    sections.push_back(ui::Section(
        {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4},
                    {ui::HStack({.alignment = ui::VAlign::center}, std::move(who)),
                     kit::Text(review.text, {.style = ui::TextStyle::callout, .color = Palette::muted})})}));

    ui::Node editor =
        ui::TextField("Your reply", text.binding(), ui::TextFieldOptions{.minLines = 6, .maxLines = 20});
    editor.frame(ui::FrameSpec{.minHeight = 140});
    const auto& answer = m->reviews.get();
    // Compares ids, so work on another review turns the button off through `held` but leaves its
    // label alone.
    const bool writing = busy && *busy == review.id;
    ui::Node draft = ui::Button(
        ui::Label(writing ? "tandro is writing\u2026" : "Ask tandro for a draft", ui::sym::sparkles),
        [m, review = review, text, inFlight] {
            if (*inFlight)
                return;
            // Set before the task starts, so a second press finds it set even if the button has
            // not been redrawn as disabled yet.
            inFlight.set(true);
            app::start(m, askForDraft(m, review, text, inFlight));
        });
    // The right to ask for a draft comes with the reviews answer, so with no answer held the
    // button stays off.
    draft.disabled(held || !answer || !answer->canDraft);
    sections.push_back(ui::Section(ui::Text("Your reply"), {std::move(editor), std::move(draft)},
                                   ui::Text("Everyone can read your reply on Google, under the review.")));

    ui::Node form = ui::Form(std::move(sections), ui::FormStyle::grouped);
    ui::Node cancel = ui::Button("Cancel", [close = close] {
        if (close)
            close();
    });
    ui::Node send = ui::Button("Send", [m, review = review, text, inFlight, close = close] {
        // Sends the text as it stands at the press, along with the review the sheet was opened
        // with. It is that review's draft that reply compares the text to.
        marketing_pages::sendOnce(m, inFlight, m->reply(review, *text), close);
    });
    send.disabled(held || text::trimWhitespaceAndNewlines(*text).empty());
    form.navigationTitle("Reply")
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::cancellationAction, std::move(cancel)},
                  ui::ToolbarItem{ui::ToolbarPlacement::confirmationAction, std::move(send)}})
        .onAppear([text, start = review.draft ? review.draft->text : std::string()] { text.set(start); });
    ui::Node sheet = ui::NavigationStack(std::move(form));
    sheet.frame(ui::FrameSpec{.minWidth = 460, .minHeight = 420});
    return sheet;
}

} // namespace tandro
