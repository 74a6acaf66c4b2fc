/*
 * Builds the inbox screen from one shared InboxModel: a list column with its header, the chosen
 * conversation, and the facts about its customer. The views keep little state of their own; menus,
 * rows and buttons write to the model or start its tasks, and the next build reads the result
 * back. A key made of the view, the channel and the search text ties loading to what is shown. The
 * panes are built before the width is known, and Columns then picks and places those that fit. In
 * a narrow window a second piece of state, walked, tells a row merely passed over with the arrows
 * from one that was opened.
 */
#include "TandroApp/inbox/inbox_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/inbox/about_customer.hpp"
#include "TandroApp/inbox/conversation_view.hpp"
#include "TandroApp/inbox/inbox_row_view.hpp"
#include "TandroApp/inbox/inbox_words.hpp"
#include "TandroApp/inbox/new_message_sheet.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/search_box.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/sleep.hpp"
#include "ui/symbols.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

namespace tandro {

namespace {

using Op = InboxActionBody::Op;
using Row = InboxModel::Row;

/// The screen's load: once something has loaded, a typed search waits for 0.3 s of quiet first.
rt::Task<void> loadShown(std::shared_ptr<InboxModel> model) {
    // The first load and a load with an empty search box start at once. The wait hangs on the
    // search text alone, so changing the view or channel while words are typed waits 0.3 s too.
    // The model comes in by value, so the coroutine keeps it alive across its waits.
    if (model->loaded.peek() && !model->search.peek().empty()) {
        auto pause = rt::sleepFor(rt::secs(0.3));
        (void)co_await std::move(pause);
    }
    // The sleep's own result is dropped because this test covers it: a task cancelled during the
    // pause, or before it, ends here without starting a load.
    if (rt::cancelled())
        co_return;
    auto loading = model->load(false);
    co_await std::move(loading);
}

/// Lets the undo record go 5 seconds after the bar showed it, unless the bar went first.
rt::Task<void> letUndoGo(std::shared_ptr<InboxModel> model) {
    auto pause = rt::sleepFor(rt::secs(5));
    const bool slept = co_await std::move(pause);
    // clearUndo names no record, so a cancelled timer that went on would clear whichever one the
    // model holds by then.
    if (slept && !rt::cancelled())
        model->clearUndo();
}

/// A row of the list, kept while its row is unchanged: the time words are reckoned to the minute.
struct ListRow {
    InboxView view;
    // The clock cut down to the whole minute: at 9:41:05 and 9:41:50 it holds 9:41:00, so rows
    // built within one minute compare equal.
    WallTime minute;
    TimeZone zone;
    text::Locale locale;
    // The row the list's selection went to without opening it (the same view state at every build).
    std::optional<ui::Binding<std::optional<std::string>>> walked{};
    // Leaves walked out of the comparison. Any new field that changes how a row looks belongs in
    // here, or rows that differ in it will count as unchanged.
    bool operator==(const ListRow& other) const {
        return view.model == other.view.model && minute == other.minute && zone == other.zone &&
               locale == other.locale;
    }
    ui::Node operator()(const Row& row) const {
        ui::Node line = InboxRowView{row, minute, zone, locale};
        line.tag(row.threadId).contextMenu([view = view, row] { return view.rowActions(row); });
        // Only a list that tracks walking gets a tap handler; a row made by rowView has none.
        if (walked)
            line.onTap([m = view.model, walked = *walked, thread = row.threadId] {
                // Clearing walked is what opens the row. If the arrows already brought the
                // selection to this thread, setting selected changes nothing, but an empty walked
                // no longer matches it, so body builds the conversation that shows alone.
                walked.set(std::nullopt);
                m->selected = thread;
            });
        return line;
    }
};

ui::Node loadingLine() {
    ui::Node spinner = ui::Spinner();
    spinner.controlSize(ui::ControlSize::small);
    ui::Node line = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                               {std::move(spinner), ui::Text("Getting your messages\u2026")});
    line.foreground(kit::color(Palette::muted)).padding(16);
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {std::move(line), ui::Spacer()});
}

