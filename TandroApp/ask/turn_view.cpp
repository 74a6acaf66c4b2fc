/*
 * Builds the nodes that show one question and its answer. `TurnView::body` fills a column in a
 * fixed order (chips, reply, cards, links, notices, failure, actions), sets it beside the orb and
 * puts the question above. `cardView` makes the node for each kind of card, and `actions` the row
 * under a finished reply. What lasts from one build to the next is the streaming parser, which
 * `body` keeps in the context under "markdown". Button callbacks capture copies of the model, the
 * turn or the text, so none depends on the view that made it.
 */
#include "TandroApp/ask/turn_view.hpp"
#include "TandroApp/app/keep_alive.hpp"

#include "TandroApp/ask/ask_model.hpp"
#include "TandroApp/ask/proposal_card_view.hpp"
#include "TandroApp/kit/inline_markdown.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/quiet_link.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/spawn.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

namespace tandro {

namespace {

// The infinite maximum lets a node grow to the width on offer, and `alignment` places narrower
// content in it: leading by default, trailing for the question.
ui::FrameSpec fullWidth(ui::Alignment alignment = ui::Alignment::leading()) {
    ui::FrameSpec f{.maxWidth = ui::infinity, .alignment = alignment};
    return f;
}

ui::Node caption(ui::Words text) {
    ui::Node t = ui::Text(std::move(text));
    t.font(ui::Font::of(ui::TextStyle::caption)).foreground(kit::color(Palette::muted));
    return t;
}

// The bubble is left out when the text is empty, so a question made of attachments alone shows
// just its file labels. `body` calls this only when there is text or an attachment.
ui::Node question(const AskTurn& turn) {
    std::vector<ui::Node> lines;
    if (!turn.question.empty()) {
        ui::Node text = ui::Text(turn.question);
        text.textSelection()
            .foreground(kit::color(Palette::onAccent))
            .padding(ui::EdgeInsets{9, 14, 9, 14})
            .background(kit::color(Palette::accentFill), ui::roundedRectangle(18));
        lines.push_back(std::move(text));
    }
    lines.push_back(ui::ForEach(
        turn.attachmentNames, [](const std::string& n) { return n; },
        [](const std::string& name) {
            ui::Node label = ui::Label(name, ui::sym::doc);
            label.font(ui::Font::of(ui::TextStyle::caption)).foreground(kit::color(Palette::muted));
            return label;
        }));
    ui::Node block = ui::VStack(ui::VStackOptions{ui::HAlign::trailing, 4}, std::move(lines));
    // With its children ignored, the block is one accessibility element, and the label set here
    // speaks for the bubble's text.
    block.frame(fullWidth(ui::Alignment::trailing()))
        .padding(ui::Edge::leading, 60)
        .accessibilityElement(ui::AccessibilityChildren::ignore)
        .accessibilityLabel("You asked: " + turn.question)
        .testId("question");
    return block;
}

// A failed answer's note and its "Try again".
std::vector<ui::Node> failureLines(std::string failure, std::function<void()> retry) {
    // `body` builds these lines twice: once for a real failure, and once hidden, with the longest
    // failure text and no retry, just for the room they take. Both must come from here, or the
    // room kept would not match the note that later fills it.
    std::vector<ui::Node> lines;
    lines.push_back(keyedNote(Problem{std::move(failure), "", Problem::Tone::bad, std::nullopt, false}));
    lines.push_back(
        QuietLink{"Try again", std::string(ui::sym::arrow_clockwise), false, false, std::move(retry)});
    return lines;
}

// The parameters are taken by value because a coroutine keeps them in its frame: a reference to
// the menu callback's turn could dangle once the report is suspended. The result of the report is
// dropped on purpose, hence the cast to void.
rt::Task<void> reportTask(std::shared_ptr<AskModel> model, AskTurn turn, AskModel::ReportReason reason) {
    (void)co_await model->report(std::move(turn), reason, std::nullopt);
}

} // namespace

namespace {

// Null `runs` means the text did not parse, and the whole of it becomes one plain run. Taking a
// pointer lets `markdown`, which holds an optional, and `body`, which passes the streaming
// parser's result, share this.
std::vector<ui::TextRun> textRuns(const std::vector<InlineMarkdown::Run>* runs, std::string_view text) {
    if (!runs)
        return {ui::Plain(std::string(text))};
    std::vector<ui::TextRun> out;
    out.reserve(runs->size());
    for (const auto& run : *runs) {
        ui::TextRun r;
        r.text = run.text;
        r.bold = run.bold;
        r.italic = run.italic;
        r.monospaced = run.code;
        r.link = run.link;
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace

std::vector<ui::TextRun> TurnView::markdown(std::string_view text) {
    const auto runs = InlineMarkdown::parse(text);
    // `runs` is a local that lives until this call returns, so the pointer into it is valid for as
    // long as `textRuns` reads it.
    return textRuns(runs ? &*runs : nullptr, text);
}

// Three outcomes, tried in order. "/p/7" is a service path and goes through `webPage`; "tel:123"
// has a scheme and comes back unchanged; "notes" (no colon), "1a:b" (starts with a digit) and an
// empty string all end at the home page.
std::string TurnView::handoffPage(const std::string& url,
                                  const std::function<std::string(std::string)>& webPage) {
    if (url.starts_with("/"))
        return webPage(url);
    // A URL has a scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
    const auto colon = url.find(':');
    // The checks on `colon` come first because they also prove that the string has a first
    // character to read. The cast is needed since `std::isalpha` is undefined for negative values,
    // which a plain char may hold for non-ASCII bytes.
    bool scheme =
        colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0])) != 0;
    // The loop ends at the first character a scheme can't contain: "a+b:c" passes, while "a b:c"
    // fails at the space and `scheme` stays false.
    for (std::size_t i = 0; scheme && i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        scheme = std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.';
    }
    // A blank, tab or newline anywhere rules the string out, even after a valid scheme. "note:
    // call back" has the scheme "note" but contains spaces, so it is taken for prose and leads
    // home.
    if (scheme && url.find_first_of(" \t\n") == std::string::npos)
        return url;
    return webPage("/home");
}

// The kinds are tried in order and the first match returns, so a card that holds a proposal is
// drawn as one before any other kind is considered. `body` gives the result its id.
ui::Node TurnView::cardView(const AskCard& card, const std::function<void(const std::string&)>& openURL,
                            const std::function<void(const std::string&)>& copy) const {
    if (auto held = card.heldProposal()) {
        // Local copies of the proposal and the model pointer let the callbacks below capture by
        // value. Capturing `this` would tie them to a view that may be gone when a button is
        // pressed.
        const Proposal p = *held;
        auto model = this->model;
        ProposalCardView view;
        view.proposal = p;
        view.busy = model->deciding.get().contains(p.id);
        // With no first waiting card set, no card takes the shortcuts; otherwise just the one
        // whose proposal id matches.
        view.takesShortcuts = firstWaitingCard && *firstWaitingCard == p.id;
        view.approve = [model, p] { app::start(model, model->approve(p)); };
        view.deny = [model, p] { app::start(model, model->deny(p)); };
        view.undo = [model, p] { app::start(model, model->undo(p)); };
        // `edit` stays unset unless the preview has an "editHref" entry, and the card then offers
        // no "Edit".
        if (p.preview.find("editHref") != p.preview.end())
            view.edit = [model, p] { app::start(model, model->edit(p)); };
        return view;
    }
    if (card.is<AskCard::draft>()) {
        const auto& d = card.as<AskCard::draft>().value;
        std::vector<ui::Node> lines;
        ui::Node title = ui::Text(d.title);
        title.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold))
            .foreground(kit::color(Palette::ink));
        lines.push_back(title);
        if (d.to)
            lines.push_back(caption("To " + *d.to));
        if (d.subject) {
            ui::Node subject = ui::Text(*d.subject);
            subject.font(ui::Font::of(ui::TextStyle::callout, ui::Weight::semibold));
            lines.push_back(subject);
        }
        ui::Node body = ui::Text(d.body);
        body.textSelection()
            .padding(10)
            .frame(fullWidth())
            .background(kit::color(Palette::surface2), ui::roundedRectangle(12));
        lines.push_back(body);
        // The button holds its own copy of the text and of `copy`. The check matters because the
        // environment may supply no copy function, and calling an empty `std::function` throws.
        ui::Node copyButton = ui::Button(ui::Label("Copy", ui::sym::doc_on_doc), [copy, text = d.body] {
            if (copy)
                copy(text);
        });
        copyButton.buttonStyle(ui::ButtonStyle::bordered).testId("copy-draft");
        lines.push_back(copyButton);
        ui::Node box = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 8}, std::move(lines));
        box.padding(14)
            .background(kit::color(Palette::surface), ui::roundedRectangle(12))
            .border(kit::color(Palette::line), 1, ui::roundedRectangle(12));
        return box;
    }
    if (card.is<AskCard::handoff>()) {
        const auto& h = card.as<AskCard::handoff>().value;
        ui::Node globe = ui::SymbolImage(ui::sym::globe);
        globe.foreground(kit::color(Palette::accentText));
        ui::Node title = ui::Text(h.resultTitle.value_or(h.request));
        title.font(ui::Font::of(ui::TextStyle::callout, ui::Weight::semibold))
            .foreground(kit::color(Palette::ink));
        // Only the exact status "ready" changes the caption. A missing status or any other value
        // reads as work still going on.
        ui::Node text =
            ui::VStack(ui::VStackOptions{ui::HAlign::leading, 2},
                       {title, caption(h.status && *h.status == "ready" ? "Ready to look at"
                                                                        : "tandro is working on it")});
        // The page is worked out while the row is built, so a press just hands over a finished
        // address.
        ui::Node open = ui::Button("Open", [openURL, page = handoffPage(h.url, webPage)] {
            if (openURL)
                openURL(page);
        });
        open.buttonStyle(ui::ButtonStyle::bordered).accessibilityHint("Opens in your browser");
        ui::Node row =
            ui::HStack(ui::HStackOptions{ui::VAlign::center, 10}, {globe, text, ui::Spacer(), open});
        row.padding(12).background(kit::color(Palette::surface), ui::roundedRectangle(12));
        return row;
    }
    if (card.is<AskCard::allowance>())
        return NoteView{Problem{AskModel::usedUp(card.as<AskCard::allowance>().resetsAt), "",
                                Problem::Tone::info, std::nullopt, false}};
    // A card of any other kind still takes its place in the column, as an empty node.
    return ui::Empty();
}

