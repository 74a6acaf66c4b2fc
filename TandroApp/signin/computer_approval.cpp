/*
 * Lets a person on this device approve or refuse a sign-in that was started on a computer. The
 * sheet's task loads the request for the model's code, which moves the state to asking or failed.
 * Approving asks for confirmation first, while refusing goes straight on; both end in one shared
 * call whose reply sets approved, denied or failed. The sheet holds no progress of its own and
 * draws whichever state the model is in. Each operation runs as a coroutine that owns the model,
 * so closing the sheet cannot destroy it halfway.
 */
#include "TandroApp/signin/computer_approval.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/money_confirming.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/signin/sign_in_steps.hpp"
#include "api/client/api_client.hpp"
#include "api/client/api_error.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"

namespace tandro {

using namespace ui;

ComputerApprovalModel::ComputerApprovalModel(std::string code_, std::shared_ptr<APIClient> client_,
                                             std::shared_ptr<MoneyConfirming> confirm_)
    : code(std::move(code_)), client(std::move(client_)), confirm(std::move(confirm_)) {}

// For "not_found" and "conflict" the server's own message is shown, in the attention tone, since
// these concern the request itself. Other server codes and errors of other kinds get the app's
// general wording.
Problem ComputerApprovalModel::problem(const std::exception_ptr& error) {
    const APIError e = app::errorOf(error);
    if (e.is<APIError::server>()) {
        const auto& refused = e.as<APIError::server>();
        if (refused.code.rawValue == "not_found" || refused.code.rawValue == "conflict")
            return Problem{refused.message, "", Problem::Tone::attention};
    }
    return app::problemOf(e);
}

// The place is left out when absent or empty, together with its separator. For "Leeds" on the same
// network the line is "Near Leeds · Same internet connection as this phone"; without a place it
// starts at "Same".
std::string ComputerApprovalModel::whereLine(const DeviceLinkResponse& request) {
    std::string line;
    if (request.place && !request.place->empty())
        line = "Near " + *request.place + " \u00B7 ";
    line += request.sameNetwork ? "Same internet connection as this phone"
                                : "A different internet connection from this phone";
    return line;
}

// Passes a shared pointer into the coroutine so that the model lives until the task ends. The
// model must therefore already be owned by a shared_ptr, or shared_from_this throws.
rt::Task<void> ComputerApprovalModel::load() {
    return loadTask(shared_from_this());
}

// Members are reached through `self`, which the coroutine frame keeps alive over the await. A
// failed load is not thrown on from here but becomes the failed state, which the sheet can show.
rt::Task<void> ComputerApprovalModel::loadTask(Self self) {
    APIClient::Options<NoQuery> options;
    options.path = PathValues{{"code", self->code}};
    auto pending1 = self->client->send<API::DeviceLink>(std::move(options));
    auto looking = self->calls_.attempt(app::Call::read, std::move(pending1), {.raises = false});
    auto found = co_await std::move(looking);
    // The response is moved into the asking state, so `found.value` must not be read after this.
    if (found.value)
        self->state = State{State::asking{std::move(*found.value)}};
    else
        self->state = State{State::failed{problem(found.failure)}};
}

rt::Task<void> ComputerApprovalModel::approve() {
    return approveTask(shared_from_this());
}

// The confirmation comes before any request, so nothing is sent until the person has proved who
// they are.
rt::Task<void> ComputerApprovalModel::approveTask(Self self) {
    auto pending2 = self->confirm->confirm("Approve signing in to tandro on a computer");
    const bool confirmed = co_await std::move(pending2);
    // A declined confirmation leaves the state at asking, so the sheet keeps its two buttons and
    // the person can try again or refuse.
    if (!confirmed)
        co_return;
    auto pending3 = answer(self, true);
    co_await std::move(pending3);
}

// Refusing grants nothing, so it skips the confirmation and sends the answer at once.
rt::Task<void> ComputerApprovalModel::deny() {
    return answer(shared_from_this(), false);
}

// Shared by both answers, which differ only in the flag in the body.
rt::Task<void> ComputerApprovalModel::answer(Self self, bool approve) {
    APIClient::Options<NoQuery> options;
    options.path = PathValues{{"code", self->code}};
    auto pending4 =
        self->client->send<API::DeviceLinkAnswer>(DeviceLinkAnswerBody{approve}, std::move(options));
    // The call is given the address of the model's busy flag. It stays valid during the await
    // because `self` keeps the model alive.
    auto answering = self->calls_.attempt(app::Call::write, std::move(pending4), {.flag = &self->busy});
    const auto answered = co_await std::move(answering);
    // The new state follows the status in the reply, not the button pressed. If approve was sent
    // and the reply has another status, the sheet says the sign-in was not approved.
    if (answered.value)
        self->state = answered.value->status == DeviceLinkAnswerResponse::Status::approved
                          ? State{State::approved{}}
                          : State{State::denied{}};
    else
        self->state = State{State::failed{problem(answered.failure)}};
}

namespace {

// Takes the pointer by value, so this frame holds the model for as long as the load runs, even if
// the sheet has closed.
rt::Task<void> loadRequest(std::shared_ptr<ComputerApprovalModel> model) {
    auto pending5 = model->load();
    co_await std::move(pending5);
}

// Without a detail the second text is left out altogether, so no blank line appears under the
// title. The icon has a fixed width of 24, which lines up the titles of rows with different
// symbols, and it is hidden from a screen reader because the words already say it.
Node row(const std::string& icon, const std::string& title, const std::optional<std::string>& detail) {
    Node symbol = SymbolImage(icon);
    symbol.frame({.width = 24}).foreground(kit::color(Palette::muted)).accessibilityHidden();
    Node name = Text(title);
    name.font(Font::of(TextStyle::body, Weight::semibold)).foreground(kit::color(Palette::ink));
    std::vector<Node> texts{name};
    if (detail) {
        Node more = Text(*detail);
        more.font(Font::of(TextStyle::callout)).foreground(kit::color(Palette::muted));
        texts.push_back(std::move(more));
    }
    Node line = HStack({.alignment = VAlign::top, .spacing = 12},
                       {symbol, VStack({.alignment = HAlign::leading, .spacing = 2}, std::move(texts))});
    line.accessibilityElement(AccessibilityChildren::combine);
    return line;
}

// Gives the two final answers one layout, in which Done only closes through the callback and no
// longer touches the model.
Node finished(const std::string& icon, const std::string& title, const std::string& text,
              std::function<void()> done) {
    Node symbol = SymbolImage(icon);
    symbol.font(Font::system(40)).foreground(kit::color(Palette::accent)).accessibilityHidden();
    Node heading = Text(title);
    heading.font(Font::of(TextStyle::title2, Weight::semibold))
        .tracking(-0.3)
        .foreground(kit::color(Palette::ink));
    Node words = Text(text);
    words.foreground(kit::color(Palette::muted)).multilineAlignment(HAlign::center);
    return VStack(
        {.alignment = HAlign::center, .spacing = 10},
        {symbol, heading, words, PrimaryButton{"Done", std::nullopt, false, std::nullopt, false, done}});
}

} // namespace

ui::SheetOptions ComputerApprovalSheet::options() {
    return ui::SheetOptions{ui::Size{420, 360}, ui::Size{460, 440}, {}, {}};
}

// Picks the content by state, while the padding, title and loading task around it are the same for
// all of them.
Node ComputerApprovalSheet::body(Context&) const {
    using S = ComputerApprovalModel::State;
    auto m = model;
    // A copy, because `request` below refers into it. The branches then work on one consistent
    // state for the whole build, even if the model's state is replaced.
    const S state = m->state.get();
    std::vector<Node> parts;
    if (state.is<S::loading>()) {
        Node spinner = Spinner();
        spinner.frame({.maxWidth = infinity, .minHeight = 200});
        parts.push_back(std::move(spinner));
    } else if (state.is<S::asking>()) {
        const auto& request = state.as<S::asking>().request;
        Node icon = SymbolImage("laptopcomputer");
        icon.font(Font::system(40)).foreground(kit::color(Palette::accent)).accessibilityHidden();
        Node title = Text("Sign in on a computer?");
        title.font(Font::of(TextStyle::title2, Weight::semibold))
            .tracking(-0.3)
            .foreground(kit::color(Palette::ink));
        Node line = Text("Someone is signing in to tandro as you on a computer.");
        line.foreground(kit::color(Palette::muted)).multilineAlignment(HAlign::center);
        Node header = VStack({.alignment = HAlign::center, .spacing = 6}, {icon, title, line});
        header.accessibilityElement(AccessibilityChildren::combine);
        parts.push_back(std::move(header));
        Node card =
            VStack({.alignment = HAlign::leading, .spacing = 12},
                   {row("laptopcomputer", request.device, std::string("Just now")),
                    row("mappin.and.ellipse", ComputerApprovalModel::whereLine(request), std::nullopt)});
        card.padding(14)
            .frame({.maxWidth = infinity, .alignment = Alignment::leading()})
            .background(kit::color(Palette::surface), roundedRectangle(14));
        parts.push_back(std::move(card));
        // The warning is shown for every request. A different network raises its tone from info to
        // attention, in step with the wording of whereLine.
        parts.push_back(
            NoteView{Problem{"Only approve if you\u2019re at that computer right now.",
                             "tandro will never call or text you for this.",
                             request.sameNetwork ? Problem::Tone::info : Problem::Tone::attention}});
        // One flag goes to both buttons, so while an answer is being sent Approve shows its busy
        // title and the other answer is held back too.
        const bool busy = m->busy.get();
        // The desktop confirms with the person's password: a lock, not a face.
        parts.push_back(VStack(
            {.alignment = HAlign::center, .spacing = 10},
            {PrimaryButton{"Approve", "Approving\u2026", busy, "lock.fill", false,
                           [m] { app::start(m, m->approve()); }},
             SecondaryButton{"Not me", std::nullopt, false, busy, [m] { app::start(m, m->deny()); }}}));
    } else if (state.is<S::approved>()) {
        parts.push_back(
            finished("checkmark.circle.fill", "Approved", "The computer is signing in now.", done));
    } else if (state.is<S::denied>()) {
        parts.push_back(finished(
            "hand.raised.fill", "Not approved",
            "The computer wasn\u2019t signed in. If it wasn\u2019t you, nothing else is needed.", done));
    } else {
        // This last branch assumes the failed state. A new alternative added to State needs its
        // own branch above, or it would be read here as a failure it does not hold.
        parts.push_back(keyedNote(state.as<S::failed>().problem));
        // Closing is the only way on from a failure here, as this branch offers no button that
        // loads or answers again.
        parts.push_back(SecondaryButton{"Close", std::nullopt, false, false, done});
    }
    Node sheet = VStack({.alignment = HAlign::center, .spacing = 18}, std::move(parts));
    // The window's title bar and a screen reader name the sheet.
    sheet.padding(24)
        .frame({.maxWidth = 460})
        .navigationTitle("Sign in on a computer")
        .task([m] { return loadRequest(m); })
        .testId("computer-approval");
    return sheet;
}

} // namespace tandro
