/*
 * Decides what stands in a Me page's place: a spinner while the gate's state is unknown, the page
 * itself when open, a notice when off, or a form to prove a personal address when closed. Drawing
 * only reads the gate; a task beside it asks for the state, and the answer changes what is drawn.
 * The form has two steps, sending a code and entering it, and the model's codeSentTo tells which
 * one is shown. Its drafts, busy flag and problem text live in the model too.
 */
#include "TandroApp/me/me_gated.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/quiet_link.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_blocks.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/me/me_model.hpp"
#include "base/text/unicode.hpp"

namespace tandro {

namespace {

// Asks only while the state is unknown, so a page shown again with a settled gate, or in the demo,
// starts no request.
rt::Task<void> askWhileUnknown(std::shared_ptr<MeModel> model) {
    if (model->gate.peek().is<MeModel::Gate::unknown>())
        co_await model->loadGate();
}

ui::Node centred(ui::Node node) {
    node.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
    return node;
}

// Draws the form for a closed gate. `closed` refers to a gate copy that lives only as long as
// MeGated::body() runs, so the callbacks below hold the model, the browser and a finished address,
// and never `closed` itself.
ui::Node ownKey(const std::shared_ptr<MeModel>& m, const MeModel::Gate::closed& closed,
                const me::WebPage& webPage, const std::shared_ptr<const Browser>& browser) {
    std::vector<ui::Node> stack;
    stack.push_back(MeMark{40});
    stack.push_back(me::title("Your Me needs your own key"));
    stack.push_back(
        kit::Text("You signed in with a work address, so it opens your work only.", {.color = Palette::ink}));
    ui::Node why =
        kit::Text("Whoever runs a work mailbox could sign in with it. Your own email or a passkey keeps your "
                  "Me yours, even if you change jobs.",
                  {.style = ui::TextStyle::subheadline, .color = Palette::muted});
    // Lets the text wrap to the width it gets but take its full height, so the explanation isn't
    // cut short.
    why.fixedSize(false, true);
    stack.push_back(std::move(why));

    const auto& sentTo = m->codeSentTo();
    const bool busy = m->gateBusy();
    if (!sentTo) {
        // With a personal address on record there is nothing to type, so the field is left out.
        // Otherwise the address is typed into the model's gateEmail, and sendGateCode() is called
        // without arguments in both cases.
        if (closed.personalEmail) {
            stack.push_back(kit::Text("We\u2019ll send a code to " + *closed.personalEmail +
                                          ". Your Me opens on this device.",
                                      {.color = Palette::ink}));
        } else {
            stack.push_back(
                kit::Text("We\u2019ll send a code to your own address. Your Me opens on this device.",
                          {.color = Palette::ink}));
            ui::Node field = ui::TextField("you@example.com", ui::bind(m, &MeModel::gateEmail),
                                           ui::TextFieldOptions{.autocorrect = false});
            field.textFieldStyle(ui::TextFieldStyle::roundedBorder);
            stack.push_back(std::move(field));
        }
        stack.push_back(PrimaryButton{"Send the code", "Sending\u2026", busy, std::nullopt, false,
                                      [m] { app::start(m, m->sendGateCode()); }});
    } else {
        stack.push_back(
            kit::Text("Enter the 6-digit code we sent to " + *sentTo + ".", {.color = Palette::ink}));
        ui::Binding<std::string> code{[m] { return m->gateCode(); }, [m](std::string v) { m->gateCode = v; }};
        ui::Node field = ui::TextField("123456", code);
        field.textFieldStyle(ui::TextFieldStyle::roundedBorder)
            .font(ui::Font::of(ui::TextStyle::title3))
            .monospacedDigit()
            .onChange(m->gateCode(), [m](const std::string& now) {
                // The sixth character sends the code without a press: "12345" does nothing,
                // "123456" goes off at once, typed or pasted. Characters are counted as the person
                // sees them, and whether they are digits isn't checked here.
                if (text::graphemeCount(now) == 6)
                    app::start(m, m->confirmGateCode());
            });
        stack.push_back(std::move(field));
        // Open under the same count of six, so the same code can be tried again after a failure
        // without editing the field.
        stack.push_back(PrimaryButton{"Open my Me", "Checking\u2026", busy, std::nullopt,
                                      text::graphemeCount(m->gateCode()) != 6,
                                      [m] { app::start(m, m->confirmGateCode()); }});
        stack.push_back(QuietLink{"Send a new code", std::nullopt, true, false,
                                  [m] { app::start(m, m->sendGateCode()); }});
    }
    // One place for problems of either step, under whichever step is shown.
    if (const auto& problem = m->gateProblem())
        stack.push_back(kit::Text(*problem, {.style = ui::TextStyle::footnote, .color = Palette::badText}));

    ui::Node web =
        ui::Text(closed.hasPasskey ? "Use your passkey on the web" : "Or add a passkey on the web");
    web.font(ui::Font::of(ui::TextStyle::footnote, ui::Weight::semibold))
        .foreground(kit::color(Palette::accentText));
    // The address is made while drawing, and `webPage` is tested first because it may be unset.
    // The callback shares ownership of the browser, and a tap does nothing when the environment
    // holds none.
    ui::Node link = ui::Button(web, [browser, url = webPage ? webPage("/settings/security") : std::string()] {
        if (browser)
            browser->open(url, "your security settings on the web");
    });
    link.buttonStyle(ui::ButtonStyle::plain).frame(ui::FrameSpec{.minHeight = 44}).testId("me-passkey");
    stack.push_back(std::move(link));

    ui::Node column = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 14}, std::move(stack));
    // The padding comes inside the 520, which leaves at most 480 for the words and fields.
    column.padding(20).frame(
        ui::FrameSpec{.idealWidth = 520, .maxWidth = 520, .alignment = ui::Alignment::leading()});
    ui::Node scroll = ui::ScrollView(ui::ScrollOptions{}, std::move(column));
    scroll.frame(ui::FrameSpec{.maxWidth = ui::infinity});
    return scroll;
}

} // namespace