ui::Node TurnView::actions(const std::function<void(const std::string&)>& copy) const {
    ui::Node copyButton = ui::Button(ui::SymbolImage(ui::sym::doc_on_doc), [copy, text = turn.reply] {
        if (copy)
            copy(text);
    });
    copyButton.accessibilityLabel("Copy");
    std::vector<ui::Node> items{copyButton};
    // Three cases: an answer already reported shows the thanks, one with a reply id gets the
    // report menu, and one with neither has the copy button alone.
    if (turn.reported) {
        items.push_back(caption("Reported. Thank you."));
    } else if (turn.replyId) {
        auto model = this->model;
        const AskTurn t = turn;
        ui::Node menu = ui::Menu(
            ui::SymbolImage(ui::sym::exclamationmark_bubble),
            [model, t] {
                // This `items` is the menu's own list, filled when the menu asks for it, and
                // separate from the row's `items` outside.
                std::vector<ui::MenuItem> items;
                for (const auto reason : AskModel::allReasons)
                    items.push_back(
                        ui::MenuItem::button(std::string(AskModel::words(reason)), [model, t, reason] {
                            // The press returns without waiting; the report runs as a task on the
                            // main queue with its own copy of the turn.
                            rt::spawn(rt::mainQueue(), reportTask(model, t, reason));
                        }));
                return items;
            },
            ui::MenuOptions{false, {}});
        menu.fixedSize().accessibilityLabel("Report this answer");
        items.push_back(menu);
    }
    ui::Node row = ui::HStack(ui::HStackOptions{ui::VAlign::center, 4}, std::move(items));
    row.buttonStyle(ui::ButtonStyle::borderless)
        .foreground(kit::color(Palette::muted))
        .testId("turn-actions");
    return row;
}

