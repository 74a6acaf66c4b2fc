/*
 * Builds the voice screens from the model's current values and sends presses back to the model.
 * LiveVoiceScreens decides what is shown: the session while it is live, otherwise the notice if it
 * is due, otherwise nothing, with the problem card offered separately. Each body builds its nodes
 * anew from what it reads, and the button handlers hold the model by shared pointer, so they stay
 * valid after the view that made them is gone. Work that has to wait, such as a decision on a
 * proposal or accepting the notice, is spawned on the main queue.
 */
#include "TandroApp/voice/live_voice_view.hpp"

#include "TandroApp/ask/ask_model.hpp"
#include "TandroApp/ask/proposal_card_view.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/voice/live_voice_model.hpp"
#include "base/async/executor.hpp"
#include "base/async/spawn.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

#include <limits>

namespace tandro {

namespace {

// As a maximum width or height it lets a frame take all the room it is offered.
constexpr double infinity = std::numeric_limits<double>::infinity();

ui::Color paint(std::string_view token) {
    return ui::Color(std::string(token));
}

// Listening and reconnecting are left out, so the orb rests while it is the person's turn and
// while the connection is down.
bool glows(VoicePhase phase) {
    return phase == VoicePhase::connecting || phase == VoicePhase::thinking || phase == VoicePhase::speaking;
}

// 0 approves, 1 denies and any other number undoes; VoiceModeView::body passes 0, 1 and 2 in the
// order the card takes its handlers. The arguments are taken by value because the coroutine may
// outlive the press that started it.
rt::Task<void> decide(std::shared_ptr<AskModel> ask, Proposal proposal, int which) {
    if (which == 0) {
        auto call = ask->approve(std::move(proposal));
        co_await std::move(call);
    } else if (which == 1) {
        auto call = ask->deny(std::move(proposal));
        co_await std::move(call);
    } else {
        auto call = ask->undo(std::move(proposal));
        co_await std::move(call);
    }
}

// Copies the proposal into the handler, so a press decides the card as it was drawn, even if the
// state has moved on since. Every press starts a coroutine of its own.
std::function<void()> deciding(const std::shared_ptr<AskModel>& ask, const Proposal& proposal, int which) {
    return [ask, proposal, which] { rt::spawn(rt::mainQueue(), decide(ask, proposal, which)); };
}

} // namespace

// Each sentence is also the id of its row in the notice, so no two may be the same. The array has
// a fixed size of five: adding a sentence means raising it, and dropping one without lowering it
// leaves an empty row.
const std::array<std::string_view, 5> VoiceNoticeView::points{
    "A speech provider turns what you say into text, and tandro\u2019s answers into speech.",
    "We keep the words of the conversation, not the audio recording.",
    "Your voice isn\u2019t used to train AI.",
    "Talking uses the same monthly allowance as typing.",
    "Anything that sends or charges still waits for your yes.",
};

// The second line under the status, or none. The invitation to speak appears only before anything
// has been said, since one line in the state is enough to remove it, and not while muted, when the
// status already says that the microphone is off.
std::optional<std::string> VoiceModeView::hint(const VoiceState& state) {
    if (state.phase == VoicePhase::interrupted)
        return state.cutBy == VoiceCutBy::button ? "Stopped" : "Stopped: you started talking";
    if (state.phase == VoicePhase::speaking)
        return "Just start talking to cut in.";
    if (state.phase == VoicePhase::listening && state.lines.empty() && !state.muted)
        return "Go ahead, I\u2019m listening.";
    return std::nullopt;
}

// Words that are not final yet are drawn in the muted colour and turn to ink once they settle.
ui::Node VoiceModeView::caption(const std::string& who, const std::string& text, bool final) {
    ui::Node title = kit::Text(
        who, {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold, .color = Palette::muted});
    ui::Node words = ui::Text(text);
    words.foreground(paint(final ? Palette::ink : Palette::muted))
        .fixedSize(false, true)
        .textSelection()
        .testId("caption-text");
    ui::Node block =
        ui::VStack(ui::VStackOptions{ui::HAlign::leading, 2}, {std::move(title), std::move(words)});
    // The two texts are hidden from assistive technology and replaced by one label, so a line is
    // read as "You: hello" rather than in two pieces.
    block.accessibilityElement(ui::AccessibilityChildren::ignore).accessibilityLabel(who + ": " + text);
    return block;
}

// The tint colours the symbol and the fill the disc behind it; the label serves both as the
// visible name and as the spoken one.
ui::Node VoiceModeView::roundButton(const std::string& symbol, const std::string& label,
                                    std::string_view tint, std::string_view fill,
                                    std::function<void()> action) {
    ui::Node icon = ui::SymbolImage(symbol);
    icon.font(ui::Font::of(ui::TextStyle::title3, ui::Weight::semibold))
        .foreground(paint(tint))
        .frame(52, 52)
        .background(paint(fill), ui::circle());
    ui::Node name = kit::Text(label, {.style = ui::TextStyle::caption2, .color = Palette::muted});
    // Long names such as "Turn the microphone back on" wrap within 90 points instead of pushing
    // the row apart.
    name.lineLimit(2).multilineAlignment(ui::HAlign::center).frame(ui::FrameSpec{.maxWidth = 90});
    ui::Node face = ui::VStack(ui::VStackOptions{ui::HAlign::center, 4}, {std::move(icon), std::move(name)});
    face.frame(ui::FrameSpec{.minWidth = 44, .minHeight = 44}).contentShape(ui::rectangle());
    ui::Node button = ui::Button(std::move(face), std::move(action));
    button.buttonStyle(ui::ButtonStyle::plain).accessibilityLabel(label);
    return button;
}

ui::Node VoiceModeView::controls(const VoiceState& state) const {
    std::vector<ui::Node> row;
    // Captured by the handlers below, so a press asks for the opposite of what the button showed
    // when it was drawn.
    const bool muted = state.muted;
    ui::Node mic = muted
                       ? roundButton(ui::sym::mic_slash_fill, "Turn the microphone back on", Palette::badText,
                                     Palette::fill3, [voice = voice, muted] { voice->mute(!muted); })
                       : roundButton(ui::sym::mic_fill, "Mute", Palette::ink, Palette::fill3,
                                     [voice = voice, muted] { voice->mute(!muted); });
    // Disabled only while first connecting; it stays usable while reconnecting.
    mic.disabled(state.phase == VoicePhase::connecting).testId("voice-mute");
    row.push_back(std::move(mic));
    if (state.phase == VoicePhase::speaking) {
        ui::Node stop = roundButton(ui::sym::stop_fill, "Stop tandro talking", Palette::ink, Palette::fill3,
                                    [voice = voice] { voice->hush(); });
        // The shortcut belongs to this button, so it exists only while tandro is speaking.
        stop.keyboardShortcut(ui::Key("."), ui::KeyModifiers::command).testId("voice-stop");
        row.push_back(std::move(stop));
    } else {
        // Holds the place of the stop button, so End voice is the third child whether or not
        // tandro is speaking.
        row.push_back(ui::Empty());
    }
    ui::Node end = roundButton(ui::sym::xmark, "End voice", Palette::onAccent, Palette::badText,
                               [voice = voice] { voice->end(); });
    end.keyboardShortcut(ui::Key::escape(), ui::KeyModifiers::none).testId("voice-end");
    row.push_back(std::move(end));
    ui::Node controls = ui::HStack(ui::HStackOptions{ui::VAlign::center, 20}, std::move(row));
    controls.padding(ui::Edge::vertical, 4);
    return controls;
}

ui::Node VoiceModeView::body(ui::Context&) const {
    // Read once and copied, so the orb, status, captions, cards and controls all show the same
    // moment.
    const VoiceState state = voice->state();
    const bool speaking = state.phase == VoicePhase::speaking;

    ui::Node orb = Orb{84, glows(state.phase)};
    orb.frame(ui::FrameSpec{.minWidth = 120, .minHeight = 120}).contentShape(ui::circle());
    // A second way to stop the answer, calling the same hush as the stop button. Outside the
    // speaking phase it is disabled and hidden from assistive technology, which leaves the orb as
    // mere decoration.
    ui::Node orbButton = ui::Button(std::move(orb), [voice = voice] { voice->hush(); });
    orbButton.buttonStyle(ui::ButtonStyle::plain)
        .disabled(!speaking)
        .accessibilityLabel(speaking ? "Stop tandro talking" : "tandro")
        .accessibilityHidden(!speaking)
        .padding(ui::Edge::top, 12)
        .testId("voice-orb");

    std::vector<ui::Node> status{
        kit::Text(LiveVoiceModel::status(state),
                  {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold, .color = Palette::ink})};
    // Joined with the status into one element below, so both lines are read together.
    if (auto words = hint(state))
        status.push_back(kit::Text(*words, {.style = ui::TextStyle::callout, .color = Palette::muted}));
    ui::Node statusBlock = ui::VStack(ui::VStackOptions{ui::HAlign::center, 4}, std::move(status));
    statusBlock.multilineAlignment(ui::HAlign::center)
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .accessibilityTraits(ui::AccessibilityTrait::updatesFrequently)
        .testId("voice-status");

    std::vector<ui::Node> captions;
    // Only the latest line of each side is shown, the person's above tandro's; an empty node keeps
    // the place of a side that has not spoken.
    if (auto mine = state.lastLine(VoiceWho::you))
        captions.push_back(caption("You", mine->text, mine->final));
    else
        captions.push_back(ui::Empty());
    if (auto theirs = state.lastLine(VoiceWho::tandro)) {
        std::string text = theirs->text;
        // Marks an answer that was cut off: "Your order is" becomes "Your order is …". A text that
        // already ends in the sign is left alone, so it does not appear twice.
        if (theirs->cut && !text.ends_with("\u2026"))
            text += " \u2026";
        // Passed as final in every case, so tandro's words are in ink even while it is still
        // speaking.
        captions.push_back(caption("tandro", text, true));
    } else {
        captions.push_back(ui::Empty());
    }
    ui::Node captionStack = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 10}, std::move(captions));
    captionStack.frame(ui::FrameSpec{.maxWidth = 520, .alignment = ui::Alignment::leading()});

    std::vector<ui::Node> scrolled{std::move(orbButton), std::move(statusBlock), std::move(captionStack)};
    const std::vector<Proposal> pending = state.pendingCards();
    if (!pending.empty()) {
        // The ids of the proposals being decided right now, used below to mark those cards as
        // busy.
        const std::set<std::string> busy = ask ? ask->deciding() : std::set<std::string>{};
        std::vector<ui::Node> cards;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            const Proposal& p = pending[i];
            ProposalCardView card{p,
                                  busy.contains(p.id),
                                  i + 1 == pending.size(),
                                  deciding(ask, p, 0),
                                  deciding(ask, p, 1),
                                  deciding(ask, p, 2),
                                  std::nullopt};
            ui::Node node = card;
            // Tied to the proposal rather than to its position, so a card keeps its identity when
            // one above it is decided and leaves the list.
            node.id(p.id);
            cards.push_back(std::move(node));
        }
        cards.push_back(
            kit::Text("Say yes, or tap.", {.style = ui::TextStyle::callout, .color = Palette::muted}));
        ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 8}, std::move(cards));
        stack.frame(ui::FrameSpec{.maxWidth = 520, .alignment = ui::Alignment::leading()});
        scrolled.push_back(std::move(stack));
    } else {
        scrolled.push_back(ui::Empty());
    }
    ui::Node inner = ui::VStack(ui::VStackOptions{ui::HAlign::center, 14}, std::move(scrolled));
    inner.padding(ui::Edge::horizontal, 16).frame(ui::FrameSpec{.maxWidth = infinity});

    // Only the orb, status, captions and cards scroll. The meter, controls and footer are added
    // after the scroll view, so many cards or a long caption cannot push End voice out of reach.
    std::vector<ui::Node> screen{ui::ScrollView(std::move(inner))};
    // Absent when the model has no words for what is left, for instance without a voice check to
    // work from.
    if (auto meter = voice->meter()) {
        ui::Node line = kit::Text(*meter, {.style = ui::TextStyle::caption, .color = Palette::muted});
        line.multilineAlignment(ui::HAlign::center).padding(ui::Edge::horizontal, 16).testId("voice-meter");
        screen.push_back(std::move(line));
    } else {
        screen.push_back(ui::Empty());
    }
    // Gets the copy made at the top, so the stop button and the orb agree on whether tandro is
    // speaking.
    screen.push_back(controls(state));
    ui::Node footer = kit::Text("Only the words are kept, not the recording.",
                                {.style = ui::TextStyle::caption2, .color = Palette::muted});
    footer.padding(ui::Edge::bottom, 12);
    screen.push_back(std::move(footer));

    ui::Node root = ui::VStack(ui::VStackOptions{ui::HAlign::center, 14}, std::move(screen));
    root.frame(ui::FrameSpec{.maxWidth = infinity, .maxHeight = infinity})
        .background(paint(Palette::bg))
        .accessibilityElement(ui::AccessibilityChildren::contain)
        .accessibilityLabel("tandro \u00b7 voice");
    return root;
}

