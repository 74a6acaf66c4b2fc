/*
 * Turns the sign-in model's current step into the whole screen. The body reads the step, builds
 * the matching step view and stacks it with a keyring notice and, on the start step alone, a
 * footer that leads to the new-business step. The stack scrolls over the background colour. The
 * view holds nothing but the model: a button changes the model's step, and the next call of the
 * body follows it.
 */
#include "TandroApp/signin/sign_in_view.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/signin/phone_sign_in_step.hpp"
#include "TandroApp/signin/sign_in_parts.hpp"
#include "TandroApp/signin/sign_in_session.hpp"
#include "TandroApp/signin/sign_in_steps.hpp"
#include "TandroApp/signin/start_new_step.hpp"
#include "api/client/api_client.hpp"
#include "api/client/token_storing.hpp"

namespace tandro {

using namespace ui;

namespace {

// While the desktop's keyring asks the person (to unlock it, or to make one), a call of any step waits for
// it: say so, below the step.
Node keyringLine(const SignInSession& session) {
    // The client, its token store and the store's waiting property can each be null. All three
    // cases end like a property that reads false: an empty node in place of the line.
    const auto client = session.serviceClient();
    const rt::Prop<bool>* waiting =
        client && client->tokens() ? client->tokens()->waitingForPerson() : nullptr;
    if (!waiting || !waiting->get())
        return Empty();
    Node line = Text("Waiting for your keyring. Unlock it, or cancel its window to go on without it.");
    line.font(Font::of(TextStyle::callout))
        .foreground(kit::color(Palette::muted))
        .multilineAlignment(HAlign::center)
        .fixedSize(false, true)
        .frame({.maxWidth = 380})
        .padding(EdgeInsets{12, 20, 0, 20})
        .testId("keyring-waiting");
    return line;
}

} // namespace

Node SignInView::body(Context&) const {
    auto m = model;
    using Step = SignInModel::Step;
    // Read once, so that the view, its id, the footer and the animation key below agree on one
    // step.
    const Step step = m->step.get();
    Node shown = Empty();
    // There is no default branch, so a new step needs its own case here; without one the column
    // shows the empty node.
    switch (step) {
    case Step::start:
        shown = StartStep{m};
        break;
    case Step::email:
        shown = EmailStep{m};
        break;
    case Step::code:
        shown = CodeStep{m};
        break;
    case Step::appleLinkFirst:
        shown = AppleLinkFirstStep{m};
        break;
    case Step::hiddenEmail:
        shown = HiddenEmailStep{m};
        break;
    case Step::iphone:
        shown = PhoneSignInStep{m};
        break;
    case Step::startNew:
        shown = StartNewStep{m};
        break;
    }
    // A step that comes back is made fresh, with its own state from its defaults.
    shown.frame({.maxWidth = 380})
        .padding(EdgeInsets{0, 20, 0, 20})
        .transition(Transition{{TransitionKind::opacity}});
    shown.id(static_cast<int>(step));
    Node footer = Empty();
    if (step == Step::start) {
        footer = NewToTandro{[m] { m->startNew(); }};
        footer.transition(Transition{{TransitionKind::opacity}});
    }
    Node column = VStack({.alignment = HAlign::center, .spacing = 0},
                         {Spacer(24), shown, keyringLine(*m->session), Spacer(24), footer});
    // The step's number is the animation's key, so a change of step animates while a redraw within
    // the same step does not.
    column.frame({.maxWidth = infinity, .minHeight = 480})
        .animation(Animation::easeInOut(0.2), static_cast<int>(step));
    Node scroll =
        ScrollView({.axes = Axis::vertical, .showsIndicators = true, .bouncesOnlyWhenNeeded = true}, column);
    Node screen = ZStack({ColorFill(kit::color(Palette::bg)), scroll});
    screen.tint(kit::color(Palette::accentFill)).testId("sign-in");
    return screen;
}

} // namespace tandro