ui::Node emptyWords(const std::string& search) {
    ui::Node mark = ui::SymbolImage(std::string(ui::sym::checkmark_circle));
    mark.font(ui::Font::of(ui::TextStyle::title)).foreground(kit::color(Palette::accentText));
    // The search text decides the words: with nothing typed an empty list means there is no mail
    // to show, otherwise the text is quoted back.
    const std::string words = search.empty() ? "Nothing here. You\u2019re all caught up."
                                             : "No one matches \u201c" + search + "\u201d.";
    ui::Node stack = ui::VStack({.alignment = ui::HAlign::center, .spacing = 8},
                                {std::move(mark), kit::Text(words, {.color = Palette::muted})});
    stack.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
    return stack;
}

ui::Node viewMenu(const std::shared_ptr<InboxModel>& m) {
    const std::string current(title(m->shown()));
    ui::Node name = kit::Text(
        current, {.style = ui::TextStyle::title2, .weight = ui::Weight::semibold, .color = Palette::ink});
    name.tracking(-0.3);
    ui::Node chevron = ui::SymbolImage(std::string(ui::sym::chevron_down));
    chevron.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::bold))
        .foreground(kit::color(Palette::muted));
    ui::Node label =
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, {std::move(name), std::move(chevron)});
    ui::Node menu = ui::Menu(
        std::move(label),
        [m] {
            std::vector<ui::MenuItem> items;
            // The entries are put together inside this callback, so they carry the counts the
            // model holds when it runs, not those from when the header was built.
            for (const auto shown : allInboxShown)
                items.push_back(ui::MenuItem::button(InboxView::entry(shown, m->counts.peek()),
                                                     [m, shown] { m->shown = shown; }));
            return items;
        },
        ui::MenuOptions{false, {}});
    menu.buttonStyle(ui::ButtonStyle::plain).accessibilityLabel("View: " + current).testId("view-menu");
    return menu;
}

ui::Node channelMenu(const std::shared_ptr<InboxModel>& m) {
    const std::string current(title(m->from()));
    ui::Node label = kit::Text(
        current,
        {.style = ui::TextStyle::subheadline, .weight = ui::Weight::semibold, .color = Palette::accentText});
    ui::Node menu = ui::Menu(
        std::move(label),
        [m] {
            std::vector<ui::MenuItem> items;
            for (const auto from : allInboxFrom) {
                auto item = ui::MenuItem::button(std::string(title(from)), [m, from] { m->from = from; });
                // Only the channel now in force gets the checkmark.
                if (from == m->from.peek())
                    item.symbol = std::string(ui::sym::checkmark);
                items.push_back(std::move(item));
            }
            return items;
        },
        ui::MenuOptions{false, {}});
    menu.buttonStyle(ui::ButtonStyle::plain)
        .fixedSize()
        .accessibilityLabel("From: " + current)
        .testId("channel-menu");
    return menu;
}

// `compose` opens a new message; empty where the person may not write.
ui::Node header(const std::shared_ptr<InboxModel>& m, const std::function<void()>& compose,
                ui::Binding<bool> searching) {
    // The controls keep their 10 points apart; between the title and them the spacer alone stands, at least
    // as wide, so that the title has all the room they leave before it is cut.
    std::vector<ui::Node> controls;
    if (compose)
        controls.push_back(NewMessageSheet::opener(compose));
    controls.push_back(channelMenu(m));
    std::vector<ui::Node> titleRow{
        viewMenu(m), ui::Spacer(10),
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, std::move(controls))};
    std::vector<ui::Node> rows{
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 0}, std::move(titleRow)),
        SearchBox{"Search people, words, #1042", ui::bind(m, &InboxModel::search), {}, searching}};
    if (m->shown() == InboxShown::inbox) {
        // Until the first list is read the banner's room is kept, so that drafts coming with it move none of
        // the rows; once it is read, no drafts leave no band.
        const auto waiting = m->draftsWaiting();
        // The label is built before it is known whether it will show. While the count is 0 it is
        // worded for 1 draft, which gives the hidden version real words to take its size from.
        ui::Node label = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                                    {Orb{22, false},
                                     kit::Text(InboxView::draftsBanner(std::max<std::int64_t>(waiting, 1)),
                                               {.style = ui::TextStyle::subheadline,
                                                .weight = ui::Weight::semibold,
                                                .color = Palette::ink}),
                                     ui::Spacer(),
                                     kit::Text("Review", {.style = ui::TextStyle::subheadline,
                                                          .weight = ui::Weight::semibold,
                                                          .color = Palette::accentText})});
        label.padding(ui::EdgeInsets{0, 12, 0, 12})
            .frame(ui::FrameSpec{.minHeight = 44})
            .background(kit::color(Palette::accentSoft), ui::roundedRectangle(12))
            .contentShape(ui::roundedRectangle(12));
        // There are three outcomes: with a draft waiting the label becomes a button that switches
        // to the drafts; with none and nothing loaded it stays as hidden room; with none after a
        // load it is dropped. The first two share the id "drafts", so the banner takes the place
        // of its own room.
        if (waiting >= 1) {
            ui::Node banner = ui::Button(std::move(label), [m] { m->shown = InboxShown::drafts; });
            banner.buttonStyle(ui::ButtonStyle::plain).id("drafts").testId("drafts-banner");
            rows.push_back(std::move(banner));
        } else if (!m->loaded()) {
            label.hidden().accessibilityHidden().id("drafts").testId("drafts-room");
            rows.push_back(std::move(label));
        }
    }
    ui::Node stack = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(rows));
    stack.padding(ui::EdgeInsets{0, 16, 0, 16});
    return stack;
}