ui::Node VoiceNoticeView::body(ui::Context&) const {
    std::vector<ui::Node> rows;
    rows.push_back(Orb{36, false});
    ui::Node title = ui::Text("Talking with tandro");
    title.font(ui::Font::of(ui::TextStyle::title2, ui::Weight::semibold))
        .tracking(-0.3)
        .foreground(paint(Palette::ink))
        .accessibilityTraits(ui::AccessibilityTrait::header);
    rows.push_back(std::move(title));
    ui::Node lead =
        kit::Text("When voice is on, tandro listens through your microphone and answers out loud. You can "
                  "cut in at any time.",
                  {.style = ui::TextStyle::body, .color = Palette::ink});
    lead.fixedSize(false, true);
    rows.push_back(std::move(lead));
    // Each text doubles as the row's id, which ties a row to its sentence and not to its place in
    // the list.
    for (std::string_view point : points) {
        ui::Node label = ui::Label(std::string(point), ui::sym::checkmark);
        label.font(ui::Font::of(ui::TextStyle::callout))
            .foreground(paint(Palette::ink))
            .fixedSize(false, true)
            .id(std::string(point));
        rows.push_back(std::move(label));
    }
    // Tests whether there is an answer, not what it is: after a refusal the optional holds false
    // and this line stays away, because the system question has then already been settled.
    if (!voice->permission()->allowed())
        rows.push_back(kit::Text("Your Mac will ask to use the microphone.",
                                 {.style = ui::TextStyle::caption, .color = Palette::muted}));
    else
        rows.push_back(ui::Empty());
    // Set when an acceptance failed; the next press of the button clears it before trying again.
    if (const auto& error = voice->noticeError())
        rows.push_back(keyedNote(Problem{*error, "", Problem::Tone::bad}));
    else
        rows.push_back(ui::Empty());
    // While the acceptance is being saved, noticeBusy is handed to the first button along with its
    // "Turning on…" words. turnOn is the handler given by LiveVoiceScreens::screen, whereas "Not
    // now" goes straight to the model.
    rows.push_back(ui::HStack(
        ui::HStackOptions{ui::VAlign::center, 10},
        {PrimaryButton{"Turn on voice", "Turning on\u2026", voice->noticeBusy(), std::nullopt, false, turnOn},
         SecondaryButton{"Not now", std::nullopt, false, false, [voice = voice] { voice->notNow(); }}}));
    ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 14}, std::move(rows));
    stack.padding(20).frame(ui::FrameSpec{.maxWidth = 560, .alignment = ui::Alignment::leading()});
    // The spacers on either side centre the column, which stops growing at 560, while its rows
    // stay aligned to the leading edge.
    ui::Node centred = ui::HStack({ui::Spacer(0), std::move(stack), ui::Spacer(0)});
    ui::Node scroll = ui::ScrollView(std::move(centred));
    scroll.background(paint(Palette::bg));
    return scroll;
}

