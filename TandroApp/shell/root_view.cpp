/*
 * Chooses the window's content from `session->phase` and hangs the session's start and two sheets
 * on the node around it. Two sign-in models are made, one for the sign-in screen and one for the
 * sign-in-again sheet, and the view's context keeps them from one body to the next. The sheets
 * follow session properties, `approvingComputer` and `sessionEnded`, and write their closing back
 * to them. Links take a separate way in, through the static `handleURL`.
 */
#include "TandroApp/shell/root_view.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroApp/shell/shell_view.hpp"
#include "TandroApp/shell/sign_in_again_sheet.hpp"
#include "TandroApp/shell/starting_splash.hpp"
#include "TandroApp/signin/computer_approval.hpp"
#include "TandroApp/signin/sign_in_model.hpp"
#include "TandroApp/signin/sign_in_view.hpp"

namespace tandro {

namespace {

// The pointer is taken by value, so the coroutine's frame owns a share of the session until
// `start()` has finished.
rt::Task<void> startSession(std::shared_ptr<SessionModel> session) {
    co_await session->start();
}

// The model is locked only after the wait. A slow read therefore doesn't keep a model alive that
// nobody uses any more, and a name that arrives too late is dropped.
rt::Task<void> nameComputer(std::weak_ptr<SignInModel> weak, std::function<rt::Task<std::string>()> read) {
    rt::Task<std::string> reading = read();
    std::string name = co_await std::move(reading);
    if (auto model = weak.lock())
        model->computerName = std::move(name);
}

// The Google provider is optional: without a factory in `platform` the model gets a null pointer.
// Each call makes a new provider, so the two models of `RootView` don't share one.
std::shared_ptr<SignInModel> makeSignIn(const std::shared_ptr<SessionModel>& session,
                                        const SignInPlatform& platform) {
    auto google = platform.google ? platform.google(session->environment.googleClientID) : nullptr;
    return SignInModel::make(session, platform.passkeys, std::move(google));
}

// The computer's name is a system-bus call (and starts the bus library): read when a sign-in screen or sheet
// shows, never by a start that is signed in.
ui::Node named(ui::Node screen, const std::shared_ptr<SignInModel>& model, const SignInPlatform& platform) {
    if (platform.computerName)
        screen.task([weak = std::weak_ptr<SignInModel>(model), read = platform.computerName] {
            return nameComputer(weak, read);
        });
    return screen;
}

/// The approval sheet of one code, with its model made once.
struct ComputerApprovalPresenter {
    std::shared_ptr<SessionModel> session;
    std::string code;

    ui::Node body(ui::Context& context) const {
        auto s = session;
        const auto model = context.stateFrom<std::shared_ptr<ComputerApprovalModel>>(
            "model", [&] { return std::make_shared<ComputerApprovalModel>(code, s->client, s->confirm); });
        return ComputerApprovalSheet{*model, [s] {
                                         // Only a code that is still set is cleared, so a second
                                         // close writes nothing.
                                         if (s->approvingComputer.peek())
                                             s->approvingComputer = std::nullopt;
                                     }};
    }
};

} // namespace

// The link is parsed against the environment's server, and one that doesn't parse ends here.
// `session->open` runs even when `openPage` is empty; only the page it returns then goes unopened.
void RootView::handleURL(const std::shared_ptr<SessionModel>& session, const std::string& url,
                         const std::function<void(const std::string&)>& openPage) {
    const auto link = DeepLink::parse(url, session->environment.server);
    if (!link)
        return;
    if (auto page = session->open(*link); page && openPage)
        openPage(*page);
}

ui::Node RootView::body(ui::Context& context) const {
    auto session = this->session;
    const auto arguments = this->arguments;
    const auto& platform = this->signIn;
    const auto signIn = context.stateFrom<std::shared_ptr<SignInModel>>("signIn", [&] {
        auto model = makeSignIn(session, platform);
        // The demo state is applied inside the factory, so it sets how the model starts and isn't
        // applied again when the body is rebuilt. Outside a development environment the argument
        // isn't even looked up.
        if (session->environment.isDev)
            if (auto state = Launch::value("-TandroSignIn", arguments))
                model->showDemo(*state);
        return model;
    });
    // A model apart from the screen's, so a step or a problem reached in the sheet doesn't show up
    // on the sign-in screen, nor the other way round.
    const auto again = context.stateFrom<std::shared_ptr<SignInModel>>(
        "againModel", [&] { return makeSignIn(session, platform); });

    ui::Node content = ui::Empty();
    switch (session->phase.get()) {
    case SessionModel::Phase::starting:
        content = StartingSplash{};
        break;
    case SessionModel::Phase::signedOut:
        content = named(SignInView{*signIn}, *signIn, platform);
        break;
    case SessionModel::Phase::signedIn:
        content = ShellView{session};
        break;
    }
    // The start task and both sheets belong to this group and not to the content of one phase,
    // which is replaced as the phase changes.
    ui::Node root = ui::Group({std::move(content)});
    root.task([session] { return startSession(session); });

    ui::Binding<std::optional<std::string>> approving{
        [session] { return session->approvingComputer.get(); },
        [session](std::optional<std::string> code) { session->approvingComputer = std::move(code); }};
    // The code serves as the sheet's identity, in step with the presenter, whose model is made for
    // one code.
    root.sheet(
        approving, [](const std::string& code) { return code; },
        [session](const std::string& code) -> ui::Node {
            return ComputerApprovalPresenter{session, code};
        },
        ComputerApprovalSheet::options());

    ui::Binding<bool> ended{[session] { return session->sessionEnded.get(); },
                            [session](bool on) { session->sessionEnded = on; }};
    ui::SheetOptions options;
    options.detents = {ui::Detent::medium, ui::Detent::large};
    options.background = kit::color(Palette::bg);
    auto againModel = *again;
    // `platform` is a reference to a member of this view, but capturing it by value copies the
    // whole object, so the sheet can be built later without this view.
    root.sheet(
        ended,
        [session, againModel, platform] {
            ui::Node sheet = named(SignInAgainSheet{session, againModel}, againModel, platform);
            // Dismissing by gesture is turned off, so the person leaves the sheet through one of
            // the choices it offers.
            sheet.interactiveDismissDisabled();
            return sheet;
        },
        options);
    return root;
}

} // namespace tandro
