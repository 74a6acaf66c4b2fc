/*
 * Builds the Home page as a tree of UI nodes from the Home model and the session; it stores
 * nothing of the day itself. `body` runs from top to bottom: title, status notes, filter, action
 * note, then, once a business day or a personal space is loaded, a grid of two halves. The
 * builders read the model at each build, and `needRows`, `dayItems` and `approvals` work out what
 * several of them share. Taps go back as calls on the session or as tasks on the model, whose
 * changed fields then feed the next build. Handlers and tasks hold shared pointers and copied ids,
 * because they run after the build that made them has returned. Reloads the person asks for go
 * through `Asked`, which lets `status` hold room for their outcome.
 */
#include "TandroApp/home/home_view.hpp"

#include "TandroApp/app/browser.hpp"
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/ask/approvals_model.hpp"
#include "TandroApp/home/home_model.hpp"
#include "TandroApp/home/home_session.hpp"
#include "TandroApp/home/hour_strip.hpp"
#include "TandroApp/home/remind_composer.hpp"
#include "TandroApp/home/today_rules.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/space_tile.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_blocks.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "api/client/url_encoding.hpp"
#include "base/async/spawn.hpp"
#include "ui/ui.hpp"

#include <algorithm>

namespace tandro {

namespace {

ui::Node divider() {
    ui::Node d = ui::Divider();
    d.foreground(kit::color(Palette::line));
    return d;
}

ui::FrameSpec minHeight(double h) {
    ui::FrameSpec f{.minHeight = h};
    return f;
}

// Joins at most `limit` parts and drops the rest without a mark: four names with ", " and a limit
// of 3 give "a, b, c". The glue goes before every part but the first, so an empty list gives an
// empty string. Callers that want every part pass the list's own size.
std::string joined(const std::vector<std::string>& parts, const std::string& glue, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < parts.size() && i < limit; ++i)
        out += (i ? glue : "") + parts[i];
    return out;
}

// Holds the status note's room for a reload the person asked for, while it runs.
class Asked {
public:
    // A count and not a flag, so reloads may overlap: two at once take it 0, 1, 2, 1, 0, and the
    // room is held until the last one ends.
    explicit Asked(HomeModel& home) : home_(home) { home_.reloadsAsked = home_.reloadsAsked.peek() + 1; }
    // Lowering the count in the destructor covers every way out of the coroutine that holds this
    // object, an exception included; otherwise the room would stay held for good.
    ~Asked() { home_.reloadsAsked = home_.reloadsAsked.peek() - 1; }
    // A copy would lower the count a second time for one raise, and the count would fall below the
    // reloads that still run.
    Asked(const Asked&) = delete;
    Asked& operator=(const Asked&) = delete;

private:
    // A plain reference, not a share: the coroutine that makes an `Asked` must own the model for
    // longer. The ones here take it as a shared pointer parameter, which outlives their locals.
    HomeModel& home_;
};

// Wraps a reload that a button starts, so that it counts as asked for until it ends. Both
// parameters are taken by value, as the button's handler returns long before the reload does.
rt::Task<void> asked(std::shared_ptr<HomeModel> home, rt::Task<void> reload) {
    const Asked held(*home);
    co_await std::move(reload);
}

// Approves one proposal, then loads Home again, in that order, so that the day is read after the
// decision and not beside it. One `Asked` spans both steps, which keeps the status room from
// closing between them. Without a queue the approval is skipped and Home is still reloaded. The
// approval's outcome is not looked at here. The parameters are copies, since the row that was
// tapped may be gone before the task ends.
rt::Task<void> approveThenReload(std::shared_ptr<HomeSession> session, std::shared_ptr<HomeModel> home,
                                 std::shared_ptr<ApprovalsModel> queue, Proposal proposal) {
    const Asked held(*home);
    if (queue) {
        auto approve = queue->approve(std::move(proposal));
        co_await std::move(approve);
    }
    auto reload = session->reloadHome();
    co_await std::move(reload);
}

// The pull's own reload: it asks the session to refresh, where a retry of the day and an approval
// call `reloadHome`. It raises the same count as they do, so a failure comes into room that is
// already held.
rt::Task<void> refreshSession(std::shared_ptr<HomeSession> session, std::shared_ptr<HomeModel> home) {
    const Asked held(*home);
    auto refresh = session->refresh();
    co_await std::move(refresh);
}

// Runs as the page's keyed task. The queue is null when `approvals` found nothing to approve, and
// then there is nothing to load; a queue that is already loading is left alone, so no second load
// starts beside the first.
rt::Task<void> loadApprovals(std::shared_ptr<ApprovalsModel> queue) {
    if (queue && !queue->loading.peek()) {
        auto load = queue->load();
        co_await std::move(load);
    }
}

} // namespace

// Words the greeting by the local hour in `zone`: 4:59 is still "evening", 5:00 is "morning",
// 12:00 "afternoon" and 17:00 "evening" again. An empty name leaves out the comma too, giving just
// "Good morning".
std::string greeting(const std::string& name, WallTime at, const TimeZone& zone) {
    const int hour = zone.calendar().components(at).hour;
    // The tests rely on their order: each one sees only the hours that the tests before it let
    // through, so the hours before 5 and those from 17 on both end in "evening".
    const char* period = hour < 5 ? "evening" : hour < 12 ? "morning" : hour < 17 ? "afternoon" : "evening";
    std::string out = std::string("Good ") + period;
    if (!name.empty())
        out += ", " + name;
    return out;
}

