/*
 * Draws the step where the emailed code is typed, checked and, if needed, sent again. The code
 * lives in the model: typing goes through setCode, and verify is started by the sixth character,
 * by Return or by the Continue button. The waiting times are recomputed from the clock once a
 * second, and only the buttons and links below the field are rebuilt for that. Whether a mail
 * program was found is view state, written by a small task outside the model.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/quiet_link.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/signin/sign_in_parts.hpp"
#include "TandroApp/signin/sign_in_steps.hpp"
#include "base/async/spawn.hpp"

namespace tandro {

using namespace ui;

namespace {

// Says so on the step when the desktop has no mail program; a queue that gave no answer says nothing.
rt::Task<void> openMail(std::shared_ptr<const Browser> browser, State<bool> noMail) {
    // There are three results. No browser object counts as false, an answer is used as it is, and
    // an empty optional means that no answer came.
    const std::optional<bool> started = browser ? co_await browser->openMail() : std::optional<bool>(false);
    // An empty optional is not equal to false, so only a definite false shows the note. Both other
    // results clear a note left by an earlier press.
    noMail.set(started == false);
}

} // namespace

// Puts the parts together from top to bottom and hands the time-dependent ones to a Timeline.
// While a code is being checked, the envelope gives way to the animated orb.
Node CodeStep::body(Context& c) const {
    auto m = model;
    Node icon = Empty();
    if (m->checking.get()) {
        icon = Orb{40, true};
    } else {
        icon = SymbolImage("envelope.open");
        icon.font(Font::system(26, Weight::medium))
            .foreground(kit::color(Palette::accentText))
            .frame(56, 56)
            .background(kit::color(Palette::accentSoft), roundedRectangle(16))
            .accessibilityHidden();
    }
    const std::string email = m->email.get();
    Node header =
        VStack({.alignment = HAlign::center, .spacing = 12},
               {icon, Heading{"Check your email", "We sent a 6-digit code to " + email + ".", email}});

    // The error and the hint share one slot under the field, so a message replaces the hint and
    // does not add a line.
    Node under = Empty();
    if (const auto& message = m->fieldError.get()) {
        under = Label(Text(*message), SymbolImage("exclamationmark.circle.fill"));
        under.font(Font::of(TextStyle::caption))
            .foreground(kit::color(Palette::badText))
            .multilineAlignment(HAlign::center)
            .fixedSize(false, true);
    } else {
        under = Text("Paste it from the email.");
        under.font(Font::of(TextStyle::caption)).foreground(kit::color(Palette::muted));
    }
    Node caption = Text("6-digit code");
    caption.font(Font::of(TextStyle::callout, Weight::semibold)).foreground(kit::color(Palette::ink));
    Node codeGroup = VStack({.alignment = HAlign::center, .spacing = 8}, {caption, codeField(c), under});

    auto browser = c.env().get(browserEnvironment);
    auto noMail = c.state<bool>("noMail", false);
    // The Timeline calls its closure again after this method has returned, so it captures a copy
    // of the view, and with it the shared model, not `this`.
    auto self = *this;
    Node actionGroup = Timeline(
        rt::secs(1), [self, browser, noMail](WallTime at) { return self.actions(at, browser, noMail); });

    const auto& problem = m->problem.get();
    Node step = VStack({.alignment = HAlign::center, .spacing = 18},
                       {header, problem ? Node(NoteView{*problem}) : Empty(), codeGroup, actionGroup});
    step.testId("code-step");
    return step;
}

// Builds the field with its own focus, which it takes as soon as it appears so that typing can
// start at once. Reads come from the model's code and writes go through setCode, so the model
// decides what is kept.
Node CodeStep::codeField(Context& c) const {
    auto m = model;
    auto focus = c.focus("code");
    const bool focused = focus.get();
    const bool error = m->fieldError.get().has_value();
    // An error outranks focus for the colour, and either one thickens the line. A focused field
    // with an error is drawn in badText at width 2, an idle one in the line colour at width 1.
    const auto& border = error ? Palette::badText : focused ? Palette::accent : Palette::line;
    Node field = TextField(
        "000000", Binding<std::string>{[m] { return m->code.get(); }, [m](std::string s) { m->setCode(s); }},
        {.placeholderColor = kit::color(Palette::muted, 0.5), .contentType = ContentType::oneTimeCode});
    field.textFieldStyle(TextFieldStyle::plain)
        .font(Font::system(26, Weight::semibold, FontDesign::rounded).monospacedDigit())
        .tracking(8)
        .multilineAlignment(HAlign::center)
        .frame({.maxWidth = 260, .minHeight = 48})
        .background(kit::color(Palette::surface), roundedRectangle(10))
        .border(kit::color(border), focused || error ? 2 : 1, roundedRectangle(10))
        .focused(focus)
        .accessibilityLabel("6-digit code")
        .onSubmit([m] { app::start(m, m->verify()); })
        .onChange(m->code.get(),
                  [m](const std::string& code) {
                      // Runs on a change of the code, so a pasted code is checked without a press.
                      // Going from six characters back to five starts nothing; reaching six again
                      // starts a new check.
                      if (code.size() == 6)
                          app::start(m, m->verify());
                  })
        .onAppear([focus] { focus.set(true); })
        .testId("code");
    return field;
}

// `at` is the tick's time, from which both waits are worked out afresh, so no counter is stored.
// With 45 seconds blocked, the button reads "Try again in" with the clock text and is disabled; at
// 0 it reads "Continue" but stays disabled until the code is complete.
Node CodeStep::actions(WallTime at, std::shared_ptr<const Browser> browser, State<bool> noMail) const {
    auto m = model;
    const long blocked = m->blockedSeconds(at);
    const long resend = m->resendSeconds(at);
    Node cont = PrimaryButton{blocked <= 0 ? "Continue" : "Try again in " + clock(blocked),
                              "Checking\u2026",
                              m->checking.get(),
                              std::nullopt,
                              blocked > 0 || !m->codeComplete(),
                              [m] { app::start(m, m->verify()); }};
    // The task changes only view state, so it is spawned on the main queue directly and not
    // started through the model. It takes its own copies of the browser pointer and the state
    // handle.
    Node mail = SecondaryButton{"Open Mail", "envelope.open", false, false,
                                [browser, noMail] { rt::spawn(rt::mainQueue(), openMail(browser, noMail)); }};
    Node none = Empty();
    if (noMail.get()) {
        none = Text("No mail program is set up on this computer.");
        none.font(Font::of(TextStyle::caption))
            .foreground(kit::color(Palette::muted))
            .multilineAlignment(HAlign::center)
            .fixedSize(false, true);
    }
    // Both layouts are built on each tick, and each needs its own nodes, hence the two calls. The
    // side-by-side one is used if it fits the width, otherwise the stacked one.
    Node row =
        FirstFitting(Axis::horizontal, {HStack({.alignment = VAlign::center, .spacing = 18}, links(resend)),
                                        VStack({.alignment = HAlign::center, .spacing = 0}, links(resend))});
    row.testId("links");
    return VStack({.alignment = HAlign::center, .spacing = 10}, {cont, mail, none, row});
}

std::vector<Node> CodeStep::links(long seconds) const {
    auto m = model;
    const std::string word = m->tooManyCodes.get() ? "Send a new code" : "Send it again";
    QuietLink resendLink{word, std::nullopt, false, false, [m] { app::start(m, m->resend()); }};
    // The countdown is tested before `sending`, so with 30 seconds left the link shows the
    // remaining time even during a send. In either case it is both muted and disabled, and its
    // action cannot start a second send.
    if (seconds > 0) {
        resendLink.title = word + " in " + clock(seconds);
        resendLink.muted = resendLink.disabled = true;
    } else if (m->sending.get()) {
        resendLink.title = "Sending\u2026";
        resendLink.muted = resendLink.disabled = true;
    }
    std::vector<Node> out{resendLink};
    // The passkey link needs both too many codes and passkeys being available. Otherwise an Empty
    // node fills its place, so the list has three entries in every case.
    out.push_back(m->tooManyCodes.get() && m->passkeys
                      ? Node(QuietLink{"Use a passkey", std::nullopt, false, false,
                                       [m] { app::start(m, m->passkeyInstead()); }})
                      : Empty());
    out.push_back(
        QuietLink{"Use a different email", std::nullopt, false, false, [m] { m->useDifferentEmail(); }});
    return out;
}

} // namespace tandro