ui::Node MeGated::body(ui::Context& context) const {
    const auto m = model;
    // Read once into a copy, so every test below sees the same state.
    const MeModel::Gate gate = m->gate();
    ui::Node screen = ui::Empty();
    if (gate.is<MeModel::Gate::unknown>()) {
        ui::Node row = ui::HStack(
            ui::HStackOptions{ui::VAlign::center, 10},
            {ui::Spinner().controlSize(ui::ControlSize::small), ui::Text("Opening your Me\u2026")});
        row.foreground(kit::color(Palette::muted));
        screen = centred(std::move(row));
    } else if (gate.is<MeModel::Gate::open>()) {
        screen = content;
    } else if (gate.is<MeModel::Gate::off>()) {
        ui::Node words = kit::Text("Your own reminders, notes and calendar show here once it is.",
                                   {.color = Palette::muted});
        words.multilineAlignment(ui::HAlign::center);
        ui::Node heading =
            kit::Text("Your Me isn\u2019t on yet", {.style = ui::TextStyle::headline, .color = Palette::ink});
        ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::center, 8},
                                    {MeMark{36}, std::move(heading), std::move(words)});
        stack.padding(24);
        screen = centred(std::move(stack));
    } else {
        // The last branch takes the gate to be closed and dereferences that case unchecked. A new
        // gate state needs its own branch above this one.
        screen = ownKey(m, *gate.as<MeModel::Gate::closed>(), webPage, context.env().get(browserEnvironment));
    }
    ui::Node group = ui::Group({std::move(screen)});
    // The task hangs on the group around all the screens, not on the spinner, so replacing the
    // spinner doesn't take away the task that is still asking.
    group.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .background(kit::color(Palette::bg))
        .task([m] { return askWhileUnknown(m); });
    return group;
}

} // namespace tandro
