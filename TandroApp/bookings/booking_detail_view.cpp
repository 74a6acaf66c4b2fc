/*
 * Builds the pane for the booking that `BookingsModel` holds. `body` reads the detail, problem,
 * loading and busy values from the model and shows a spinner, a lone problem or the booking's
 * cards. Two flags in the context's state, "moving" and "cancelling", drive the sheets: `actions`
 * raises them, the sheet bindings follow them, and the callback made in `sheetOf` clears them. The
 * static functions turn a detail into the words and the path that the rows use.
 */
#include "TandroApp/bookings/booking_detail_view.hpp"

#include "TandroApp/bookings/booking_format.hpp"
#include "TandroApp/bookings/booking_sheets.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "api/client/url_encoding.hpp"
#include "base/text/locale.hpp"

#include <utility>
#include <vector>

namespace tandro {

namespace {

using Detail = BookingsModel::Detail;

ui::Node card(std::vector<ui::Node> rows) {
    return panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(rows)), 12);
}

ui::Node caption(ui::Words title) {
    return kit::Text(
        std::move(title),
        {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold, .color = Palette::muted});
}

ui::Node heading(const Detail& d, const BookingsModel& model) {
    ui::Node stack = ui::VStack(
        {.alignment = ui::HAlign::leading, .spacing = 3},
        {caption(d.type.name),
         kit::Text(d.name,
                   {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold, .color = Palette::ink}),
         kit::Text(BookingDetailView::when(d, model),
                   {.style = ui::TextStyle::callout, .color = Palette::ink}),
         kit::Text("With " + d.host.name, {.style = ui::TextStyle::callout, .color = Palette::muted})});
    // Combined, the type, name, time and host form one accessibility element instead of four.
    stack.accessibilityElement(ui::AccessibilityChildren::combine);
    return stack;
}

ui::Node customer(const Detail& d) {
    ui::Node email = kit::Text(d.email, {.style = ui::TextStyle::callout, .color = Palette::muted});
    email.textSelection();
    std::vector<ui::Node> rows{caption("Customer"), kit::Text(d.name, {.weight = ui::Weight::semibold}),
                               std::move(email)};
    // Each guest adds one line after the email; with no guests the card ends there.
    for (const auto& guest : d.guests)
        rows.push_back(
            kit::Text("Guest: " + guest, {.style = ui::TextStyle::caption, .color = Palette::muted}));
    return card(std::move(rows));
}

ui::Node answers(const Detail& d) {
    // The map keeps its questions in byte order, which for UTF-8 is code point order (capitals first).
    std::vector<ui::Node> rows{caption("Their answers")};
    // A question and its answer sit 1 apart while the card spaces its rows by 4, so each answer
    // reads as belonging to the question above it.
    for (const auto& [question, answer] : d.answers) {
        ui::Node reply = kit::Text(answer, {.style = ui::TextStyle::callout});
        reply.textSelection();
        rows.push_back(
            ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1},
                       {kit::Text(question, {.style = ui::TextStyle::caption, .color = Palette::muted}),
                        std::move(reply)}));
    }
    return card(std::move(rows));
}

ui::Node where(const Detail& d, const text::Locale& locale) {
    std::vector<ui::Node> rows{caption("Where"),
                               kit::Text(BookingDetailView::place(d), {.style = ui::TextStyle::callout})};
    // The test is for a price being set, not for its amount: a price of 0 still gets a row, and a
    // booking without one gets none. The currency is fixed to "CAD"; the locale only affects how
    // the amount is written.
    if (d.priceCents)
        rows.push_back(kit::Text(MoneyWords::money(*d.priceCents, "CAD", locale),
                                 {.style = ui::TextStyle::callout, .color = Palette::muted}));
    return card(std::move(rows));
}

// The buttons change nothing on the booking; they only raise the flag that opens a sheet. Both are
// disabled while the model is busy, so no sheet is opened from here during a change.
ui::Node actions(bool busy, ui::State<bool> moving, ui::State<bool> cancelling) {
    ui::Node move = ui::Button("Move\u2026", [moving] { moving.set(true); });
    move.buttonStyle(ui::ButtonStyle::bordered).disabled(busy);
    ui::Node cancel = ui::Button(
        "Cancel booking\u2026", [cancelling] { cancelling.set(true); }, ui::ButtonRole::destructive);
    cancel.buttonStyle(ui::ButtonStyle::bordered).disabled(busy);
    return ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, {std::move(move), std::move(cancel)});
}

// A sheet over the detail held when it opens, closed by clearing its flag; empty while there is none.
template <class Sheet>
std::function<ui::Node()> sheetOf(std::shared_ptr<BookingsModel> m, ui::State<bool> shown) {
    // The model is captured, not a detail, so each call finds the booking held at that moment.
    // `Sheet` must be buildable from the model, a detail and a closing callback, in that order.
    return [m, shown]() -> ui::Node {
        const auto& d = m->detail.peek();
        if (!d)
            return ui::Empty();
        return Sheet{m, *d, [shown] { shown.set(false); }};
    };
}

} // namespace

