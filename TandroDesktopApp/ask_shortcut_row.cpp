/*
 * Draws the Ask key's settings row from the recorder's state and sends clicks and captured keys
 * back to that recorder. The row itself keeps no state: each build reads the machine, the key in
 * effect, the clash and the status line again. Starting or stopping a recording switches the key
 * capture on or off, and the captured keys drive the recorder, whose changes then show in the next
 * build.
 */
#include "TandroDesktopApp/ask_shortcut_row.hpp"

#include "device/shortcuts/ask_shortcut.hpp"

namespace tandro {

using State = device::ShortcutRecorderMachine::State;

// While modifiers are held the keycap shows them with an ellipsis for the key still to come. An
// invalid key brings back the same prompt as a fresh recording. In other states, a clash included,
// it shows the key in effect, or "Off" when there is none.
std::string AskShortcutRow::keycapText(const AskShortcutRecorder& recorder) {
    const auto& state = recorder.machine().state;
    if (const auto* holding = state.as<State::Holding>())
        return holding->modifiers.symbols() + "…";
    if (state.is<State::Recording>() || state.is<State::Invalid>())
        return "Type the new keys…";
    const auto& current = recorder.current();
    return current ? current->symbols() : "Off";
}

ui::Node AskShortcutRow::body(ui::Context&) const {
    // The handlers below capture this shared pointer, so the recorder lives as long as any of them
    // does.
    const auto model = recorder;
    const bool recording = model->isRecording();
    const auto& state = model->machine().state;
    const auto& current = model->current();
    const auto clash = model->clash();
    const auto defaultChord = isDev ? device::AskShortcut::controlSpace : device::AskShortcut::optionSpace;

    auto cap = ui::Text(ui::own(keycapText(*model)));
    cap.font(ui::Font::of(ui::TextStyle::body)).fontDesign(ui::FontDesign::monospaced);
    if (state.is<State::Recording>() || state.is<State::Invalid>())
        cap.foreground(ui::Color(ui::role::secondaryText));
    cap.padding(ui::EdgeInsets{0, 10, 0, 10})
        .frame(ui::FrameSpec{.minWidth = 120, .minHeight = 28})
        .background(ui::Color("fill3"), ui::roundedRectangle(6));
    if (recording)
        cap.overlay(ui::ShapeView(ui::roundedRectangle(6).strokeBorder(ui::Color("accent"), 2)));
    // The spoken label names the key in effect even while the keycap shows the prompt or held
    // modifiers.
    cap.accessibilityLabel(current ? ui::own("Shortcut: " + current->words()) : "No shortcut")
        .testId("keycap");

    auto title = ui::Text("Ask tandro anywhere");
    title.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold));
    auto subtitle = ui::Text("Opens the quick ask over any app.");
    subtitle.font(ui::Font::of(ui::TextStyle::callout)).foreground(ui::Color(ui::role::secondaryText));

    // Where no key works over other apps, neither a key nor a way to record one shows: the line says why.
    const bool takesKeys = model->takesKeys();
    // Each optional part adds either its content or an empty node, so there are six entries on
    // every build and each keeps its position. Keep the empty branches when changing a part:
    // without them, the rows after a hidden one would move up.
    std::vector<ui::Node> rows;
    rows.push_back(ui::HStack({
        ui::VStack(ui::VStackOptions{ui::HAlign::leading, 2}, {std::move(title), std::move(subtitle)}),
        ui::Spacer(),
        takesKeys ? std::move(cap) : ui::Empty(),
        !takesKeys  ? ui::Empty()
        : recording ? ui::Button("Cancel", [model] { model->cancel(); })
                    : ui::Button("Change…", [model] { model->start(); }),
    }));

    // The question stands until one of its buttons answers it; both go to `confirmOff`, with true
    // for turning the key off.
    if (state.is<State::ConfirmOff>()) {
        auto ask = ui::HStack({ui::Text("Turn off the key for Ask tandro?"),
                               ui::Button("Turn off", [model] { model->confirmOff(true); }),
                               ui::Button("Keep", [model] { model->confirmOff(false); })});
        ask.font(ui::Font::of(ui::TextStyle::callout));
        rows.push_back(std::move(ask));
    } else {
        rows.push_back(ui::Empty());
    }

    // The line takes the attention colour only while a clash is open; refusals, warnings and hints
    // are muted.
    if (const auto& line = model->line()) {
        auto text = ui::Text(ui::own(*line));
        text.font(ui::Font::of(ui::TextStyle::callout))
            .foreground(ui::Color(clash ? "attnText" : "muted"))
            .testId("status");
        rows.push_back(std::move(text));
    } else {
        rows.push_back(ui::Empty());
    }

    // The command to paste into the desktop's shortcut settings, where no key of ours works.
    if (!takesKeys && !model->askCommand().empty()) {
        auto command = ui::Text(model->askCommand());
        command.font(ui::Font::of(ui::TextStyle::callout))
            .fontDesign(ui::FontDesign::monospaced)
            .textSelection()
            .testId("askCommand");
        rows.push_back(std::move(command));
    } else {
        rows.push_back(ui::Empty());
    }

    if (clash) {
        auto heading = ui::Text(ui::own(clash->title()));
        heading.font(ui::Font::of(ui::TextStyle::callout, ui::Weight::semibold));
        std::vector<ui::Node> items{std::move(heading), ui::Spacer()};
        // Goes through the recorder's filtered list, so no button opens settings this desktop
        // lacks.
        for (const auto choice : model->choices()) {
            auto button =
                ui::Button(ui::own(device::title(choice)), [model, choice] { model->choose(choice); });
            // The identity is the choice and not the position, so a button stays the same one when
            // another choice is missing from the list.
            button.id(static_cast<int>(choice));
            items.push_back(std::move(button));
        }
        rows.push_back(ui::HStack(std::move(items)));
    } else {
        rows.push_back(ui::Empty());
    }

    // No key at all also differs from the default, so the button shows after the key was turned
    // off too. Example: with `isDev` false the default is `optionSpace`; a current `controlSpace`
    // shows the button, and `optionSpace` hides it.
    if (takesKeys && !recording && current != defaultChord) {
        auto again = ui::Button(ui::own("Use " + defaultChord.symbols() + " again"),
                                [model, dev = isDev] { model->reset(dev); });
        again.buttonStyle(ui::ButtonStyle::link);
        rows.push_back(std::move(again));
    } else {
        rows.push_back(ui::Empty());
    }

    auto stack = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 8}, std::move(rows));
    // Keys are captured exactly while recording; every key and modifier change goes to the recorder.
    const auto capture = this->capture;
    // The handler captures a copy of the capture pointer and not `this`, so it does not depend on
    // this row value still existing.
    stack.onChange(recording, [model, capture](const bool&, const bool& now) {
        if (!capture)
            return;
        // Stops on every change, also before a start, so one recording's handlers are never added
        // to those of another.
        capture->stop();
        if (now)
            capture->start(platform::hotkey::KeyCapture::Handlers{
                [model](std::int64_t code, std::int64_t mods) {
                    model->key(code, device::ChordModifiers{mods});
                },
                [model](std::int64_t mods) { model->flags(device::ChordModifiers{mods}); },
                [model](std::int64_t mods) { model->takenElsewhere(device::ChordModifiers{mods}); }});
    });
    // Leaving the pane ends the recording itself instead of counting on the change handler above.
    // Without the cancel, the recorder could stay in a recording that no longer receives keys.
    stack.onDisappear([model, capture] {
        model->cancel();
        if (capture)
            capture->stop();
    });
    return stack;
}

} // namespace tandro