// The row's identity in the list, used by `needsBlock`. The prefixes keep a proposal and a
// reminder apart when both carry the same id: "a-7" and "r-7". A link uses its fixed word, such as
// "orders", of which `needRows` makes at most one row each. `std::get` at the end throws for any
// other alternative, so a new kind of row needs its own branch here.
std::string HomeView::NeedRow::id() const {
    if (const auto* p = std::get_if<Proposal>(&value))
        return "a-" + p->id;
    if (const auto* l = std::get_if<Link>(&value))
        return l->id;
    return "r-" + std::get<MeDay::Reminder>(value).id;
}

// One of the two is enough: a person whose business day did not load still sees the page's blocks
// with their own day. It also decides whether `header` greets and where `status` puts its notes.
bool HomeView::showsDay() const {
    return model->today.get().has_value() || model->me.get().has_value();
}

// The key of the page's approvals task. It changes with the space and with the number of approvals
// the day reports, say from "org1-2" to "org1-3", so a reload that brings a new count also brings
// a new key. With no space and no day it is "me-0".
std::string HomeView::approvalsKey() const {
    const auto& home = *model;
    std::int64_t count = 0;
    if (const auto& day = home.today.get(); day && day->needs.approvals)
        count = day->needs.approvals->count;
    return home.orgId.get().value_or("me") + "-" + std::to_string(count);
}

// Asks the session for its approvals model only when the business half is shown and the day
// reports at least one approval; otherwise null. Callers must test the result, and `needRows`,
// `needRow` and `loadApprovals` do.
std::shared_ptr<ApprovalsModel> HomeView::approvals() const {
    const auto& home = *model;
    const auto& day = home.today.get();
    if (!home.showBiz() || !day || !day->needs.approvals || day->needs.approvals->count < 1)
        return nullptr;
    return session->approvalsModel();
}

// Makes the function that rows and cards use to open a page of the web app from a path such as
// "/sales". The browser is taken from the context now, during the build, because the handler runs
// later and must not hold the context. With no browser set the call does nothing.
std::function<void(std::string)> HomeView::webOpener(ui::Context& context) const {
    return [session = session, browser = context.env().get(browserEnvironment)](std::string path) {
        if (browser)
            browser->open(session->webPage(path), "the page on the web");
    };
}

// Gathers what waits for the person, in the order shown: approvals, messages, orders, overdue
// invoices, then due reminders. The first four need the business half and a loaded day. The order
// matters, as `needsBlock` folds away what comes after the third row.
std::vector<HomeView::NeedRow> HomeView::needRows(ui::Context& context) const {
    auto& home = *model;
    std::vector<NeedRow> rows;
    const auto web = webOpener(context);
    const auto& day = home.today.get();
    if (home.showBiz() && day) {
        const auto& needs = day->needs;
        if (needs.approvals && needs.approvals->count >= 1) {
            const auto queue = approvals();
            // The day and the queue load apart, so the day may count approvals while the queue has
            // none to list. One link row with the day's count and up to three titles then stands
            // in. Once the queue has proposals, each gets its own row and its own button, and the
            // number of rows may grow, for example from 1 to 3.
            const auto waiting = queue ? queue->waiting() : std::vector<Proposal>{};
            if (!waiting.empty()) {
                for (const auto& p : waiting)
                    rows.push_back({p});
            } else {
                rows.push_back({NeedRow::Link{
                    "approvals", "checkmark.seal",
                    needs.approvals->name + " has " +
                        TodayWords::plural(needs.approvals->count, "thing", "things") + " for your OK",
                    joined(needs.approvals->titles, " \u00B7 ", 3), "Review",
                    [s = session] { s->showApprovals(); }}});
            }
        }
        if (needs.messages) {
            const auto& m = *needs.messages;
            // The number of waiting people wins over the latest message. A missing count and a
            // count of 0 both fall through to the latest message, and with neither there is no row
            // at all. The test for presence must come before the dereference.
            if (m.needsReply && *m.needsReply >= 1) {
                const std::int64_t n = *m.needsReply;
                // Both the noun and the verb change with the number, so the two sentences are
                // written out: "1 person is" but "3 people are". The button opens the inbox
                // section if the space shows it, else the same list on the web.
                rows.push_back(
                    {NeedRow::Link{"messages", "bubble.left.and.bubble.right",
                                   n == 1 ? std::string("1 person is waiting for a reply")
                                          : std::to_string(n) + " people are waiting for a reply",
                                   m.latest ? m.latest->name + ": " + m.latest->preview : std::string(),
                                   "Reply", [s = session, web] {
                                       if (s->shows(AppSection::inbox)) {
                                           s->showInboxNeedingReply();
                                       } else {
                                           web("/inbox?view=reply");
                                       }
                                   }}});
            } else if (m.latest) {
                rows.push_back(
                    {NeedRow::Link{"messages", "bubble.left", "New question from " + m.latest->name,
                                   m.latest->preview, "Reply", [web, id = m.latest->id] {
                                       // The id is one path segment, whatever it holds.
                                       web("/inbox/" + encodePathSegmentValue(id));
                                   }}});
            }
        }
        // Orders that only wait for pickup make no row, as there is nothing left to do for them;
        // they are mentioned once another order brings the row up. With 2 to get ready, 1 to send
        // and 4 ready, the title counts 3 and the detail reads "2 to get ready · 1 to send · 4
        // waiting for pickup".
        if (needs.orders && needs.orders->toSend + needs.orders->toGetReady > 0) {
            const auto& o = *needs.orders;
            std::vector<std::string> parts;
            if (o.toGetReady > 0)
                parts.push_back(std::to_string(o.toGetReady) + " to get ready");
            if (o.toSend > 0)
                parts.push_back(std::to_string(o.toSend) + " to send");
            if (o.ready > 0)
                parts.push_back(std::to_string(o.ready) + " waiting for pickup");
            rows.push_back(
                {NeedRow::Link{"orders", "shippingbox",
                               TodayWords::plural(o.toSend + o.toGetReady, "order", "orders") + " to get out",
                               joined(parts, " \u00B7 ", parts.size()), "Open", [s = session, web] {
                                   if (s->shows(AppSection::sales)) {
                                       s->showSalesTab("orders");
                                   } else {
                                       web("/sales/orders");
                                   }
                               }}});
        }
        if (needs.overdueInvoices && needs.overdueInvoices->count >= 1) {
            const auto& inv = *needs.overdueInvoices;
            // At most three customers are named, while the title keeps the full count of invoices.
            // With no names the detail ends after "owed", without a dangling dot.
            const std::string names = joined(inv.customers, ", ", 3);
            std::string detail =
                MoneyWords::money(inv.amount, day->currency, text::Locale(context.env().locale)) + " owed";
            if (!names.empty())
                detail += " \u00B7 " + names;
            rows.push_back({NeedRow::Link{"overdue", "doc.text",
                                          TodayWords::plural(inv.count, "invoice", "invoices") + " overdue",
                                          detail, "Open", [s = session, web] {
                                              if (s->shows(AppSection::sales)) {
                                                  s->showSalesTab("invoices");
                                              } else {
                                                  web("/sales/invoices");
                                              }
                                          }}});
        }
    }
    // Outside the business check, so reminders still come when the day is not loaded or the
    // business half is hidden. Which of them are due is the model's decision.
    for (const auto& r : home.reminders().due)
        rows.push_back({r});
    return rows;
}