// The date comes from the start alone and the end adds just a time, as in "weekday, month day,
// 9:00 – 9:30". The patterns are skeletons naming the wanted fields; "j" stands for the hour in
// the locale's own 12 or 24 hour form.
std::string BookingDetailView::when(const Detail& detail, const BookingsModel& model) {
    const WallTime start = BookingFormat::wall(BookingsModel::start(detail));
    const WallTime end = BookingFormat::wall(BookingsModel::end(detail));
    return BookingFormat::pattern(start, "EEEEMMMMd", model) + ", " +
           BookingFormat::pattern(start, "jm", model) + " \u2013 " + BookingFormat::pattern(end, "jm", model);
}

// Raw values are compared, and whatever is neither video nor phone falls through to the in-person
// wording. A phone booking with the detail "ext. 5" gives "Phone · ext. 5", and without a detail
// "Phone call".
std::string BookingDetailView::place(const Detail& detail) {
    const std::string& location = detail.location.rawValue;
    if (location == booking::Location::video.rawValue)
        return detail.meetUrl ? *detail.meetUrl : "Video call";
    if (location == booking::Location::phone.rawValue)
        return detail.locationDetail ? "Phone \u00b7 " + *detail.locationDetail : "Phone call";
    return detail.locationDetail ? *detail.locationDetail : "In person";
}

// Cancellation is tested first, so a cancelled booking that is also marked as a no-show gets only
// the cancellation note. When the canceller is missing or is not the booker, the note says just
// "Cancelled.".
std::optional<Problem> BookingDetailView::stateNote(const Detail& detail) {
    if (detail.status.rawValue == booking::Status::cancelled.rawValue) {
        const bool byCustomer =
            detail.cancelledBy && detail.cancelledBy->rawValue == booking::CancelledBy::booker.rawValue;
        return Problem{std::string("Cancelled") + (byCustomer ? " by the customer" : "") + ".",
                       detail.cancelReason.value_or(""), Problem::Tone::info};
    }
    if (detail.attendance && detail.attendance->rawValue == booking::Attendance::noShow.rawValue)
        return Problem{"Didn\u2019t come.", "", Problem::Tone::attention};
    return std::nullopt;
}

std::string BookingDetailView::pagePath(const Detail& detail) {
    // The id is encoded as a single path segment, so a character with a meaning in paths can't
    // change which page is addressed.
    return "/bookings/" + encodePathSegmentValue(detail.id);
}

ui::Node BookingDetailView::body(ui::Context& context) const {
    const auto m = model;
    // The flags live in the context under these names, not in the view, so an open sheet outlasts
    // a rebuild of the pane.
    auto moving = context.state<bool>("moving", false);
    auto cancelling = context.state<bool>("cancelling", false);

    std::vector<ui::Node> rows;
    const auto& problem = m->detailProblem.get();
    const auto& shown = m->detail.get();
    // Alone, the problem is the pane; with a booking (a change that failed) it is said past the last row, in
    // room kept for it, and moves none of them.
    if (problem && !shown)
        rows.push_back(keyedNote(*problem));
    if (!shown) {
        // No booking and no problem means there is nothing to say yet, hence the spinner. With a
        // problem, its note is already in `rows`.
        if (!problem) {
            ui::Node spinner = ui::Spinner();
            spinner.frame(ui::FrameSpec{.maxWidth = ui::infinity});
            rows.push_back(std::move(spinner));
        }
    } else {
        const Detail& d = *shown;
        rows.push_back(heading(d, *m));
        if (auto note = stateNote(d))
            rows.push_back(keyedNote(std::move(*note), "state-note"));
        rows.push_back(customer(d));
        if (!d.answers.empty())
            rows.push_back(answers(d));
        rows.push_back(where(d, text::Locale(context.env().locale)));
        // Moving and cancelling are offered only while `isUpcoming` holds by the model's clock,
        // read at this build.
        if (BookingsModel::isUpcoming(d, m->clock()))
            rows.push_back(actions(m->busy.get(), moving, cancelling));
        // Without a `webPage` function the button gets an empty address, since calling an empty
        // `std::function` would throw.
        ui::Node web = WebButton{"Open in your browser", webPage ? webPage(pagePath(d)) : std::string()};
        web.buttonStyle(ui::ButtonStyle::borderless);
        rows.push_back(std::move(web));
        // This row is added whether or not there is a problem, which is how the room for the note
        // is there before a change fails.
        rows.push_back(noteRoom(m->loading.get() || m->busy.get(), problem));
    }
    ui::Node stack = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12}, std::move(rows));
    ui::Node pane = ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(stack));
    // The sheets hang on the pane itself, not on a row, so they stay attached whichever rows were
    // built above. If the booking goes away meanwhile, `sheetOf` yields an empty node.
    pane.sheet(moving.binding(), sheetOf<MoveBookingSheet>(m, moving),
               ui::SheetOptions{ui::Size{480, 420}, {}, {}, {}})
        .sheet(cancelling.binding(), sheetOf<CancelBookingSheet>(m, cancelling),
               ui::SheetOptions{ui::Size{440, 300}, {}, {}, {}});
    return pane;
}

} // namespace tandro