ui::Node VoiceProblemView::body(ui::Context&) const {
    std::vector<ui::Node> side;
    // Offered only for a blocked microphone, the one ending that the system settings can put
    // right, and only if the owner gave a handler; with an empty openSettings just the cross
    // remains.
    if (ending.code == VoiceEndCode::micBlocked && openSettings) {
        ui::Node settings = ui::Button("Open Settings", openSettings);
        settings.buttonStyle(ui::ButtonStyle::borderless)
            .frame(ui::FrameSpec{.minHeight = 44})
            .testId("voice-open-settings");
        side.push_back(std::move(settings));
    } else {
        side.push_back(ui::Empty());
    }
    ui::Node cross = ui::SymbolImage(ui::sym::xmark);
    cross.frame(44, 44).contentShape(ui::rectangle());
    ui::Node close = ui::Button(std::move(cross), dismiss);
    close.buttonStyle(ui::ButtonStyle::borderless).accessibilityLabel("Dismiss");
    side.push_back(std::move(close));
    // The reset date matters only to the words for a used-up allowance; for other endings
    // LiveVoiceModel::words ignores it.
    return ui::HStack(ui::HStackOptions{ui::VAlign::top, 6},
                      {NoteView{LiveVoiceModel::words(ending, resetsAt)},
                       ui::VStack(ui::VStackOptions{ui::HAlign::center, 4}, std::move(side))});
}

