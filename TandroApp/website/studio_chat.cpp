/*
 * Draws the conversation about the website: a scrolling list of messages with their cards and
 * reply chips, the reply being written, the current run, and the composer below. WebsiteModel
 * holds the shared state, including the draft, so the views pass only the model and messages
 * around. Every way of sending goes through one helper that starts a coroutine on the model; what
 * comes of it is seen when the views read the model again. The scroll handlers and the live reply
 * share one proxy and aim at an anchor row with the id "end".
 */
#include "TandroApp/website/studio_chat.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/ask/turn_view.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/website/website_cards.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

namespace tandro {

namespace {

// A nullopt text names no words of its own: the composer passes it, having put the user's words in
// the model's draft. The result of send is dropped here because Composer reads a failure from
// sendProblem instead.
rt::Task<void> sendText(std::shared_ptr<WebsiteModel> model, std::optional<std::string> text, bool approve) {
    auto sending = model->send(std::move(text), approve);
    (void)co_await std::move(sending);
}

// Starts the send and returns at once, which lets plain button closures use it. approve is true
// only for the plan card's button.
void send(const std::shared_ptr<WebsiteModel>& model, std::optional<std::string> text, bool approve) {
    app::start(model, sendText(model, std::move(text), approve));
}

// The list shows progress through the model's loading flag, so there is no result to hand back.
rt::Task<void> loadEarlier(std::shared_ptr<WebsiteModel> model) {
    auto loading = model->loadOlder();
    co_await std::move(loading);
}

ui::Node orb() {
    return Orb{18, false};
}

/// The newest message whose role is exactly "assistant".
const WebsiteModel::Message* newestAssistant(const std::vector<WebsiteModel::Message>& all) {
    // Searches from the back and skips later user messages: for assistant A, then user B, the
    // result is A. The pointer goes into the given vector, so use it before the messages change;
    // it is null when no assistant message exists.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->role.rawValue == "assistant")
            return &*it;
    return nullptr;
}

// The button is offered only under the newest assistant message. An older plan keeps its card but
// loses the button, so a plan that a later answer has followed cannot be built from here. A user
// message alone does not take the button away.
ui::Node planCard(const std::shared_ptr<WebsiteModel>& m, const WebsiteModel::Message& message,
                  const studio::Message::Plan& plan) {
    std::vector<ui::Node> rows{kit::Text("The plan", {.style = ui::TextStyle::headline})};
    for (const auto& page : plan.pages) {
        // The service's words go in as text, never as Markdown source.
        ui::Node line = ui::Text(
            {ui::Plain("\u2022 "), ui::Strong(page.name), ui::Plain(": "), ui::Plain(page.sections)});
        line.font(ui::Font::of(ui::TextStyle::callout)).id(page.name);
        rows.push_back(std::move(line));
    }
    if (!plan.style.empty())
        rows.push_back(kit::Text(plan.style, {.style = ui::TextStyle::callout, .color = Palette::muted}));
    const auto* newest = newestAssistant(m->messages.get());
    if (newest && newest->id == message.id) {
        // Sends fixed words with approve set, so the approval travels as a flag and does not
        // depend on how the text is read. The draft is not passed.
        ui::Node build = PrimaryButton{
            "Build this plan", std::nullopt, m->sending.get(),
            std::nullopt,      false,        [m] { send(m, std::string("Build this plan."), true); }};
        build.frame(ui::FrameSpec{.width = 180}).padding(ui::Edge::top, 4);
        rows.push_back(std::move(build));
    }
    ui::Node card = panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(rows)), 12);
    card.testId("plan-card");
    return card;
}

} // namespace

// The assistant's words are parsed as Markdown, unlike the user's own, which ChatBubble shows as
// given. The link handler is set on the words alone and holds the browser taken from the
// environment at build time; with no browser there, pressing a link does nothing.
ui::Node AssistantText::body(ui::Context& context) const {
    ui::Node words = ui::Text(TurnView::markdown(text));
    words.foreground(kit::color(Palette::ink))
        .textSelection()
        .fixedSize(false, true)
        .environment([browser = context.env().get(browserEnvironment)](ui::Environment& env) {
            // Links in the assistant's words leave the app only through the browser's own checks.
            env.openURL = [browser](const std::string& url) {
                if (browser)
                    browser->open(url, "the link");
            };
        });
    ui::Node mark = orb();
    mark.padding(ui::Edge::top, 2);
    return ui::HStack({.alignment = ui::VAlign::top, .spacing = 8}, {mark, words});
}

