/*
 * Builds the settings form from what the importer reports and sends each change back to it.
 * Switches and buttons hold no import state of their own: they call the importer, directly or
 * through a task spawned on the main queue, and the next body shows the outcome. The handles field
 * is the exception, as its text lives in the view's state and is overwritten with the saved
 * handles when the form's task starts and after a save.
 */
#include "TandroDesktopApp/settings/me_pane.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "base/async/spawn.hpp"
#include "device/messages/self_handles.hpp"
#include "ui/symbols.hpp"

namespace tandro {

namespace {

// The importer is taken by value, so the coroutine's frame owns a share of it and a pane closed
// during the call cannot destroy it. The other two wrappers rely on the same rule.
rt::Task<void> setMessages(std::shared_ptr<MeImporter> me, bool on) {
    co_await me->setMessages(on);
}
rt::Task<void> setNotes(std::shared_ptr<MeImporter> me, bool on) {
    co_await me->setNotes(on);
}
rt::Task<void> runPass(std::shared_ptr<MeImporter> me) {
    co_await me->run();
}

ui::Node explanation(ui::Words text) {
    ui::Node node = ui::Text(std::move(text));
    node.font(ui::Font::of(ui::TextStyle::callout)).foreground(kit::color(Palette::muted));
    return node;
}

} // namespace

// Two handles "a" and "b" give "a, b"; an empty list gives an empty string, which clears the
// field.
std::string MePane::joined(const std::vector<std::string>& handles) {
    std::string text;
    for (const auto& handle : handles)
        text += (text.empty() ? "" : ", ") + handle;
    return text;
}

// Only `On` gets the check mark and the ok colour. Every other kind that reaches the label,
// missing disk access and failure included, shares the attention look and differs by its words
// alone.
ui::Node MePane::line(const MeImporter::Line& line) {
    if (line.is<MeImporter::Line::Off>())
        return ui::Empty();
    const bool on = line.is<MeImporter::Line::On>();
    ui::Node label = ui::Label(ui::own(MeImporter::words(line)),
                               on ? ui::sym::checkmark_circle_fill : ui::sym::exclamationmark_circle);
    label.foreground(kit::color(on ? Palette::okText : Palette::attnText))
        .font(ui::Font::of(ui::TextStyle::callout));
    return label;
}

ui::Node MePane::body(ui::Context& context) const {
    auto me = this->me;
    auto handles = context.state<std::string>("handles", "");
    const MeImportState state = me->state();

    // The getter returns the value captured when this body ran, so the switch shows a new position
    // only once the body runs again with the importer's new state.
    std::vector<ui::Node> messages{
        ui::Toggle("Notes you text yourself",
                   ui::Binding<bool>{[on = state.messages] { return on; },
                                     [me](bool on) { rt::spawn(rt::mainQueue(), setMessages(me, on)); }}),
        explanation(
            "Text yourself a note or a reminder in Messages and it lands in Me. Only messages to yourself, "
            "from now on; nothing else in Messages is read, and nothing leaves this Mac but those notes."),
    };
    if (state.messages) {
        const auto status = me->messagesLine();
        // Having no Messages source outranks the status: whatever `messagesLine` says, the row
        // then shows the `noMessages` failure, and the disk access button is not offered.
        if (!me->hasMessages()) {
            messages.push_back(line(MeImporter::Line{MeImporter::Line::Failed{MeImporter::noMessages}}));
        } else {
            messages.push_back(line(status));
            if (status.is<MeImporter::Line::NeedsFullDiskAccess>() && openFullDiskAccess)
                messages.push_back(ui::Button("Open Full Disk Access", openFullDiskAccess));
        }
        ui::Node field = ui::TextField("+44 20 7946 0958, you@example.com", handles.binding());
        field.textFieldStyle(ui::TextFieldStyle::roundedBorder)
            .frame(ui::FrameSpec{.minWidth = 260})
            // As wide as its example, which stays whole.
            .fixedSize(true, false)
            .onSubmit([me, handles] {
                // Only the entries the parser puts in `valid` are saved and written back to the
                // field. Saving comes before the spawn, so the pass starts with the new handles.
                const auto parsed = device::SelfHandles::parse(*handles);
                me->setSelfHandles(parsed.valid);
                handles.set(joined(parsed.valid));
                rt::spawn(rt::mainQueue(), runPass(me));
            });
        messages.push_back(ui::LabeledRow("Your number and email", std::move(field)));
        const auto suggested = me->suggestedHandles();
        if (!suggested.empty()) {
            ui::Node use = ui::Button("Use " + joined(suggested), [me, handles] {
                // Both lists are read again at the press, as they may have changed since the label
                // was drawn. Suggestions go after the handles already saved, which are kept.
                auto all = me->selfHandles.peek();
                for (const auto& each : me->suggestedHandles())
                    all.push_back(each);
                me->setSelfHandles(all);
                handles.set(joined(all));
            });
            use.buttonStyle(ui::ButtonStyle::link);
            messages.push_back(std::move(use));
        }
    }
    std::vector<ui::Node> notes{
        ui::Toggle("My Apple Notes",
                   ui::Binding<bool>{[on = state.notes] { return on; },
                                     [me](bool on) { rt::spawn(rt::mainQueue(), setNotes(me, on)); }}),
        explanation(
            "Your notes from the last 90 days come into Me, then any you edit. A note you delete in Me "
            "isn\u2019t brought back."),
    };
    if (state.notes) {
        const auto status = me->notesLine();
        notes.push_back(
            line(me->hasNotes() ? status : MeImporter::Line{MeImporter::Line::Failed{MeImporter::noNotes}}));
    }

    ui::Node form = ui::Form({ui::Section(ui::Text("Messages"), std::move(messages)),
                              ui::Section(ui::Text("Apple Notes"), std::move(notes))},
                             ui::FormStyle::grouped);
    // This is a plain lambda that returns `runPass`'s task, not a coroutine. A coroutine lambda
    // would reach its captures through the closure, which may be gone when it resumes, whereas
    // `runPass` owns its argument.
    form.task([me, handles]() -> rt::Task<void> {
        handles.set(joined(me->selfHandles.peek()));
        return runPass(me);
    });
    return form;
}

} // namespace tandro
