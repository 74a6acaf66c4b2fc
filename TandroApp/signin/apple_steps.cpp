/*
 * Draws two steps around signing in with Apple: one asks for an emailed code before Apple can be
 * connected, the other explains a private relay address and lets the person go on. Both read the
 * address and progress from the shared sign-in model and lay out a centred column with a numbered
 * list. Their buttons call back into that model, either directly or as a task through app::start,
 * so the views themselves decide nothing about what comes next.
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

namespace {

// Marks the words to look for inside a sentence, such as the address or a button's name, so they
// stand out from the plain runs around them.
TextRun inkBold(std::string text) {
    return Colored(Strong(std::move(text)), kit::color(Palette::ink));
}

// Takes the full width with leading alignment, because both steps centre their children and lines
// of different length would otherwise not start at one edge.
Node instructions(std::vector<Node> lines) {
    Node stack = VStack({.alignment = HAlign::leading, .spacing = 12}, std::move(lines));
    stack.frame({.maxWidth = infinity, .alignment = Alignment::leading()});
    return stack;
}

} // namespace

// The address is optional. With one, the first line is three runs so that only the address is
// bold; without one, a single run says the same without naming where the code goes. The button's
// busy look follows the model's `sending`, so it reflects the request itself and not the press.
Node AppleLinkFirstStep::body(Context&) const {
    auto m = model;
    const auto& address = m->appleAddress.get();
    std::vector<TextRun> first = address ? std::vector<TextRun>{Plain("Type the 6-digit code we email to "),
                                                                inkBold(*address), Plain(".")}
                                         : std::vector<TextRun>{Plain("Type the 6-digit code we email you.")};
    Node note = Text(
        "This keeps your account safe if someone else ever holds an Apple Account with your work address.");
    note.font(Font::of(TextStyle::caption))
        .foreground(kit::color(Palette::muted))
        .multilineAlignment(HAlign::center);
    // With no problem to show, an Empty node takes its slot, so the children after it keep their
    // positions in the column.
    const auto& problem = m->problem.get();
    Node step = VStack(
        {.alignment = HAlign::center, .spacing = 18},
        {Heading{
             "Use an email code this time",
             "Apple can only vouch for iCloud addresses and Hide My Email addresses. Your address is looked "
             "after by another mail service, so sign in with a code once, then connect Apple."},
         problem ? Node(NoteView{*problem}) : Empty(),
         instructions({NumberedLine{1, std::move(first)},
                       NumberedLine{2,
                                    {Plain("In Settings \u203A Security, choose "), inkBold("Connect"),
                                     Plain(" next to Apple.")}},
                       NumberedLine{3,
                                    {Plain("From then on, "), inkBold("Continue with Apple"),
                                     Plain(" signs you straight in.")}}}),
         PrimaryButton{"Email me a code", "Sending\u2026", m->sending.get(), std::nullopt, false,
                       [m] { app::start(m, m->emailCodeInstead()); }},
         note, QuietLink{"Other ways to sign in", "chevron.left", false, false, [m] { m->otherWays(); }}});
    step.testId("apple-link-first-step");
    return step;
}

// Unlike the step above, the busy look comes from view state kept under the key "finishing". The
// press sets it before the task starts, so the button changes at once, without waiting for the
// model.
Node HiddenEmailStep::body(Context& c) const {
    auto m = model;
    auto finishing = c.state<bool>("finishing", false);
    Node icon = SymbolImage("envelope.badge.shield.half.filled");
    icon.font(Font::system(26, Weight::medium))
        .foreground(kit::color(Palette::accentText))
        .frame(56, 56)
        .background(kit::color(Palette::accentSoft), roundedRectangle(16))
        .accessibilityHidden();
    // Stays Empty when the model holds no address. The heading and the three lines do not name the
    // address, so the step still makes sense without the card.
    Node card = Empty();
    if (const auto& address = m->appleAddress.get()) {
        Node title = Text("Your private address");
        title.font(Font::of(TextStyle::caption, Weight::semibold)).foreground(kit::color(Palette::muted));
        Node shown = Text(*address);
        // Relay addresses can be long, so the text stays on one line and may shrink to 60 percent
        // of its size. It can be selected, which lets the person copy it.
        shown.font(Font::of(TextStyle::callout))
            .fontDesign(FontDesign::monospaced)
            .foreground(kit::color(Palette::ink))
            .lineLimit(1)
            .minimumScale(0.6)
            .textSelection();
        Node forwards = Text("Apple forwards it to your iCloud Mail.");
        forwards.font(Font::of(TextStyle::caption)).foreground(kit::color(Palette::muted));
        card = VStack({.alignment = HAlign::leading, .spacing = 4}, {title, shown, forwards});
        // Combining the children makes a screen reader treat the label, the address and the
        // forwarding line as one item.
        card.frame({.maxWidth = infinity, .alignment = Alignment::leading()})
            .padding(14)
            .background(kit::color(Palette::surface), roundedRectangle(10))
            .border(kit::color(Palette::line), 1, roundedRectangle(10))
            .accessibilityElement(AccessibilityChildren::combine)
            .testId("private-address");
    }
    Node step = VStack(
        {.alignment = HAlign::center, .spacing = 18},
        {icon,
         Heading{"You chose Hide My Email",
                 "That\u2019s fine. tandro will write to you at a private address from Apple."},
         card,
         instructions(
             {NumberedLine{1, {Plain("Sign-in codes and receipts from tandro reach your iCloud Mail.")}},
              NumberedLine{2, {Plain("Customers never see this address. They see your business email.")}},
              NumberedLine{3, {Plain("You can add your usual email later in Settings \u203A Security.")}}}),
         PrimaryButton{"Continue", std::nullopt, *finishing, std::nullopt, false, [m, finishing] {
                           finishing.set(true);
                           app::start(m, m->finishHiddenEmail());
                       }}});
    step.testId("hidden-email-step");
    return step;
}

} // namespace tandro