// Says how the saved version stands now, not how it stood when the message was written: the card
// holds only a version id and looks up the rest in the model's site.
ui::Node SavedCard::body(ui::Context& context) const {
    const auto& site = model->site.get();
    // True only when the site and its latest version exist and the ids match, which is what makes
    // the site->latest reads below valid. With the card for "v3" and the latest at "v4", the card
    // says just "Saved" and has no View button, since previewUrl would belong to "v4".
    const bool latest = site && site->latest && site->latest->id == versionId;
    std::vector<ui::Node> rows{kit::Text("Your change is ready", {.style = ui::TextStyle::headline})};
    const auto mark = [](std::string words) {
        ui::Node label = ui::Label(std::move(words), std::string(ui::sym::checkmark));
        label.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
            .foreground(kit::color(Palette::okText));
        return label;
    };
    if (latest) {
        rows.push_back(mark(site->latest->live ? "Saved \u00b7 live" : "Saved \u00b7 not live yet"));
        ui::Node view = website::browserButton(context, kit::Text("View", {.color = Palette::accentText}),
                                               site->latest->previewUrl);
        view.buttonStyle(ui::ButtonStyle::borderless);
        rows.push_back(std::move(view));
    } else {
        rows.push_back(mark("Saved"));
    }
    ui::Node card = panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6}, std::move(rows)), 12);
    card.testId("saved-card");
    return card;
}

// Each item serves as label, row id and the text given to tap. It is copied into the closure
// because the button can be pressed after this loop and the ReplyChips value are gone.
ui::Node ReplyChips::body(ui::Context&) const {
    std::vector<ui::Node> buttons;
    for (const auto& item : items) {
        ui::Node button = ui::Button(ui::Text(item), [tap = tap, item] {
            if (tap)
                tap(item);
        });
        button.buttonStyle(ui::ButtonStyle::bordered).id(item);
        buttons.push_back(std::move(button));
    }
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6}, std::move(buttons));
}

// Only the exact role "user" gets the filled bubble on the trailing side; any other role is drawn
// as the assistant. An assistant message is stacked in a fixed order: words, plan, saved card,
// reply chips.
ui::Node ChatBubble::body(ui::Context&) const {
    const auto m = model;
    if (message.role.rawValue == "user") {
        ui::Node words = ui::Text(message.text);
        words.foreground(kit::color(Palette::onAccent))
            .textSelection()
            .padding(ui::EdgeInsets{8, 12, 8, 12})
            .background(kit::color(Palette::accentFill), ui::roundedRectangle(14));
        return ui::HStack({.alignment = ui::VAlign::center}, {ui::Spacer(40), words});
    }
    std::vector<ui::Node> parts{AssistantText{message.text}};
    if (message.plan)
        parts.push_back(planCard(m, message, *message.plan));
    // Both the kind and the version id are needed, because SavedCard has nothing to look up
    // without an id.
    if (message.kind && message.kind->rawValue == "saved" && message.versionId)
        parts.push_back(SavedCard{m, *message.versionId});
    const auto& all = m->messages.get();
    // Choices replace suggestions and are not merged with them: choices A and B with suggestion C
    // give the chips A and B.
    const auto& replies = message.choices.empty() ? message.suggestions : message.choices;
    // Chips belong to the very last message of either side, a stricter test than the plan
    // button's. As soon as another message follows, they go, so an old question cannot be answered
    // by a chip.
    if (!replies.empty() && !all.empty() && all.back().id == message.id)
        parts.push_back(ReplyChips{replies, [m](const std::string& item) { send(m, item, false); }});
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(parts));
}