// Bookings that are not loaded are treated as an empty list, so no result can mean either that
// none is left or that none is known.
std::optional<DayBooking> HomeView::firstBooking() const {
    const auto& home = *model;
    return TodayRules::nextBooking(home.dayBookings.get().value_or(std::vector<DayBooking>{}), home.clock());
}

// The entries of the hour strip. Bookings are dropped here when the filter hides the business, and
// the person's events come as the model gives them. `dayBlock` and `laterBlock` both ask for this
// list, and their choice of cards fits together only while they get the same answer.
std::vector<DayItem> HomeView::dayItems() const {
    const auto& home = *model;
    std::vector<DayBooking> bookings;
    if (home.showBiz())
        bookings = home.dayBookings.get().value_or(std::vector<DayBooking>{});
    return TodayRules::dayItems(bookings, home.meEvents());
}

// The page.

ui::Node HomeView::header(ui::Context& context) const {
    const auto& home = *model;
    const text::Locale locale(context.env().locale);
    const WallTime now = home.clock();
    const TimeZone zone = home.zone();
    const auto shown = TodayRules::shownDay(now, zone);
    // In the evening the page already shows the next day, so the date is taken from the start of
    // the shown range and not from `now`. On a Friday at 18:00 the title says "Tomorrow" with
    // Saturday's date; at 10:00 it says "Today" with Friday's.
    const std::string date = TodayWords::dateLine(shown.evening ? shown.range.lowerBound : now, zone, locale);
    ui::Node title = ui::Text(std::vector<ui::TextRun>{
        ui::TextRun{.text = shown.evening ? "Tomorrow" : "Today", .color = kit::color(Palette::ink)},
        ui::TextRun{.text = " \u00B7 " + date, .color = kit::color(Palette::muted)},
    });
    title.font(ui::Font::of(ui::TextStyle::title2, ui::Weight::semibold))
        .tracking(-0.3)
        .accessibilityTraits(ui::AccessibilityTrait::header);
    std::vector<ui::Node> lines{title};
    // The greeting fills the page while there is no day to show. Once there is one, the brief
    // takes over and gets the first name itself.
    if (!showsDay())
        lines.push_back(kit::Text(greeting(session->firstName(), rt::clock().wall(), TimeZone::current()),
                                  {.style = ui::TextStyle::callout, .color = Palette::muted}));
    if (!session->currentBusiness())
        lines.push_back(kit::Text("Me \u00B7 only you see this",
                                  {.style = ui::TextStyle::callout, .color = Palette::muted}));
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(lines));
}

