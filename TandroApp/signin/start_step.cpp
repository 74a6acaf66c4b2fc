/*
 * Draws the first sign-in step from the model's flags and hands each press back to the model.
 * Google and Apple appear when the model offers them, while e-mail and iPhone are there in every
 * case. Operations that take time are started as tasks together with the model, and plain changes
 * of step are direct calls. The step's own task asks the model to load its providers.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/quiet_link.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/signin/sign_in_parts.hpp"
#include "TandroApp/signin/sign_in_steps.hpp"
#include "base/async/spawn.hpp"

namespace tandro {

using namespace ui;

namespace {
// The model is taken by value, so the coroutine's frame shares ownership of it and keeps it alive
// while the load is suspended.
rt::Task<void> loadProviders(std::shared_ptr<SignInModel> model) {
    auto pending1 = model->loadProviders();
    co_await std::move(pending1);
}
} // namespace

Node StartStep::body(Context&) const {
    auto m = model;
    Node brand = VStack({.alignment = HAlign::center, .spacing = 14},
                        {Orb{28, m->waitingForPasskey.get()}, Heading{"Sign in to tandro", "Welcome back."}});

    // Holds two to four buttons in a fixed order: Google, Apple, e-mail, iPhone.
    std::vector<Node> providers;
    if (m->googleOffered.get())
        providers.push_back(
            GoogleButton{m->waitingForGoogle.get(), [m] { app::start(m, m->continueWithGoogle()); }});
    if (m->appleOffered.get())
        providers.push_back(
            AppleButton{m->waitingForApple.get(), [m] { app::start(m, m->continueWithApple()); }});
    providers.push_back(
        SecondaryButton{"Continue with email", "envelope", true, false, [m] { m->continueWithEmail(); }});
    providers.push_back(
        SecondaryButton{"Sign in with your iPhone", "qrcode", true, false, [m] { m->signInWithIPhone(); }});

    // One row serves four cases, and their order matters: being offline wins over a passkey
    // request in progress, which wins over the passkey link. Without a passkey source the row
    // stays empty unless the client is offline, when it offers another try.
    Node passkeyRow = Empty();
    if (m->isOffline()) {
        passkeyRow =
            QuietLink{"Try again", "arrow.clockwise", false, false, [m] { app::start(m, m->tryAgain()); }};
    } else if (m->passkeys && m->waitingForPasskey.get()) {
        Node spinner = Spinner();
        spinner.controlSize(ControlSize::small);
        passkeyRow = HStack({.alignment = VAlign::center, .spacing = 8},
                            {spinner, Text("Waiting for your passkey\u2026")});
        passkeyRow.font(Font::of(TextStyle::subheadline, Weight::semibold))
            .foreground(kit::color(Palette::muted))
            .frame({.minHeight = 44})
            .accessibilityElement(AccessibilityChildren::combine);
    } else if (m->passkeys) {
        passkeyRow = QuietLink{m->passkeyLinkTitle(), "person.badge.key", false, false,
                               [m] { app::start(m, m->usePasskey()); }};
    }

    // The e-mailed code is mentioned just when no passkey source exists.
    Node caption =
        Text(m->passkeys ? "No password to remember." : "No password to remember. We email you a code.");
    caption.font(Font::of(TextStyle::caption)).foreground(kit::color(Palette::muted));

    const auto& problem = m->problem.get();
    Node step = VStack({.alignment = HAlign::center, .spacing = 18},
                       {brand, problem ? Node(NoteView{*problem}) : Empty(),
                        VStack({.alignment = HAlign::center, .spacing = 10}, std::move(providers)),
                        passkeyRow, caption});
    step.task([m] { return loadProviders(m); }).testId("start-step");
    return step;
}

} // namespace tandro