ui::Node TurnView::body(ui::Context& context) const {
    const auto openURL = context.env().openURL;
    const auto copy = context.env().copyText;
    // `active` decides three things below: which parser reads the reply, whether "Thinking…"
    // stands in for an empty one, and how the orb is drawn.
    const bool active = turn.isActive();

    std::vector<ui::Node> column;
    if (!turn.chips.empty())
        column.push_back(FlowChips{turn.chips});
    // A reply that is still streaming is parsed again only from where its last parse settled.
    const auto streamed = context
                              .stateFrom<std::shared_ptr<InlineMarkdown::Streaming>>(
                                  "markdown", [] { return std::make_shared<InlineMarkdown::Streaming>(); })
                              .get();
    // A finished reply is parsed whole by `markdown`, so the streaming parser's state is no longer
    // needed. Clearing it also means that a turn made active again starts from nothing.
    if (!active)
        streamed->clear();
    if (!turn.reply.empty()) {
        ui::Node reply =
            ui::Text(active ? textRuns(streamed->parse(turn.reply), turn.reply) : markdown(turn.reply));
        reply.foreground(kit::color(Palette::ink)).textSelection().fixedSize(false, true).testId("reply");
        column.push_back(reply);
    } else if (active) {
        ui::Node thinking = ui::Text("Thinking\u2026");
        thinking.foreground(kit::color(Palette::muted));
        column.push_back(thinking);
    }
    for (const auto& card : turn.cards) {
        ui::Node view = cardView(card, openURL, copy);
        view.id(card.id());
        column.push_back(std::move(view));
    }
    for (const auto& link : turn.links) {
        // `webPage` is called here, during the build, so it must hold a function whenever the turn
        // has links.
        ui::Node button = ui::Button(ui::Label("Open it in your browser", ui::sym::arrow_up_right_square),
                                     [openURL, page = webPage(link)] {
                                         if (openURL)
                                             openURL(page);
                                     });
        // The "link:" and "notice:" prefixes keep the ids of the two kinds apart even when a link
        // and a notice have the same text.
        button.buttonStyle(ui::ButtonStyle::borderless).id("link:" + link);
        column.push_back(std::move(button));
    }
    for (const auto& notice : turn.notices) {
        ui::Node line = caption(notice);
        line.id("notice:" + notice);
        column.push_back(std::move(line));
    }
    // The loop keeps the returned list alive until it ends, so its lines can be moved out one by
    // one. The retry callback owns a copy of the turn.
    if (auto failure = turn.state.failure())
        for (auto& line : failureLines(*failure, [model = model, t = turn] { model->retry(t); }))
            column.push_back(std::move(line));
    // Both conditions count: in any state other than done, the reply text stays on screen without
    // the copy and report row.
    if (!turn.reply.empty() && turn.state.is<AskTurn::State::done>())
        column.push_back(actions(copy));

    ui::Node answer = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 10}, std::move(column));
    answer.frame(fullWidth());
    if (last) {
        // Taken with the question, the answer's room is in view as the question is: what ends it (a failure's
        // note and "Try again", a short reply) comes in it, and nothing moves.
        ui::Node room = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 10},
                                   failureLines(AskModel::longestFailure(), {}));
        room.frame(fullWidth()).hidden().accessibilityHidden();
        answer =
            ui::ZStack(ui::ZStackOptions{ui::Alignment::topLeading()}, {std::move(room), std::move(answer)});
    }
    ui::Node row = ui::HStack(ui::HStackOptions{ui::VAlign::top, 10}, {Orb{22, active}, answer});

    std::vector<ui::Node> parts;
    if (!turn.question.empty() || !turn.attachmentNames.empty())
        parts.push_back(question(turn));
    parts.push_back(row);
    return ui::VStack(ui::VStackOptions{ui::HAlign::leading, 10}, std::move(parts));
}

ui::Node FlowChips::body(ui::Context&) const {
    ui::Node row = ui::HStack(ui::HStackOptions{ui::VAlign::center, 6},
                              {ui::ForEach(
                                  chips, [](const std::string& c) { return c; },
                                  [](const std::string& chip) {
                                      ui::Node label = ui::Label(chip, ui::sym::checkmark_circle);
                                      label.font(ui::Font::of(ui::TextStyle::caption))
                                          .foreground(kit::color(Palette::muted))
                                          .padding(ui::EdgeInsets{4, 8, 4, 8})
                                          .background(kit::color(Palette::fill3), ui::capsule());
                                      return label;
                                  })});
    // The spacer keeps the chips at the leading edge when they fit.
    ui::Node scroll =
        ui::ScrollView(ui::ScrollOptions{ui::Axis::horizontal, false},
                       ui::HStack(ui::HStackOptions{ui::VAlign::center, 0}, {row, ui::Spacer(0)}));
    // The width stays flexible and the height is the content's own, so a long row scrolls sideways
    // without claiming spare height. Combining the children makes the chips one accessibility
    // element.
    scroll.fixedSize(false, true)
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .testId("flow-chips");
    return scroll;
}

} // namespace tandro