// Stacks, from the top, a failed send with its retry, the used-up notice, the text field, and the
// mode picker beside the send button. The draft and the mode are bound to the model, so they do
// not depend on this view being kept.
ui::Node Composer::body(ui::Context&) const {
    const auto m = model;
    std::vector<ui::Node> rows;
    const bool sending = m->sending.get();
    if (const auto& problem = m->sendProblem.get()) {
        // Passes no text, as the send button does, so what is sent again is the model's decision.
        // It is disabled while a send is under way to keep a second one from starting here.
        ui::Node again = ui::Button("Try again", [m] { send(m, std::nullopt, false); });
        again.buttonStyle(ui::ButtonStyle::bordered).disabled(sending);
        rows.push_back(ui::HStack({.alignment = ui::VAlign::center}, {NoteView{*problem}, again}));
    }
    const auto mode = m->mode.get();
    // Shown only for a known count of exactly zero in build mode. An absent runner or helpLeft
    // means the count is unknown and gives no notice. This is wording only and disables nothing.
    if (const auto& runner = m->runner.get(); runner && runner->budget.helpLeft &&
                                              *runner->budget.helpLeft == 0 &&
                                              mode == WebsiteModel::Mode::build)
        rows.push_back(
            kit::Text("This month\u2019s help from Studio is used up. You can still ask questions.",
                      {.style = ui::TextStyle::caption, .color = Palette::warnText}));
    // Work in progress is tested first, so its wording wins in either mode.
    const std::string placeholder = m->working() ? "Ask for another change. It starts after this one."
                                    : mode == WebsiteModel::Mode::chat ? "Ask about your website"
                                                                       : "What should tandro change?";
    ui::Node field =
        ui::TextField(placeholder, ui::bind(m, &WebsiteModel::draft), ui::TextFieldOptions{.maxLines = 6});
    field.textFieldStyle(ui::TextFieldStyle::plain).onSubmit([m] { send(m, std::nullopt, false); });
    rows.push_back(std::move(field));
    std::vector<ui::PickerChoice<WebsiteModel::Mode>> choices;
    for (const auto choice : WebsiteModel::allModes)
        choices.push_back({choice, std::string(WebsiteModel::title(choice))});
    ui::Node picker = ui::Picker(ui::Empty(), ui::bind(m, &WebsiteModel::mode), std::move(choices),
                                 ui::PickerStyle::segmented);
    picker.accessibilityLabel("Mode").frame(ui::FrameSpec{.width = 140});
    // One test drives both the dimmed symbol and the disabled button, so they agree on what counts
    // as an empty draft.
    const bool empty = website::blankDraft(m->draft.get());
    ui::Node symbol = ui::SymbolImage(std::string(sending ? ui::sym::ellipsis : ui::sym::arrow_up));
    symbol.font(ui::Font::of(ui::TextStyle::body, ui::Weight::bold))
        .foreground(kit::color(Palette::onAccent))
        .frame(ui::FrameSpec{.width = 32, .height = 32})
        .background(kit::color(Palette::accentFill), ui::circle())
        .opacity(empty ? 0.45 : 1.0);
    ui::Node button = ui::Button(std::move(symbol), [m] { send(m, std::nullopt, false); });
    button.buttonStyle(ui::ButtonStyle::plain)
        .disabled(sending || empty)
        .accessibilityLabel(sending ? "Sending" : "Send");
    rows.push_back(ui::HStack({.alignment = ui::VAlign::center}, {picker, ui::Spacer(), button}));
    ui::Node box = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(rows));
    box.padding(10)
        .background(kit::color(Palette::surface), ui::roundedRectangle(14))
        .border(kit::color(Palette::line), 1, ui::roundedRectangle(14))
        .testId("composer");
    return box;
}

namespace {

/// The reply being written, apart from the list, so that each typed word rebuilds this row alone.
struct LiveReply {
    // Equality compares these two pointers and not the text behind them, so a rebuilt parent
    // passing the same model and proxy yields an equal row. The text must therefore be read from
    // the model inside body.
    std::shared_ptr<WebsiteModel> model;
    std::shared_ptr<ui::ScrollProxy> proxy;