// A failed read's note and its retry, past the list's last row in room kept for them: they come after its
// rows are drawn and move none of them.
ui::Node problemRoom(const std::shared_ptr<InboxModel>& m) {
    // With no problem the room is still returned, told only whether a load is running. With one,
    // the note and the button fill it, and the retry makes the same load(false) call as the
    // screen's own load.
    const auto& problem = m->problem();
    if (!problem)
        return noteRoom(m->loading());
    ui::Node again = SecondaryButton{"Try again", std::string(ui::sym::arrow_clockwise), false, false,
                                     [m] { app::start(m, m->load(false)); }};
    again.frame(ui::FrameSpec{.maxWidth = 220});
    return noteRoom(true, {keyedNote(*problem), std::move(again)});
}

ui::Node noneOpen() {
    ui::Node tray = ui::SymbolImage(std::string(ui::sym::tray));
    tray.font(ui::Font::of(ui::TextStyle::largeTitle)).foreground(kit::color(Palette::muted));
    ui::Node stack =
        ui::VStack({.alignment = ui::HAlign::center, .spacing = 8},
                   {std::move(tray), kit::Text("Pick a conversation", {.color = Palette::muted})});
    stack.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
    return stack;
}

ui::Node columnLine(const std::string& id) {
    ui::Node line = ui::ColorFill(kit::color(Palette::line));
    line.id(id);
    return line;
}

/// The screen's columns, placed for the width it has: the list and the facts keep their widths and the
/// conversation has the room its controls need. The facts give way first, then the list and the
/// conversation show one at a time (the conversation's top bar leads back to the list).
struct Columns {
    static constexpr double list = 360;
    static constexpr double facts = 260;
    static constexpr double conversationLeast = 420;

    ui::Node left;
    std::optional<ui::Node> conversation{};
    // The conversation in the whole width, with its way back to the list.
    std::optional<ui::Node> alone{};
    std::optional<ui::Node> about{};

    [[nodiscard]] std::vector<ui::Placement> place(ui::Size size) const {
        const double w = size.width;
        const double h = size.height;
        std::vector<ui::Placement> out;
        // The list and conversation stand side by side from 360 + 1 + 420 = 781 points. At 780 a
        // single pane takes the whole width: the conversation if one was opened, otherwise the
        // list, which is also what shows when a row was only walked to.
        const bool beside = w >= list + 1 + conversationLeast;
        if (!beside) {
            out.push_back({{0, 0, w, h}, alone ? *alone : left});
            return out;
        }
        out.push_back({{0, 0, list, h}, left});
        out.push_back({{list, 0, 1, h}, columnLine("line-list")});
        double end = w;
        // The facts need 781 + 1 + 260 = 1042 points. At exactly that width end is 781, the line
        // stands there, the facts run from 782 to 1042, and the conversation keeps its least 420.
        // At 1041 they are left out and the conversation gets 680.
        if (conversation && about && w >= list + 1 + conversationLeast + 1 + facts) {
            end = w - facts - 1;
            out.push_back({{end, 0, 1, h}, columnLine("line-facts")});
            out.push_back({{end + 1, 0, facts, h}, *about});
        }
        // With nothing selected the pane is still placed, holding the "Pick a conversation" words,
        // so the list's width is the same before and after a choice.
        out.push_back({{list + 1, 0, end - list - 1, h}, conversation ? *conversation : noneOpen()});
        return out;
    }
};

} // namespace