std::vector<ui::Node> HomeView::status(ui::Context& context) const {
    auto& home = *model;
    std::vector<ui::Node> items;
    const bool sessionLoading = session->gettingBusinesses();
    // Fetching the businesses shows the spinner whatever else is on the page, and its wording wins
    // when both are loading. Loading the day shows it only while nothing is there to look at, so a
    // reload does not push the shown day down.
    if (sessionLoading || (home.loading.get() && !showsDay())) {
        ui::Node spinner = ui::Spinner();
        spinner.controlSize(ui::ControlSize::small);
        ui::Node row = ui::HStack(
            {.alignment = ui::VAlign::center, .spacing = 10},
            {spinner, ui::Text(sessionLoading ? "Getting your businesses\u2026" : "Getting today\u2026")});
        row.font(ui::Font::of(ui::TextStyle::subheadline)).foreground(kit::color(Palette::muted));
        items.push_back(std::move(row));
    }
    // Once the day shows, a reload the person asked for takes the status note's room under the title as they
    // act, and its failure comes in that room.
    auto problems = statusProblems(context);
    // Before a day shows, the notes simply stand in the column. After that they go into one room,
    // which exists while an asked reload runs or a problem is known.
    if (!showsDay()) {
        for (auto& line : problems)
            items.push_back(std::move(line));
    } else if (home.reloadsAsked.get() > 0 || !problems.empty()) {
        ui::Node room = outcomeRoom(home.reloadsAsked.get() > 0, std::move(problems));
        // A fixed id, so the room that waits for the outcome and the room that holds the failure
        // are the same node.
        room.id("status-room");
        items.push_back(std::move(room));
    }
    return items;
}

// Gives at most one problem, with its button where there is one. The session's failure comes
// first, since the day is loaded for the space that the session knows; the model's own problem
// shows once that is gone.
std::vector<ui::Node> HomeView::statusProblems(ui::Context& context) const {
    auto& home = *model;
    std::vector<ui::Node> items;
    const auto tryAgain = [](std::function<void()> action) {
        ui::FrameSpec narrow{.maxWidth = 240, .alignment = ui::Alignment::leading()};
        ui::Node button = SecondaryButton{"Try again", "arrow.clockwise", false, false, std::move(action)};
        button.frame(narrow).id("try-again");
        return button;
    };
    if (const auto problem = session->refreshProblem()) {
        items.push_back(keyedNote(*problem, "status-note"));
        // Each button repeats the step that failed: this one the session's refresh, the one below
        // the loading of Home. The task is made at the tap, not during the build, and `asked`
        // keeps the model alive while it runs.
        items.push_back(tryAgain([s = session, h = model] { app::start(s, asked(h, s->refresh())); }));
    } else if (const auto& own = home.problem.get()) {
        // With an earlier day on screen, the note keeps the headline but replaces the detail with
        // the time of that data, and offers no button. Without one, the problem is shown as it
        // came, with a way to try again.
        if (const auto asOf = home.asOf()) {
            Problem shown{own->headline,
                          "Showing what you had at " +
                              TodayWords::shortTime(*asOf, home.zone(), text::Locale(context.env().locale)) +
                              ".",
                          own->tone};
            items.push_back(keyedNote(shown, "status-note"));
        } else {
            items.push_back(keyedNote(*own, "status-note"));
            items.push_back(tryAgain([s = session, h = model] { app::start(s, asked(h, s->reloadHome())); }));
        }
    }
    return items;
}

ui::Node HomeView::briefCard(ui::Context& context) const {
    const auto& home = *model;
    const WallTime now = home.clock();
    const TimeZone zone = home.zone();
    const auto shown = TodayRules::shownDay(now, zone);
    const auto& day = home.today.get();
    // The values go in by position, so they must follow the order of the fields of `BriefInput`.
    // Bookings start as absent and replies as 0; both are filled in below when the day has them. A
    // day that is not loaded counts as 0 needs.
    BriefInput in{session->firstName(),
                  now,
                  zone,
                  shown.evening,
                  shown.range.lowerBound,
                  std::nullopt,
                  home.meEvents(),
                  home.showBiz(),
                  0,
                  day ? HomeModel::needsCount(day->needs) : 0};
    // Keeps two cases apart for the brief: no value when the day offers no bookings, and an empty
    // list when it does but none are there or loaded yet.
    if (day && day->bookings)
        in.bookings = home.dayBookings.get().value_or(std::vector<DayBooking>{});
    if (day && day->needs.messages && day->needs.messages->needsReply)
        in.replies = *day->needs.messages->needsReply;
    const auto sentences = TodayRules::brief(in, text::Locale(context.env().locale));

    std::vector<ui::Node> lines;
    // The card is read aloud as one element, so its sentences are also gathered into a single
    // label, such as "Your brief." followed by each sentence with a space before it.
    std::string spoken = "Your brief.";
    for (const auto& s : sentences) {
        ui::Node line = kit::Text(s, {.style = ui::TextStyle::body, .color = Palette::ink});
        line.fixedSize(false, true);
        lines.push_back(std::move(line));
        spoken += " " + s;
    }
    ui::Node row = ui::HStack({.alignment = ui::VAlign::top, .spacing = 12},
                              {Orb{28, true},
                               ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2}, std::move(lines)),
                               ui::Spacer()});
    row.padding(14);
    ui::Node card = TodayCard{row};
    card.accessibilityElement(ui::AccessibilityChildren::combine).accessibilityLabel(spoken).testId("brief");
    return card;
}