    bool operator==(const LiveReply&) const = default;
    ui::Node body(ui::Context&) const {
        // Typed text wins; an absent or empty text falls back to the writing line while the runner
        // has a turn, and otherwise the row is empty.
        const auto& typing = model->typing.get();
        ui::Node row = ui::Empty();
        if (typing && !typing->empty()) {
            row = AssistantText{*typing};
        } else if (const auto& runner = model->runner.get(); runner && runner->turn) {
            row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 8},
                             {orb(), kit::Text("tandro is writing\u2026", {.color = Palette::muted})});
        }
        // The frame stays while its content comes and goes, so that every change of the text is seen.
        ui::Node frame = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {std::move(row)});
        // Follows the reply as it grows, since new words do not change the message count that
        // StudioChat's own handler watches.
        frame.onChange(typing, [proxy = proxy](const std::optional<std::string>&) {
            proxy->scrollTo("end", ui::UnitPoint::bottom());
        });
        return frame;
    }
};

// A named type rather than a lambda, because closures have no operator== and this row builder can
// be compared by its model.
struct BubbleRow {
    std::shared_ptr<WebsiteModel> model;
    bool operator==(const BubbleRow&) const = default;
    ui::Node operator()(const WebsiteModel::Message& message) const { return ChatBubble{model, message}; }
};

} // namespace

ui::Node StudioChat::body(ui::Context& context) const {
    const auto m = model;
    const auto proxy = context.scrollProxy("chat");
    const auto& messages = m->messages.get();
    std::vector<ui::Node> rows;
    if (m->more.get()) {
        const bool loading = m->loading.get();
        ui::Node older = ui::Button(loading ? "Loading\u2026" : "Show earlier messages",
                                    [m] { app::start(m, loadEarlier(m)); });
        older.buttonStyle(ui::ButtonStyle::borderless).disabled(loading);
        rows.push_back(std::move(older));
    }
    // The order of the test matters: typing is read here only while the list is empty. Once there
    // are messages, LiveReply is left as the reader of each typed word.
    if (messages.empty() && !m->typing.get()) {
        ui::Node hint =
            kit::Text("Tell tandro what to change. It shows you the change before anything goes live.",
                      {.color = Palette::muted});
        hint.padding(ui::Edge::top, 40);
        rows.push_back(std::move(hint));
    }
    // Rows are identified by message id rather than position, so earlier messages added at the
    // front do not change the identity of those already shown.
    rows.push_back(ui::ForEach(
        messages, [](const WebsiteModel::Message& message) { return message.id; }, BubbleRow{m}));
    rows.push_back(LiveReply{m, proxy});
    // The card needs all three: work under way, a runner, and a run in it. The first two tests
    // also guard the reads of runner->run and runner->queued.
    if (const auto& runner = m->runner.get(); m->working() && runner && runner->run)
        rows.push_back(RunCard{*runner->run, runner->queued});
    // An invisible row for the scroll calls to aim at. It must stay the last one and keep the id
    // "end", which LiveReply also uses; a row added after it would be left below the fold.
    ui::Node end = ui::ColorFill(ui::Color::clear());
    end.frame(ui::FrameSpec{.height = 1}).id("end");
    rows.push_back(std::move(end));
    ui::Node column = ui::LazyVStack({.alignment = ui::HAlign::leading, .spacing = 12}, std::move(rows));
    column.padding(14);
    ui::Node scroll =
        ui::ScrollView(ui::ScrollOptions{ui::Axis::vertical, true, false, proxy}, std::move(column));
    // Goes to the end on appearing and when the message count changes. An edit that keeps the
    // count the same does not move the view.
    scroll.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .onAppear([proxy] { proxy->scrollTo("end", ui::UnitPoint::bottom()); })
        .onChange(messages.size(),
                  [proxy](const std::size_t&) { proxy->scrollTo("end", ui::UnitPoint::bottom()); })
        // The composer's note takes its room from the chat's foot and moves none of the messages.
        .onChange(m->sendProblem.get().has_value(),
                  [proxy](const bool& now) {
                      // Watches only whether a problem exists, so one problem replacing another
                      // does not fire it, and a problem going away asks for nothing.
                      if (now)
                          proxy->keepPlace();
                  })
        .testId("studio-chat");
    // Placed outside the scroll view, so the composer stays at the foot while the messages move.
    ui::Node composer = Composer{m};
    composer.padding(12);
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {scroll, ui::Divider(), composer});
}

} // namespace tandro