rt::Task<void> LiveVoiceScreens::refresh() {
    return voice_->refresh();
}

bool LiveVoiceScreens::live() const {
    return voice_->live();
}

bool LiveVoiceScreens::available() const {
    return voice_->available();
}

// Does nothing when no session is running, so a screen that is going away may call it without
// asking live() first.
void LiveVoiceScreens::end() {
    voice_->end();
}

// A live session comes before the notice. No value means that voice has nothing to show in place
// of the caller's own content.
std::optional<ui::Node> LiveVoiceScreens::screen(const std::shared_ptr<AskModel>& ask) const {
    if (voice_->live())
        return VoiceModeView{voice_, ask};
    if (voice_->notice.get())
        return VoiceNoticeView{voice_, [voice = voice_, ask] {
                                   // The conversation is read when the button is pressed, not when
                                   // the notice is drawn, so voice joins the one that is open at
                                   // that moment. The handler holds both models, and the spawned
                                   // task keeps the voice model until it is done.
                                   rt::spawn(rt::mainQueue(), voice->turnOn(ask->conversationId.peek()));
                               }};
    return std::nullopt;
}

// Independent of screen(): when a session ends badly, the model clears its state and stores the
// problem, so the session view goes and this card takes over. Dismissing it empties the stored
// problem, after which there is no card.
std::optional<ui::Node> LiveVoiceScreens::problemCard() const {
    if (const auto& problem = voice_->problem.get())
        return VoiceProblemView{*problem, voice_->resetsAt(),
                                [voice = voice_] { voice->problem = std::nullopt; }};
    return std::nullopt;
}

} // namespace tandro
