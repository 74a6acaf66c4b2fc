/*
 * Builds the email step of sign-in and leaves the decisions to SignInModel. The field writes
 * straight into the model's email, and both the return key and the button start sendCode(). What
 * comes back is read from the model: fieldError replaces the hint under the field, problem becomes
 * a note above it, and a block is counted down on the button. After a successful send the model
 * moves its own step on, so nothing here handles success.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/quiet_link.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/signin/sign_in_parts.hpp"
#include "TandroApp/signin/sign_in_steps.hpp"

namespace tandro {

using namespace ui;

Node EmailStep::body(Context& c) const {
    auto m = model;
    auto focus = c.focus("email");
    const bool focused = focus.get();
    const bool error = m->fieldError.get().has_value();
    // An error outranks focus: a focused field with an error is drawn in badText, not accent, at
    // width 2.
    const auto& border = error ? Palette::badText : focused ? Palette::accent : Palette::line;

    Node label = Text("Email");
    label.font(Font::of(TextStyle::callout, Weight::semibold)).foreground(kit::color(Palette::ink));
    Node field = TextField(std::string(SignInModel::sampleAddress), bind(m, &SignInModel::email),
                           {.contentType = ContentType::username, .autocorrect = false});
    // Submitting needs no checks here, because sendCode() itself refuses while a send is running,
    // a block lasts or the address looks wrong. Focus is requested on appearing only if the email
    // is still empty, not when an address was carried over.
    field.textFieldStyle(TextFieldStyle::plain)
        .padding(EdgeInsets{0, 14, 0, 14})
        .frame({.minHeight = 34})
        .background(kit::color(Palette::surface), roundedRectangle(8))
        .border(kit::color(border), error || focused ? 2 : 1, roundedRectangle(8))
        .focused(focus)
        .accessibilityLabel("Email")
        .onSubmit([m] { app::start(m, m->sendCode()); })
        .onAppear([focus, m] { focus.set(m->email.peek().empty()); })
        .testId("email");
    Node under = Empty();
    if (const auto& message = m->fieldError.get()) {
        under = Label(Text(*message), SymbolImage("exclamationmark.circle.fill"));
        under.font(Font::of(TextStyle::caption))
            .foreground(kit::color(Palette::badText))
            .fixedSize(false, true);
    } else {
        under = Text("Use the email you signed up with.");
        under.font(Font::of(TextStyle::caption)).foreground(kit::color(Palette::muted));
    }
    Node fields = VStack({.alignment = HAlign::leading, .spacing = 6}, {label, field, under});

    // The timeline supplies a fresh time each second, so the countdown moves without any change in
    // the model. With 42.3 seconds left s is 43; at 0 the title falls back to "Try again" if a
    // bad-toned problem remains.
    Node send = Timeline(rt::secs(1), [m](WallTime at) -> Node {
        const long s = m->blockedSeconds(at);
        const auto& problem = m->problem.get();
        std::string title = s >= 1                                           ? "Try again in " + clock(s)
                            : problem && problem->tone == Problem::Tone::bad ? "Try again"
                                                                             : "Email me a 6-digit code";
        return PrimaryButton{title,        "Sending\u2026", m->sending.get(),
                             std::nullopt, s > 0,           [m] { app::start(m, m->sendCode()); }};
    });

    const auto& problem = m->problem.get();
    Node step =
        VStack({.alignment = HAlign::center, .spacing = 18},
               {Heading{"Continue with email", "We\u2019ll email you a 6-digit code. No password."},
                problem ? Node(NoteView{*problem}) : Empty(), fields, send,
                QuietLink{"Other ways to sign in", "chevron.left", false, false, [m] { m->otherWays(); }}});
    step.testId("email-step");
    return step;
}

} // namespace tandro