// One choice of the filter. The selected state is told twice, by colour and by an accessibility
// trait, so it does not rest on colour alone. A tap on the selected chip calls `setShow` again,
// which stores the same value and notifies nobody.
ui::Node HomeView::chip(TodayShow value, ui::Node label) const {
    auto& home = *model;
    const bool selected = home.show.get() == value;
    ui::FrameSpec tall = minHeight(30);
    label.font(ui::Font::of(ui::TextStyle::callout, ui::Weight::semibold))
        .padding(ui::EdgeInsets{0, 14, 0, 14})
        .frame(tall)
        .foreground(kit::color(selected ? Palette::onAccent : Palette::ink))
        .background(kit::color(selected ? Palette::accentFill : Palette::fill3), ui::capsule())
        .contentShape(ui::capsule());
    ui::Node button = ui::Button(label, [h = model, value] { h->setShow(value); });
    button.buttonStyle(ui::ButtonStyle::plain).frame(tall).testId("chip-" + std::string(rawValue(value)));
    if (selected)
        button.accessibilityTraits(ui::AccessibilityTrait::selected);
    return button;
}

ui::Node HomeView::filterRow(ui::Context&) const {
    std::vector<ui::Node> chips{chip(TodayShow::all, ui::Text("Everything")),
                                chip(TodayShow::me, ui::Text("Me"))};
    // Without a current business there is no name to put on the third chip, so the row then offers
    // two.
    if (const auto business = session->currentBusiness()) {
        ui::Node name = ui::Text(business->name);
        name.lineLimit(1);
        chips.push_back(chip(TodayShow::biz, ui::HStack({.alignment = ui::VAlign::center, .spacing = 6},
                                                        {SpaceTile{business->name, false, 20}, name})));
    }
    ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, std::move(chips));
    row.accessibilityElement(ui::AccessibilityChildren::contain).accessibilityLabel("Show");
    return row;
}

// Turns one entry of `needRows` into its row: a proposal gets an approve button, a link one action
// for both the row and its button, and a reminder two buttons and no action on the row itself.
ui::Node HomeView::needRow(const NeedRow& row, ui::Context& context) const {
    auto& home = *model;
    if (const auto* p = std::get_if<Proposal>(&row.value)) {
        const auto queue = approvals();
        // While the queue is deciding on this proposal, the button says "Approving…" and is
        // disabled, so a second tap cannot send the approval again. Other proposals keep their
        // buttons.
        const bool deciding = queue && queue->deciding.get().contains(p->id);
        ui::Node pill = PillButton{deciding ? "Approving\u2026" : "Approve", true,
                                   [s = session, h = model, queue, proposal = *p] {
                                       app::start(s, approveThenReload(s, h, queue, proposal));
                                   }};
        pill.disabled(deciding);
        return TodayRow{RowIcon{"sparkles"},
                        p->title,
                        p->isMoney() ? "tandro prepared this \u00B7 sends when you approve"
                                     : "tandro prepared this",
                        "",
                        [s = session] { s->showApprovals(); },
                        pill};
    }
    if (const auto* l = std::get_if<NeedRow::Link>(&row.value))
        return TodayRow{
            RowIcon{l->icon}, l->title, l->detail, "", l->open, PillButton{l->action, false, l->open}};

    const auto& r = std::get<MeDay::Reminder>(row.value);
    // Used only for the spoken label, because the moon has no words of its own. The button passes
    // just the id, and the model's `snooze` settles the time when it is tapped.
    const auto snooze = TodayRules::snoozeTo(home.clock(), home.zone(), 8);
    ui::Node moon = ui::SymbolImage("moon.zzz");
    moon.frame(36, 36);
    ui::Node snoozeButton = ui::Button(moon, [h = model, id = r.id] { app::start(h, h->snooze(id)); });
    snoozeButton.buttonStyle(ui::ButtonStyle::borderless)
        .accessibilityLabel("Snooze \u201C" + r.text + "\u201D until " +
                            (snooze.when == RemindWhen::evening ? "this evening" : "tomorrow morning"));
    // `app::start` is given the model as the owner of the task, as the model asks of whoever
    // starts one. The id is copied, so the handler does not depend on the reminder in this row.
    ui::Node done = PillButton{"Done", false, [h = model, id = r.id] { app::start(h, h->markDone(id)); },
                               "Mark \u201C" + r.text + "\u201D done"};
    return TodayRow{
        MeMark{28},
        r.text,
        TodayRules::asked(r.createdAt, home.clock(), home.zone(), text::Locale(context.env().locale)),
        "Me. ",
        {},
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, {snoozeButton, done})};
}

