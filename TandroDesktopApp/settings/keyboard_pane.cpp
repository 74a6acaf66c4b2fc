/*
 * Draws the Keyboard settings pane and the prompt shown when a shortcut clashes with another. The
 * pane lists the Ask key row, if there is a recorder, above a fixed table of keys, and ends with a
 * line saying what the keys were checked against. That line is empty at first and is filled by a
 * task that takes a snapshot of the keys in use. The prompt offers to keep the clashing key and,
 * if another is suggested, to use that instead; it acts only through the callbacks it was given.
 */
#include "TandroDesktopApp/settings/keyboard_pane.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "TandroDesktopApp/ask_shortcut_row.hpp"
#include "device/shortcuts/ask_shortcut.hpp"
#include "ui/symbols.hpp"

#include <array>

namespace tandro {

namespace {

// The desktop's settings are read on the main thread, as the recorder reads them.
rt::Task<void> readChecked(std::function<device::ConflictSnapshot()> snapshot,
                           ui::State<std::string> checked) {
    // Without a snapshot function the line stays empty, and the pane keeps showing the bare
    // symbol.
    if (snapshot)
        checked.set(KeyboardPane::checkedLine(snapshot()));
    // Nothing here is awaited, so this statement is what makes the function a coroutine that can
    // serve as the form's task.
    co_return;
}

} // namespace

// These are words for display only; changing an entry does not change what a key does. The array
// is static, so the returned reference stays valid.
const std::array<KeyboardPane::FixedKey, 5>& KeyboardPane::fixedKeys() {
    static constexpr std::array<FixedKey, 5> keys{{
        {"Ask or search in tandro", "\u2318K"},
        {"Needs your OK", "\u2318\u21a9 approves the one shown"},
        {"Switch business", "\u23181 \u2026 \u23189"},
        {"Refresh", "\u2318R"},
        {"Settings", "\u2318,"},
    }};
    return keys;
}

// A snapshot with neither system hot keys nor apps is taken as one that could not be read. An
// entry in either list is enough to get the usual line.
std::string KeyboardPane::checkedLine(const device::ConflictSnapshot& snapshot) {
    if (snapshot.systemHotkeys.empty() && snapshot.apps.empty())
        return "Checked against tandro\u2019s own keys only: this desktop\u2019s keys can\u2019t be read "
               "here.";
    return device::AskShortcut::checkedLine(snapshot);
}

ui::Node KeyboardPane::body(ui::Context& context) const {
    auto checked = context.state<std::string>("checked", "");
    std::vector<ui::Node> rows;
    // The Ask row comes first, and is left out altogether while there is no recorder.
    if (recorder)
        rows.push_back(AskShortcutRow{recorder, isDev, capture});
    for (const auto& key : fixedKeys()) {
        ui::Node text = ui::Text(key.keys);
        text.font(ui::Font::of(ui::TextStyle::callout))
            .fontDesign(ui::FontDesign::monospaced)
            .foreground(kit::color(Palette::muted));
        rows.push_back(ui::LabeledRow(key.label, std::move(text)));
    }
    ui::Node line = checked->empty() ? ui::Node(ui::SymbolImage(ui::sym::checkmark_seal))
                                     : ui::Label(ui::own(*checked), ui::sym::checkmark_seal);
    line.foreground(kit::color(Palette::muted)).font(ui::Font::of(ui::TextStyle::callout)).testId("checked");
    ui::Node form =
        ui::Form({ui::Section(ui::Text("tandro"), std::move(rows)), ui::Section({std::move(line)})},
                 ui::FormStyle::grouped);
    // The snapshot function and the state handle are captured by value, because the task runs
    // after this body has returned.
    form.task([snapshot = snapshot, checked] { return readChecked(snapshot, checked); });
    return form;
}

// The body adds its "Use" button on the same condition, so the question is asked only when there
// is a button to answer it.
std::string ShortcutConflictPrompt::message(const std::optional<device::KeyChord>& suggestion) {
    if (!suggestion)
        return "Pick another key for tandro in Settings \u203a Keyboard, or keep this one.";
    return "Use " + suggestion->symbols() +
           " for tandro instead, so both keep working? You can change it any time in Settings \u203a "
           "Keyboard.";
}

ui::Node ShortcutConflictPrompt::body(ui::Context&) const {
    // The headline says what the prompt is about, and titles its window; it wraps in the prompt's width
    // rather than elide as a heading does.
    ui::Node title = ui::Text(ui::own(clash.title()));
    title.font(ui::Font::of(ui::TextStyle::title3, ui::Weight::semibold))
        .lineLimit(std::nullopt)
        .fixedSize(false, true)
        .accessibilityTraits(ui::AccessibilityTrait::header);
    ui::Node text = ui::Text(ui::own(message(suggestion)));
    text.foreground(kit::color(Palette::muted));
    // Keeping the key is possible in every case; it is the only button when nothing is suggested.
    std::vector<ui::Node> buttons{ui::Spacer(), ui::Button(ui::own("Keep " + clash.chord.symbols()), keep)};
    // The button takes its own copies of the callback and the chord, so pressing it does not reach
    // back into this view.
    if (suggestion) {
        ui::Node take = ui::Button(ui::own("Use " + suggestion->symbols()),
                                   [use = use, chord = *suggestion] { use(chord); });
        // Return presses it, and it shows so.
        take.defaultAction().buttonStyle(ui::ButtonStyle::borderedProminent);
        buttons.push_back(std::move(take));
    }
    ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 12},
                                {std::move(title), std::move(text), ui::HStack(std::move(buttons))});
    stack.padding(20).frame(ui::FrameSpec{.width = 420});
    return stack;
}

} // namespace tandro