// Gives the view's title, followed by its count when that is above zero: an inbox count of 12 adds
// " · 12". Missing counts, a zero, and the three views that carry no number here all give the
// title alone.
std::string InboxView::entry(InboxShown shown, const std::optional<InboxModel::Counts>& counts) {
    std::string words(title(shown));
    if (!counts)
        return words;
    std::optional<std::int64_t> count;
    switch (shown) {
    case InboxShown::inbox:
        count = counts->inbox;
        break;
    case InboxShown::reply:
        count = counts->reply;
        break;
    case InboxShown::mine:
        count = counts->mine;
        break;
    case InboxShown::waiting:
        count = counts->waiting;
        break;
    case InboxShown::snoozed:
        count = counts->snoozed;
        break;
    case InboxShown::sent:
        count = counts->sent;
        break;
    case InboxShown::drafts:
    case InboxShown::done:
    case InboxShown::updates:
        break;
    }
    if (count && *count > 0)
        words += " \u00B7 " + std::to_string(*count);
    return words;
}

// Only exactly 1 takes the singular; 3 gives "3 drafts wait for your OK". The header never passes
// less than 1.
std::string InboxView::draftsBanner(std::int64_t count) {
    return count == 1 ? std::string("1 draft waits for your OK")
                      : std::to_string(count) + " drafts wait for your OK";
}

std::string InboxView::undoWords(const InboxModel::Undo& undo) {
    const std::string& name = undo.row.name;
    std::string first;
    // Takes the name's first word, with spaces as the only separator. "Ann Lee" starts at 0 and
    // the next space is at 3, giving "Ann". For "  Ann" the start is 2 and no space follows, so
    // the length comes out huge and substr stops at the end of the string.
    const auto start = name.find_first_not_of(' ');
    if (start == std::string::npos)
        first = name; // no word at all: the name as it is
    else
        first = name.substr(start, name.find(' ', start) - start);
    return first + " \u00B7 " + undo.words;
}

std::vector<ui::MenuItem> InboxView::rowActions(const Row& row) const {
    const auto m = model;
    std::vector<ui::MenuItem> snooze;
    // The snooze times are worked out from the clock at the moment the menu is built, and each
    // entry holds on to its own time.
    for (const auto& choice : InboxSnooze::options(m->clock(), m->zone))
        snooze.push_back(ui::MenuItem::button(
            choice.title, [m, row, at = choice.at] { app::start(m, m->act(row, Op::snooze, at)); }));
    // Each action holds a copy of the row as it was when the menu was built. The label and the
    // operation are chosen from the same field of that copy, so "Mark as read" sends read even if
    // the list has since been loaded again.
    return {
        ui::MenuItem::button("Done", [m, row] { app::start(m, m->act(row, Op::done)); })
            .withSymbol(std::string(ui::sym::checkmark)),
        ui::MenuItem::submenu("Snooze", std::move(snooze)),
        ui::MenuItem::button(
            row.unread ? "Mark as read" : "Mark as unread",
            [m, row] { app::start(m, m->act(row, row.unread ? Op(Op::read) : Op(Op::unread))); })
            .withSymbol(std::string(ui::sym::envelope_badge)),
        ui::MenuItem::button(
            row.starred ? "Unstar" : "Star",
            [m, row] { app::start(m, m->act(row, row.starred ? Op(Op::unstar) : Op(Op::star))); })
            .withSymbol(std::string(ui::sym::star)),
    };
}

ui::Node InboxView::rowView(const Row& row) const {
    return ListRow{*this, std::chrono::floor<std::chrono::minutes>(model->clock()), model->zone,
                   model->locale}(row);
}

ui::Node InboxView::list() const {
    return list(std::nullopt);
}