ui::Node HomeView::needsBlock(ui::Context& context) const {
    auto& home = *model;
    const auto rows = needRows(context);
    if (!rows.empty()) {
        // Whether the list is unfolded is state of the view, kept between builds under this name;
        // the model knows nothing of it.
        auto more = context.state<bool>("moreNeeds", false);
        // Up to three rows show in full. With five, the first three show with "2 more" below them,
        // while the heading still counts 5.
        const bool all = more.get() || rows.size() <= 3;
        std::vector<ui::Node> shown;
        for (std::size_t i = 0; i < rows.size() && (all || i < 3); ++i) {
            if (i > 0)
                shown.push_back(divider());
            ui::Node r = needRow(rows[i], context);
            // Identity by content and not by position: when the first row is done, the others move
            // up as themselves and do not take over its state.
            r.id(rows[i].id());
            shown.push_back(std::move(r));
        }
        // Tests the number of rows and not `all`, so the button stays after unfolding and can fold
        // the list again.
        if (rows.size() >= 4) {
            shown.push_back(divider());
            ui::Node chevron = ui::SymbolImage(more.get() ? "chevron.up" : "chevron.down");
            chevron.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::bold));
            ui::Node words =
                ui::Text(more.get() ? std::string("Show less") : std::to_string(rows.size() - 3) + " more");
            words.fontWeight(ui::Weight::semibold);
            ui::Node label =
                ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, {words, chevron, ui::Spacer()});
            label.font(ui::Font::of(ui::TextStyle::callout))
                .foreground(kit::color(Palette::accentText))
                .padding(ui::EdgeInsets{0, 14, 0, 14})
                .frame(minHeight(44))
                .contentShape(ui::rectangle());
            ui::Node toggle = ui::Button(label, [more] { more.set(!more.get()); });
            toggle.buttonStyle(ui::ButtonStyle::plain)
                .animation(ui::Animation{ui::Curve::spring, 0.5, false, false}, more.get());
            shown.push_back(std::move(toggle));
        }
        return ui::VStack(
            {.alignment = ui::HAlign::leading, .spacing = 8},
            {Eyebrow{"Needs you \u00B7 " + std::to_string(rows.size())},
             TodayCard{ui::VStack({.alignment = ui::HAlign::center, .spacing = 0}, std::move(shown))}});
    }
    // "All clear" speaks for the business. With only the personal half shown and nothing due, the
    // block is left empty, since `dayBlock` has its own words for a clear day.
    if (!home.showBiz())
        return ui::Empty();
    ui::Node check = ui::SymbolImage("checkmark");
    check.font(ui::Font::of(ui::TextStyle::body, ui::Weight::bold))
        .foreground(kit::color(Palette::onAccent))
        .frame(30, 30)
        .background(kit::color(Palette::okText), ui::circle());
    const auto first = firstBooking();
    const std::string subtitle =
        first ? "Nothing needs you. First booking at " +
                    TodayWords::clock(first->start, home.zone(), text::Locale(context.env().locale)) + "."
              : std::string("Nothing needs you.");
    ui::Node row = ui::HStack(
        {.alignment = ui::VAlign::center, .spacing = 12},
        {check,
         ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1},
                    {kit::Text("All clear", {.style = ui::TextStyle::headline, .color = Palette::ink}),
                     kit::Text(subtitle, {.style = ui::TextStyle::caption, .color = Palette::muted})})});
    row.padding(14);
    ui::Node card = TodayCard{row};
    card.accessibilityElement(ui::AccessibilityChildren::combine).testId("all-clear");
    return card;
}

// The business at a glance, and the way into it. It needs the business half, a current business
// and a loaded day; without any one of them there is no card.
ui::Node HomeView::bizCard(ui::Context& context) const {
    auto& home = *model;
    const auto business = session->currentBusiness();
    const auto& day = home.today.get();
    if (!home.showBiz() || !business || !day)
        return ui::Empty();
    std::vector<std::string> lines;
    if (const auto money = home.moneyToday())
        lines.push_back(*money + " today");
    // The loaded list of bookings is preferred, and the day's own number is used only when there
    // is no list. A loaded but empty list counts as 0, and below 1 the line is left out.
    std::optional<std::int64_t> count;
    if (const auto& list = home.dayBookings.get())
        count = static_cast<std::int64_t>(list->size());
    else if (day->bookings)
        count = day->bookings->today;
    if (count && *count >= 1)
        lines.push_back(TodayWords::plural(*count, "booking", "bookings") +
                        (TodayRules::shownDay(home.clock(), home.zone()).evening ? " tomorrow" : " today"));
    if (day->needs.messages && day->needs.messages->needsReply && *day->needs.messages->needsReply >= 1)
        lines.push_back(std::to_string(*day->needs.messages->needsReply) + " waiting for a reply");

    ui::Node name =
        kit::Text(business->name,
                  {.style = ui::TextStyle::body, .weight = ui::Weight::semibold, .color = Palette::ink});
    name.lineLimit(1);
    ui::Node detail = ui::Empty();
    if (!lines.empty()) {
        detail = kit::Text(joined(lines, " \u00B7 ", lines.size()),
                           {.style = ui::TextStyle::caption, .color = Palette::muted});
        detail.lineLimit(1);
    }
    ui::Node chevron = ui::SymbolImage("chevron.right");
    chevron.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
        .foreground(kit::color(Palette::muted));
    ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 12},
                              {SpaceTile{business->name, false, 36},
                               ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1}, {name, detail}),
                               ui::Spacer(8), chevron});
    row.padding(ui::EdgeInsets{0, 14, 0, 14}).frame(minHeight(60));
    ui::Node card = TodayCard{row};
    card.contentShape(ui::roundedRectangle(12));

    // The section and the web page must be set as a pair, as the button takes the page when the
    // space does not show the section. Money leads to sales; without money, bookings lead to
    // bookings; with neither, the card opens the inbox.
    AppSection target = AppSection::inbox;
    std::string page = "/inbox";
    if (day->money) {
        target = AppSection::sales;
        page = "/sales";
    } else if (day->bookings) {
        target = AppSection::bookings;
        page = "/bookings";
    }
    ui::Node button = ui::Button(card, [s = session, target, page, web = webOpener(context)] {
        if (s->shows(target))
            s->showSection(target);
        else
            web(page);
    });
    button.buttonStyle(ui::ButtonStyle::plain)
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .testId("biz-card");
    return button;
}

