/*
 * Draws the phone sign-in step and starts its attempts. The view keeps two pieces of state: the
 * current phone model and a round number that keys the task. Each round runs attempt(), which
 * makes a new PhoneSignInModel, publishes it and drives it to its end, while body() draws whatever
 * state that model is in through content(). Asking for a new code just raises the round.
 */
#include "TandroApp/signin/phone_sign_in_step.hpp"

#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/quiet_link.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/signin/phone_sign_in_model.hpp"
#include "platform/qr/qr_code.hpp"

namespace tandro {

using namespace ui;

namespace {

// The model is published before it runs, so the view can follow it from starting onward. A
// finished model is never restarted; its token and expiry belong to one link.
rt::Task<void> attempt(State<std::shared_ptr<PhoneSignInModel>> phone,
                       std::shared_ptr<SignInSession> session) {
    auto model = std::make_shared<PhoneSignInModel>(std::move(session));
    phone.set(model);
    auto pending1 = model->run();
    co_await std::move(pending1);
}

Node qrCard(const std::string& url, const std::string& computerName) {
    std::vector<Node> rows;
    // If no QR image can be made from the URL, the card shows the computer's name alone.
    if (auto image = platform::qrCode(url)) {
        const std::string pgm = image->pgm();
        Node code = BytesImage(std::make_shared<const std::vector<std::uint8_t>>(pgm.begin(), pgm.end()));
        // The white background with padding gives the code the light margin that scanners need,
        // also in a dark appearance.
        code.frame(200, 200)
            .padding(10)
            .background(Color("white"), roundedRectangle(12))
            .accessibilityLabel("QR code to sign in with your iPhone")
            .testId("qr");
        rows.push_back(std::move(code));
    }
    Node name = Text(computerName);
    name.font(Font::of(TextStyle::caption)).foreground(kit::color(Palette::muted));
    rows.push_back(std::move(name));
    return VStack({.alignment = HAlign::center, .spacing = 8}, std::move(rows));
}

Node instructions() {
    Node list = VStack({.alignment = HAlign::leading, .spacing = 4},
                       {Text("1. Open Camera on the iPhone where tandro is signed in."),
                        Text("2. Point it at the code and tap the tandro link."),
                        Text("3. Check the Mac\u2019s name and press Approve.")});
    list.font(Font::of(TextStyle::callout))
        .foreground(kit::color(Palette::muted))
        .frame({.maxWidth = infinity, .alignment = Alignment::leading()});
    return list;
}

} // namespace

// Maps each state to its nodes. The failed, denied and expired states offer a button that calls
// again; the others have nothing to retry.
std::vector<Node> PhoneSignInStep::content(const std::shared_ptr<PhoneSignInModel>& phone,
                                           std::function<void()> again) const {
    using S = PhoneSignInModel::State;
    const S state = phone->state.get();
    if (state.is<S::starting>()) {
        // The spinner takes the same 200 by 200 frame as the code, which keeps the layout steadier
        // when the code replaces it.
        Node spinner = Spinner();
        spinner.frame(200, 200);
        return {spinner};
    }
    if (state.is<S::showing>())
        return {qrCard(state.as<S::showing>().url, model->computerName.get()), instructions()};
    if (state.is<S::failed>())
        return {NoteView{state.as<S::failed>().problem},
                SecondaryButton{"Try again", "arrow.clockwise", true, false, again}};
    if (state.is<S::denied>())
        return {NoteView{Problem{"Not approved.",
                                 "Someone pressed Not me on the iPhone. Show a new code to try again.",
                                 Problem::Tone::attention}},
                SecondaryButton{"Show a new code", "qrcode", true, false, again}};
    if (state.is<S::expired>())
        return {NoteView{Problem{"That code ran out.", "Codes work for five minutes.", Problem::Tone::info}},
                SecondaryButton{"Show a new code", "qrcode", true, false, again}};
    // What remains is signedIn: the phone has approved and the session is being handed over.
    Node spinner = Spinner();
    spinner.controlSize(ControlSize::small);
    Node row = HStack({.alignment = VAlign::center, .spacing = 8}, {spinner, Text("Signing in\u2026")});
    row.foreground(kit::color(Palette::muted));
    return {row};
}

Node PhoneSignInStep::body(Context& c) const {
    auto m = model;
    auto phone = c.state<std::shared_ptr<PhoneSignInModel>>("phone", nullptr);
    auto round = c.state<int>("round", 0);

    Node title = Text("Sign in with your iPhone");
    title.font(Font::of(TextStyle::title2, Weight::semibold))
        .tracking(-0.3)
        .foreground(kit::color(Palette::ink));
    Node line =
        Text("Open the camera on your iPhone and point it at this code. Approve on the iPhone, and this Mac "
             "is signed in.");
    line.font(Font::of(TextStyle::callout))
        .foreground(kit::color(Palette::muted))
        .multilineAlignment(HAlign::center)
        .fixedSize(false, true);
    Node header = VStack({.alignment = HAlign::center, .spacing = 6}, {title, line});
    header.accessibilityElement(AccessibilityChildren::combine)
        .accessibilityTraits(AccessibilityTrait::header);

    std::vector<Node> parts{header};
    // There is no model until the task has first run, so the first drawing may hold just the
    // header and the link back.
    if (*phone) {
        // Raising the round, say from 0 to 1, changes the task's key below and so starts a fresh
        // attempt with a new model.
        auto more = content(*phone, [round] { round.set(*round + 1); });
        for (auto& part : more)
            parts.push_back(std::move(part));
    }
    // Makes the same four changes as SignInModel::otherWays(); keep the two in step, or a leftover
    // notice or Apple address could follow the user to the start.
    parts.push_back(QuietLink{"Other ways to sign in", std::nullopt, false, false, [m] {
                                  m->problem = std::nullopt;
                                  m->fieldError = std::nullopt;
                                  m->appleAddress = std::nullopt;
                                  m->step = SignInModel::Step::start;
                              }});
    Node step = VStack({.alignment = HAlign::center, .spacing = 16}, std::move(parts));
    auto session = m->session;
    // The task captures the state handle and the session, not this view, which is a value rebuilt
    // on each drawing.
    step.task(*round, [phone, session] { return attempt(phone, session); }).testId("iphone-step");
    return step;
}

} // namespace tandro
