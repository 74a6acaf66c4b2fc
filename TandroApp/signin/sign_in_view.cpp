#include "TandroApp/signin/sign_in_view.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/signin/phone_sign_in_step.hpp"
#include "TandroApp/signin/sign_in_parts.hpp"
#include "TandroApp/signin/sign_in_steps.hpp"
#include "TandroApp/signin/start_new_step.hpp"

namespace tandro {

using namespace ui;

Node SignInView::body(Context&) const {
    auto m = model;
    using Step = SignInModel::Step;
    const Step step = m->step.get();
    Node shown = Empty();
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
    Node column =
        VStack({.alignment = HAlign::center, .spacing = 0}, {Spacer(24), shown, Spacer(24), footer});
    column.frame({.maxWidth = infinity, .minHeight = 480})
        .animation(Animation::easeInOut(0.2), static_cast<int>(step));
    Node scroll =
        ScrollView({.axes = Axis::vertical, .showsIndicators = true, .bouncesOnlyWhenNeeded = true}, column);
    Node screen = ZStack({ColorFill(kit::color(Palette::bg)), scroll});
    screen.tint(kit::color(Palette::accentFill)).testId("sign-in");
    return screen;
}

} // namespace tandro
