/*
 * Draws either a single button line or the reminder form, depending on the `writing` state, and
 * hands the form to the Home model. The state is fetched by key at each draw, and the handlers
 * carry copies of its handles, so a tap or a finished save changes what the next draw reads. The
 * field's submit and the pill both go through `save`, which raises `saving` and starts `saveTask`
 * on the main queue; the task lowers it again when the model has answered.
 */
#include "TandroApp/home/remind_composer.hpp"

#include "TandroApp/home/home_model.hpp"
#include "TandroApp/kit/today_blocks.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/spawn.hpp"
#include "ui/ui.hpp"

namespace tandro {

namespace {

struct Form {
    ui::State<bool> writing;
    ui::State<std::string> text;
    ui::State<RemindWhen> when;
    ui::State<bool> saving;
};

// Both parameters are taken by value: the coroutine outlives the call that spawned it, so
// references could dangle after the `co_await`.
rt::Task<void> saveTask(std::shared_ptr<HomeModel> home, Form form) {
    auto add = home->addReminder(form.text.get(), form.when.get());
    const bool added = co_await std::move(add);
    if (added) {
        form.text.set("");
        form.writing.set(false);
    }
    form.saving.set(false);
}

void save(const std::shared_ptr<HomeModel>& home, const Form& form) {
    // Disabling the pill is not enough, because submitting from the text field also lands here.
    // Without this check, a second submit during a running save would add the reminder twice.
    if (form.saving.get())
        return;
    // Raised before the task is spawned, so a tap that comes before the task first runs is already
    // turned away.
    form.saving.set(true);
    rt::spawn(rt::mainQueue(), saveTask(home, form));
}

} // namespace

ui::Node RemindComposer::body(ui::Context& context) const {
    // State and focus are requested ahead of the early return, so the collapsed and the open form
    // ask for the same keys.
    const Form form{context.state<bool>("writing", false), context.state<std::string>("text", ""),
                    context.state<RemindWhen>("when", RemindWhen::now), context.state<bool>("saving", false)};
    auto focused = context.focus("text");

    if (!form.writing.get()) {
        ui::Node plus = ui::SymbolImage("plus");
        plus.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold));
        ui::Node words = ui::Text("Tell tandro a reminder");
        words.fontWeight(ui::Weight::semibold);
        const ui::FrameSpec tall{.minHeight = 44};
        ui::Node label =
            ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, {plus, words, ui::Spacer()});
        label.font(ui::Font::of(ui::TextStyle::callout))
            .foreground(kit::color(Palette::accentText))
            .frame(tall)
            .contentShape(ui::rectangle());
        ui::Node open = ui::Button(label, [writing = form.writing] { writing.set(true); });
        open.buttonStyle(ui::ButtonStyle::plain);
        return open;
    }

    std::vector<ui::PickerChoice<RemindWhen>> options;
    const int minute = TodayRules::minuteOfDay(home->clock(), home->zone());
    // The evening choice is offered only before minute 1080, which is 18 * 60: at 17:59 the minute
    // is 1079 and three choices show, at 18:00 two remain.
    for (RemindWhen w : allRemindWhen)
        if (w != RemindWhen::evening || minute < 1080)
            options.push_back({w, std::string(words(w))});

    ui::Node question = ui::Text("What should tandro remind you of?");
    question.font(ui::Font::of(ui::TextStyle::subheadline, ui::Weight::semibold))
        .foreground(kit::color(Palette::ink));
    ui::Node field = ui::TextField("Call the landlord back", form.text.binding());
    // The handler copies the shared pointer instead of capturing `this`, so it does not depend on
    // this composer still existing when it runs.
    field.textFieldStyle(ui::TextFieldStyle::roundedBorder).focused(focused).onSubmit([home = home, form] {
        save(home, form);
    });
    ui::Node picker = ui::Picker("When", form.when.binding(), std::move(options), ui::PickerStyle::segmented);

    ui::Node pill = PillButton{form.saving.get() ? "Saving\u2026" : "Remind me", true,
                               [home = home, form] { save(home, form); }};
    pill.disabled(form.saving.get());
    ui::FrameSpec tall{.minHeight = 44};
    ui::Node cancelText = ui::Text("Cancel");
    cancelText.foreground(kit::color(Palette::muted)).frame(tall);
    // Cancelling drops the typed text, unlike a failed save, but leaves the chosen time as it was.
    ui::Node cancel = ui::Button(cancelText, [form] {
        form.writing.set(false);
        form.text.set("");
    });
    cancel.buttonStyle(ui::ButtonStyle::plain);
    ui::Node actions =
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, {pill, cancel, ui::Spacer()});
    ui::Node privacy = ui::Text("Only you see your reminders.");
    privacy.font(ui::Font::of(ui::TextStyle::caption)).foreground(kit::color(Palette::muted));

    ui::Node stack = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10},
                                {question, field, picker, actions, privacy});
    stack.padding(ui::EdgeInsets{8, 0, 8, 0}).onAppear([focused] { focused.set(true); });
    return stack;
}

} // namespace tandro