// Stands in for the person's own things when the personal state gives a reason for being closed.
// Its button leads to the security settings on the web, where the page path is resolved by the
// session.
ui::Node HomeView::meClosedCard(ui::Context& context) const {
    ui::Node add = ui::Button(kit::Text("Add a passkey", {.style = ui::TextStyle::subheadline,
                                                          .weight = ui::Weight::semibold,
                                                          .color = Palette::accentText}),
                              [web = webOpener(context)] { web("/settings/security"); });
    add.buttonStyle(ui::ButtonStyle::plain).frame(minHeight(44));
    ui::Node explain = kit::Text("Sign in with a passkey or a personal email to see them.",
                                 {.style = ui::TextStyle::footnote, .color = Palette::muted});
    explain.fixedSize(false, true);
    ui::Node row =
        ui::HStack({.alignment = ui::VAlign::top, .spacing = 12},
                   {MeMark{28},
                    ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                               {kit::Text("Your own things show here", {.style = ui::TextStyle::body,
                                                                        .weight = ui::Weight::semibold,
                                                                        .color = Palette::ink}),
                                explain}),
                    ui::Spacer(8), add});
    row.padding(14);
    ui::Node card = TodayCard{row};
    card.testId("me-closed");
    return card;
}

ui::Node HomeView::clearCard(ui::Context&) const {
    ui::Node top = ui::HStack(
        {.alignment = ui::VAlign::top, .spacing = 12},
        {MeMark{28}, ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                                {kit::Text("Your day is clear",
                                           {.style = ui::TextStyle::headline, .color = Palette::ink}),
                                 kit::Text("Tell tandro anything you want to remember. It goes here.",
                                           {.style = ui::TextStyle::footnote, .color = Palette::muted})})});
    // The composer sits in this card because `laterBlock` leaves its own out when there is nothing
    // later and the day has no entries; without this one there would be no place to write a
    // reminder.
    ui::Node stack =
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12}, {top, RemindComposer{model}});
    stack.padding(14);
    ui::Node card = TodayCard{stack};
    card.testId("clear-card");
    return card;
}

ui::Node HomeView::dayBlock(ui::Context& context) const {
    auto& home = *model;
    const text::Locale locale(context.env().locale);
    const WallTime now = home.clock();
    const TimeZone zone = home.zone();
    const auto shown = TodayRules::shownDay(now, zone);

    std::vector<ui::Node> head{Eyebrow{"Your day"}, ui::Spacer()};
    // The pill needs the present moment to lie inside the shown day. At 18:00 the block shows
    // tomorrow, which does not contain now, so the pill is left out.
    if (shown.range.contains(now)) {
        ui::Node pill = ui::Text("Now " + TodayWords::clock(now, zone, locale));
        pill.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
            .monospacedDigit()
            .foreground(kit::color(Palette::accentText))
            .padding(ui::EdgeInsets{3, 9, 3, 9})
            .background(kit::color(Palette::accentSoft), ui::capsule());
        head.push_back(std::move(pill));
    }
    std::vector<ui::Node> column{ui::HStack(std::move(head))};

    const auto meDay = home.meDay();
    // The events may be older than the page, so the note says since when. It goes above them, and
    // is left out when the filter hides the personal half.
    if (meDay && meDay->staleSince && home.showMe()) {
        ui::Node note = ui::Label("Couldn\u2019t check your own calendar since " +
                                      TodayWords::clock(*meDay->staleSince, zone, locale),
                                  "exclamationmark.triangle");
        note.font(ui::Font::of(ui::TextStyle::footnote)).foreground(kit::color(Palette::muted));
        column.push_back(std::move(note));
    }
    if (const auto& state = home.me.get(); state && state->closedReason() && home.showMe())
        column.push_back(meClosedCard(context));

    const auto items = dayItems();
    // One of three, in this order: the strip if anything is on the day, else the clear card if the
    // personal day is known and shown, else a line about bookings. With everything shown and an
    // empty day the clear card therefore wins over "No bookings today.".
    if (!items.empty()) {
        // The strip gets the same range and `now` as the pill above it, so both agree within one
        // build. Opening or closing an event runs as a task of the model.
        column.push_back(
            HourStrip{items, zone, shown.range, now, [h = model](const std::string& id, bool open) {
                          app::start(h, h->setOpen(id, open));
                      }});
    } else if (meDay && home.showMe()) {
        column.push_back(clearCard(context));
    } else if (home.showBiz()) {
        ui::FrameSpec wide{.maxWidth = ui::infinity, .minHeight = 52, .alignment = ui::Alignment::leading()};
        ui::Node none = kit::Text(shown.evening ? "No bookings tomorrow." : "No bookings today.",
                                  {.style = ui::TextStyle::body, .color = Palette::muted});
        none.frame(wide).padding(ui::EdgeInsets{0, 14, 0, 14});
        column.push_back(TodayCard{none});
    }
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(column));
}

