/*
 * Offers the ways back in after a session has ended. The model's step picks one of two layouts:
 * the code entry, or a first page with the person, the ways to sign in and a link for someone
 * else. The buttons start coroutines on the main queue and return at once; progress and problems
 * come back through the model's properties, which the body reads.
 */
#include "TandroApp/shell/sign_in_again_sheet.hpp"

#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/quiet_link.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroApp/signin/sign_in_model.hpp"
#include "TandroApp/signin/sign_in_view.hpp"
#include "base/async/spawn.hpp"

namespace tandro {

namespace {

// Both pointers are held by the coroutine's frame, so the session and the model last until the
// sending is over, even if the sheet has gone.
rt::Task<void> emailCode(std::shared_ptr<SessionModel> session, std::shared_ptr<SignInModel> model) {
    // The address is read when the task runs.
    const auto& person = session->person.peek();
    // The address is copied, so a later change of `person` can't alter it during the wait. Without
    // a person an empty string is passed on.
    std::string email = person ? person->email : std::string();
    rt::Task<void> sending = model->signInAgain(std::move(email));
    co_await std::move(sending);
}

rt::Task<void> passkey(std::shared_ptr<SignInModel> model) {
    co_await model->usePasskey();
}

} // namespace

ui::Node SignInAgainSheet::body(ui::Context&) const {
    auto session = this->session;
    auto model = this->model;
    std::vector<ui::Node> children;
    // The code step hands the same model to the ordinary sign-in view, so the attempt begun on the
    // first page goes on there. The person's row and the note below belong to the first page only.
    if (model->step.get() == SignInModel::Step::code) {
        ui::FrameSpec tall{.minHeight = 460};
        ui::Node code = SignInView{model};
        code.frame(tall);
        children.push_back(std::move(code));
    } else {
        ui::Node title = ui::Text("Sign in again");
        title.font(ui::Font::of(ui::TextStyle::title2, ui::Weight::semibold))
            .tracking(-0.3)
            .foreground(kit::color(Palette::ink));
        children.push_back(std::move(title));
        // With no person the row is left out and the message follows the title directly.
        if (const auto& person = session->person.get()) {
            ui::Node name = ui::Text(person->name);
            name.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold))
                .foreground(kit::color(Palette::ink));
            ui::Node email = ui::Text(person->email);
            email.font(ui::Font::of(ui::TextStyle::callout)).foreground(kit::color(Palette::muted));
            ui::Node who = ui::HStack(ui::HStackOptions{ui::VAlign::center, 12},
                                      {Avatar{person->name, 40},
                                       ui::VStack(ui::VStackOptions{ui::HAlign::leading, 1}, {name, email}),
                                       ui::Spacer()});
            who.accessibilityElement(ui::AccessibilityChildren::combine);
            children.push_back(std::move(who));
        }
        ui::Node message =
            ui::Text("You were signed out on this device, so sign in again to keep going. Anything "
                     "you were writing is still here.");
        message.font(ui::Font::of(ui::TextStyle::callout))
            .foreground(kit::color(Palette::ink))
            .fixedSize(false, true);
        children.push_back(std::move(message));
        // One action for both layouts below, so the code is sent the same way whether its button
        // is the main one or the second.
        auto sendCode = [session, model] { rt::spawn(rt::mainQueue(), emailCode(session, model)); };
        // A passkey, where available, takes the main button and the code the second one. Otherwise
        // the code moves up to the main button, which also has a text for the time it is sending.
        if (model->passkeys) {
            children.push_back(PrimaryButton{"Sign in with your passkey", "Waiting for your passkey\u2026",
                                             model->waitingForPasskey.get(), "person.badge.key", false,
                                             [model] { rt::spawn(rt::mainQueue(), passkey(model)); }});
            children.push_back(
                SecondaryButton{"Email me a code", "envelope", false, model->sending.get(), sendCode});
        } else {
            children.push_back(PrimaryButton{"Email me a code", "Sending\u2026", model->sending.get(),
                                             "envelope", false, sendCode});
        }
        // With "Sam" the link reads "Not Sam? Sign in as someone else"; with an empty first name
        // it reads "Not you? Sign in as someone else".
        const std::string first = session->firstName();
        children.push_back(
            QuietLink{"Not " + (first.empty() ? std::string("you") : first) + "? Sign in as someone else",
                      std::nullopt, true, false, [session] { session->signInAsSomeoneElse(); }});
        // What a try comes to is said under the ways in, the last row: nothing above it moves as it comes.
        if (const auto& problem = model->problem.get())
            children.push_back(keyedNote(*problem));
    }
    ui::FrameSpec wide{.minWidth = 400};
    ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::center, 16}, std::move(children));
    stack.padding(24).frame(wide).testId("sign-in-again");
    return stack;
}

} // namespace tandro