ui::Node InboxView::list(std::optional<ui::Binding<std::optional<std::string>>> walked) const {
    const auto m = model;
    // The order of these tests matters. The loading line shows only before the first list has
    // arrived, so later loads leave the rows in place. An empty list with a problem passes both
    // tests and goes on to the list below, where the note and its retry are.
    if (m->loading() && !m->loaded())
        return loadingLine();
    if (m->loaded() && m->rows().empty() && !m->problem())
        return emptyWords(m->search());
    const ListRow rows{*this, std::chrono::floor<std::chrono::minutes>(m->clock()), m->zone, m->locale,
                       walked};
    std::vector<ui::Node> sections;
    const auto groups = m->sections();
    const auto& counts = m->counts();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Rows are told apart by their key, and the ListRow made above serves as the builder for
        // each of them, with one minute shared by the whole list.
        std::vector<ui::Node> content{ui::ForEach(
            groups[i].rows, [](const Row& r) { return r.key; }, rows)};
        ui::Node section = ui::Empty();
        if (const auto& name = groups[i].title) {
            std::string words = *name;
            // The count hangs on the title's exact words. If the model words this section
            // differently, the heading still shows but without its number.
            if (words == "Needs a reply" && counts && counts->reply > 0)
                words += " \u00B7 " + std::to_string(counts->reply);
            section = ui::Section(ui::Text(words), std::move(content));
        } else {
            section = ui::Section(std::move(content));
        }
        // Sections are identified by position, not by title, so untitled ones have an id as well.
        section.id("section-" + std::to_string(i));
        sections.push_back(std::move(section));
    }
    // The spinner row exists only while the model holds a next value, and its task is what asks
    // for more; when next is empty the row and its task are gone.
    if (m->next()) {
        ui::Node spinner = ui::Spinner();
        spinner.controlSize(ui::ControlSize::small);
        ui::Node paging = ui::HStack({ui::Spacer(), std::move(spinner), ui::Spacer()});
        paging.id("paging").testId("paging").task([m] { return app::keepingAlive(m, m->loadMore()); });
        sections.push_back(std::move(paging));
    }
    sections.push_back(problemRoom(m));
    // Moving the selection writes walked as well as selected, so the two match and a narrow window
    // goes on showing the list. walked must be set first, because the line after it moves the
    // thread away.
    ui::Binding<std::optional<std::string>> selection{[m] { return m->selected(); },
                                                      [m, walked](std::optional<std::string> thread) {
                                                          if (walked)
                                                              walked->set(thread);
                                                          m->selected = std::move(thread);
                                                      }};
    ui::Node pane = ui::List(ui::ListOptions{ui::ListStyle::plain, selection}, std::move(sections));
    // Pulling to refresh calls load(true), where the screen's own load and the retry pass false.
    pane.refreshable([m] { return app::keepingAlive(m, m->load(true)); }).testId("inbox-list");
    return pane;
}

ui::Node InboxView::undoBar() const {
    const auto m = model;
    const auto& undo = m->undo();
    if (!undo)
        return ui::Empty();
    ui::Node undoButton = ui::Button("Undo", [m] { app::start(m, m->undoLast()); });
    undoButton.buttonStyle(ui::ButtonStyle::plain)
        .fontWeight(ui::Weight::semibold)
        .foreground(kit::color(Palette::onAccent))
        .frame(ui::FrameSpec{.minHeight = 44});
    ui::Node bar = ui::HStack(
        {.alignment = ui::VAlign::center, .spacing = 12},
        {kit::Text(undoWords(*undo), {.color = Palette::onAccent}), ui::Spacer(), std::move(undoButton)});
    // The first padding lies inside the capsule and the second outside it, holding it 16 points
    // off its surroundings. The width limit comes after both, so the capsule itself is at most 420
    // - 32 = 388 points wide.
    bar.padding(ui::EdgeInsets{0, 16, 0, 16})
        .background(kit::color(Palette::ink, 0.92), ui::capsule())
        .padding(16)
        .frame(ui::FrameSpec{.maxWidth = 420})
        .transition(ui::Transition{{ui::TransitionKind::move, ui::TransitionKind::opacity}, ui::Edge::bottom})
        .testId("undo-bar")
        .task(undo->row.key, [m] { return letUndoGo(m); });
    return bar;
}