ui::Node HomeView::laterBlock(ui::Context&) const {
    auto& home = *model;
    // The filter may show the personal half while the personal day is not there, and a composer
    // would then have no day to add to.
    if (!home.showMe() || !home.meDay())
        return ui::Empty();
    const auto r = home.reminders();
    ui::Node composer = RemindComposer{model};
    composer.padding(ui::EdgeInsets{6, 14, 6, 14});
    if (!r.later.empty()) {
        std::vector<ui::Node> rows;
        for (const auto& reminder : r.later) {
            ui::Node done =
                PillButton{"Done", false, [h = model, id = reminder.id] { app::start(h, h->markDone(id)); },
                           "Mark \u201C" + reminder.text + "\u201D done"};
            ui::Node row = TodayRow{MeMark{26}, reminder.text, "", "Me. ", {}, done};
            row.id("later-" + reminder.id);
            rows.push_back(std::move(row));
            // A divider after every row, the last one included, because the composer always
            // follows as the foot of the same card.
            rows.push_back(divider());
        }
        rows.push_back(composer);
        return ui::VStack(
            {.alignment = ui::HAlign::leading, .spacing = 8},
            {Eyebrow{"Later \u00B7 " + r.when},
             TodayCard{ui::VStack({.alignment = ui::HAlign::center, .spacing = 0}, std::move(rows))}});
    }
    // Nothing is set for later, so the composer gets a card of its own when the day has entries.
    // On an empty day it is left to `clearCard`, which `dayBlock` shows under the same conditions.
    if (!dayItems().empty())
        return TodayCard{composer};
    return ui::Empty();
}

ui::Node HomeView::body(ui::Context& context) const {
    auto& home = *model;
    std::vector<ui::Node> column{header(context)};
    for (auto& item : status(context))
        column.push_back(std::move(item));
    if (home.hasFilter())
        column.push_back(filterRow(context));
    // The action's note, from the frame that answers the action ("Saving…") to its outcome in the same room.
    if (auto note = home.actionNote())
        column.push_back(keyedNote(std::move(*note), "action-problem"));
    // Everything below reads the day, so it waits for one of its halves. Until then the page is
    // the title, the status and, when they apply, the filter and the action note.
    if (showsDay()) {
        // Each half asks for the width its rows read whole in (a row's key text beside its time and buttons).
        constexpr double whole = 460;
        // The ideal width tells the layout what each half would like, and the endless maximum lets
        // it fill its cell. Two halves of 460 and the gap of 18 come to 938, which fits inside the
        // page's limit of 1040.
        ui::FrameSpec half{
            .idealWidth = whole, .maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()};
        ui::Node left = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 16},
                                   {briefCard(context), needsBlock(context), laterBlock(context)});
        left.frame(half);
        ui::Node right = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 16},
                                    {dayBlock(context), bizCard(context)});
        right.frame(half);
        // Two cells of equal width, whatever their contents ask for, where both read whole; else one column.
        const auto cells = [&](double least, int columns) {
            ui::GridOptions halves;
            halves.minimum = least;
            halves.spacing = 18;
            halves.rowSpacing = 16;
            halves.alignment = ui::HAlign::leading;
            halves.cellAlignment = ui::VAlign::top;
            halves.maxColumns = columns;
            // Both ways are the same grid, so the halves (and the composer's text) stay as the window
            // changes.
            ui::Node grid = ui::AdaptiveGrid(halves, {left, right});
            grid.id("halves");
            return grid;
        };
        // Notes and rows come and go above it: the day keeps its identity.
        ui::Node day = ui::FirstFitting(ui::Axis::horizontal, {cells(whole, 2), cells(280, 1)});
        day.id("day");
        column.push_back(std::move(day));
        // A reload the person asked for takes the status room under the title as they act, and the caption
        // goes in that same frame: its failure, which keeps the caption away, then changes the page's length
        // no more when it comes.
        if (const auto asOf = home.asOf(); asOf && !home.showingSaved() && home.reloadsAsked.get() == 0)
            column.push_back(kit::Text(
                "Updated " + TodayWords::shortTime(*asOf, home.zone(), text::Locale(context.env().locale)),
                {.style = ui::TextStyle::caption, .color = Palette::muted}));
    }
    ui::FrameSpec page{.maxWidth = 1040, .alignment = ui::Alignment::topLeading()};
    ui::Node content = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 16}, std::move(column));
    content.frame(page).padding(24);
    ui::FrameSpec fill{.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()};
    // The second frame comes after the first has capped the width and the padding is added. It
    // takes the whole width of the window, so on a wide one the page stays at the top leading
    // corner.
    content.frame(fill);

    ui::Node scroll = ui::ScrollView(ui::ScrollOptions{ui::Axis::vertical, true, false, nullptr}, content);
    // The handlers hold the session and the model themselves, not this view. Leaving the page
    // clears the action note, so an old "Saved." does not greet the next visit. The approvals task
    // gets its key and its queue from the same build, so a changed count comes with the queue that
    // belongs to it.
    scroll.background(kit::color(Palette::bg))
        .onDisappear([h = model] { h->leave(); })
        .refreshable([s = session, h = model] { return refreshSession(s, h); })
        .task(approvalsKey(), [queue = approvals()] { return loadApprovals(queue); })
        .testId("home");
    return scroll;
}

} // namespace tandro