ui::Node InboxView::body(ui::Context& context) const {
    const auto m = model;
    auto composing = context.state<std::optional<std::shared_ptr<ComposeModel>>>("composing", std::nullopt);
    auto searching = context.focus("search");
    // Stays empty where the person can't reply, and the header then leaves the button out. Each
    // call makes a fresh ComposeModel, and setting it in composing is what brings up the sheet.
    std::function<void()> compose;
    if (m->canReply())
        compose = [m, composing] { composing.set(std::make_shared<ComposeModel>(m->client(), m->org())); };

    // Where the conversation shows alone, in the list's place, the list's selection (the arrows) only walks
    // the rows; a click or Return opens the row. Beside the list, choosing a row is opening it.
    auto walked = context.state<std::optional<std::string>>("walked", std::nullopt);
    ui::Node listPane = list(walked.binding());
    listPane.frame(ui::FrameSpec{.maxHeight = ui::infinity});
    ui::Node left = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10},
                               {header(m, compose, searching), std::move(listPane)});
    left.padding(ui::Edge::top, 16).frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
    left.id("list-column");

    Columns columns{std::move(left)};
    if (const auto& thread = m->selected()) {
        // Both versions of the pane below are given this same conversation object and the same id.
        // Columns places only one of them, so resizing the window swaps the frame around one
        // conversation and does not start another.
        const auto conversation = m->conversation(*thread);
        ui::Node pane = ConversationView{conversation, true, searching.get()};
        pane.id("conversation-" + *thread);
        columns.conversation = std::move(pane);
        // Alone, the conversation's top bar takes the header's New message, so that Ctrl+N still works. Its
        // way back leaves the row chosen, so that the keyboard lands on it.
        if (walked.get() != thread) {
            ui::Node alone = ConversationView{conversation, true, searching.get(),
                                              [walked, thread = *thread] { walked.set(thread); }, compose};
            alone.id("conversation-" + *thread);
            columns.alone = std::move(alone);
        }
        // The facts come out of the conversation once it has been read. Until then there is no
        // facts pane, and the conversation has that width even in a wide window.
        if (const auto& shown = conversation->conversation()) {
            ui::Node facts = AboutCustomer{shown->about, shown->name, m->zone, m->locale};
            facts.padding(16);
            ui::Node side =
                ui::ScrollView(ui::ScrollOptions{ui::Axis::vertical, true, false, {}}, std::move(facts));
            side.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
                .id("about-customer")
                .testId("about-customer");
            columns.about = std::move(side);
        }
    }
    // The columns are moved into the callback and chosen only when a size is given. place copies
    // the panes rather than moving them out, so it can run again for another width.
    ui::Node screen =
        ui::Placed([columns = std::move(columns)](ui::Size size) { return columns.place(size); });
    // Names what the list should hold. A change to the view, the channel or the search text gives
    // a new key, and with it a new run of loadShown.
    const std::string loadKey =
        std::string(rawValue(m->shown())) + "|" + std::string(rawValue(m->from())) + "|" + m->search();
    screen.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .background(kit::color(Palette::bg))
        .overlay(undoBar(), ui::Alignment::bottom())
        .sheet(
            composing.binding(), [](const std::shared_ptr<ComposeModel>& c) { return c->id; },
            [m, composing](const std::shared_ptr<ComposeModel>& c) {
                return NewMessageSheet{c, [m, composing](std::optional<std::string> thread) {
                                           // Closing the sheet comes first and happens either way;
                                           // without a thread nothing else follows. With one, the
                                           // list is asked for again and the thread is selected at
                                           // once, without waiting for that load to finish.
                                           composing.set(std::nullopt);
                                           if (!thread)
                                               return;
                                           app::start(m, m->load(true));
                                           m->selected = std::move(thread);
                                       }};
            },
            ui::SheetOptions{ui::Size{520, 480}, {}, {}, {}})
        .task(loadKey, [m] { return loadShown(m); });
    // The group gives keepFresh a task of its own, outside the keyed one, so typing in the search
    // box or changing the view does not restart it.
    ui::Node fresh = ui::Group({std::move(screen)});
    fresh.task([m] { return app::keepingAlive(m, m->keepFresh()); });
    return fresh;
}

} // namespace tandro
