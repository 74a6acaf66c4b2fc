/*
 * Shows one of two faces in the same sheet, chosen by whether the made state holds a link. The
 * form collects the amount, purpose and payer, and its button starts a coroutine that asks the
 * model for the link. A link that comes back is stored in made, which turns the sheet to the
 * result with its code, address and sharing buttons. A Problem is stored instead when the request
 * fails, and the form stays as it was typed.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/sales/qr_code.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "base/text/trim.hpp"
#include "ui/symbols.hpp"

// A one-off payment link: the form, then the link with its QR code, "Copy link" and "Share".

namespace tandro {

namespace {

// The four texts as typed, in one state value. The amount stays text until it is needed as a
// number, so a half-typed figure can stand in the field.
struct LinkForm {
    std::string amount, what, name, email;
    bool operator==(const LinkForm&) const = default;
};

// Asks for the link and files the answer in one of two states. Everything is passed by value, so
// the frame holds the model and a snapshot of the form, and typing during the wait doesn't change
// the request.
rt::Task<void> makeLink(std::shared_ptr<SalesModel> model, std::int64_t amount, LinkForm form,
                        std::string key, ui::State<std::optional<Problem>> problem,
                        ui::State<std::optional<SalesModel::PaymentLink>> made) {
    auto asking = model->paymentLink(amount, form.what, form.name, form.email, key);
    auto answer = co_await std::move(asking);
    if (auto* link = std::get_if<SalesModel::PaymentLink>(&answer)) {
        // The old problem is cleared before the link is stored. In the other branch made is left
        // alone, so the form remains on screen.
        problem.set(std::nullopt);
        made.set(*link);
    } else {
        problem.set(std::get<Problem>(answer));
    }
}

ui::Node muted(ui::Words text, ui::TextStyle style = ui::TextStyle::body) {
    return kit::Text(std::move(text), {.style = style, .color = Palette::muted});
}

// Lays out the finished link. The typed address is used only for the words, and only when the
// answer says the link was emailed; otherwise the text asks the person to pass the link on.
ui::Node result(const SalesModel::PaymentLink& link, const std::string& typedEmail, ui::Context& context,
                const std::function<void()>& close) {
    ui::Node heading =
        kit::Text("Payment link ready", {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold});
    heading.accessibilityTraits(ui::AccessibilityTrait::header);
    std::vector<ui::Node> rows{
        std::move(heading),
        muted(link.emailed ? "We emailed it to " + typedEmail + ". They can also scan this to pay."
                           : "They scan this to pay, or you send them the link.")};
    // No picture comes back when the link can't be made into a code. The row is then left out, and
    // the written link and the buttons below still serve.
    if (auto picture = QRCode::image(link.url)) {
        ui::Node code = QRCode::view(std::move(picture));
        code.frame(ui::FrameSpec{.width = 180, .height = 180})
            .accessibilityLabel("QR code for the payment link")
            .testId("payment-link-qr");
        // The column is aligned to its leading edge, so the code is centred by a spacer on each
        // side in a row that takes the full width.
        ui::Node centred =
            ui::HStack({.alignment = ui::VAlign::center}, {ui::Spacer(), std::move(code), ui::Spacer()});
        centred.frame(ui::FrameSpec{.maxWidth = ui::infinity});
        rows.push_back(std::move(centred));
    }
    ui::Node url = kit::Text(link.url, {.style = ui::TextStyle::caption, .color = Palette::muted});
    // The shown text may be cut after two lines. Copying and e-mailing use link.url itself, so
    // they carry the whole link.
    url.fontDesign(ui::FontDesign::monospaced).textSelection().lineLimit(2);
    rows.push_back(std::move(url));
    // Holds its own copies, because link and context are references that a later press can't rely
    // on. Where the environment offers no copyText, the press does nothing. The same callback
    // serves the button and the menu.
    const auto copy = [copyText = context.env().copyText, url = link.url] {
        if (copyText)
            copyText(url);
    };
    // The desktop has no share sheet: the link goes out by e-mail or on the clipboard.
    ui::Node share = ui::Menu(
        ui::Label("Share", std::string(ui::sym::square_and_arrow_up)),
        [browser = context.env().get(browserEnvironment), url = link.url, copy] {
            return std::vector<ui::MenuItem>{ui::MenuItem::button("Email\u2026",
                                                                  [browser, url] {
                                                                      if (browser)
                                                                          browser->compose(url);
                                                                  }),
                                             ui::MenuItem::button("Copy link", copy)};
        },
        ui::MenuOptions{false, {}});
    share.buttonStyle(ui::ButtonStyle::bordered)
        .frame(ui::FrameSpec{.maxWidth = ui::infinity})
        .testId("share-link");
    rows.push_back(
        ui::HStack({.alignment = ui::VAlign::center},
                   {SecondaryButton{"Copy link", std::string(ui::sym::doc_on_doc), false, false, copy},
                    std::move(share)}));
    rows.push_back(PrimaryButton{"Done", std::nullopt, false, std::nullopt, false, close});
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(rows));
}

} // namespace

// Builds the form or the result and gives either one the same padding, width and test id.
ui::Node PaymentLinkSheet::body(ui::Context& context) const {
    const auto m = model;
    // Name and email start from what the sheet was opened with; the amount and the purpose start
    // empty.
    auto form = context.state<LinkForm>("form", LinkForm{"", "", name, email});
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    auto made = context.state<std::optional<SalesModel::PaymentLink>>("made", std::nullopt);
    ui::Node content = ui::Empty();
    if (const auto& link = *made) {
        content = result(*link, (*form).email, context, close);
    } else {
        // Makes one text field bound to one member of the form. The outer lambda borrows form and
        // is used only during body, while the binding's lambdas copy the handle and can outlive
        // it.
        const auto field = [&form](std::string placeholder, std::string LinkForm::*member,
                                   ui::ContentType type = ui::ContentType::none) {
            ui::Node f = ui::TextField(std::move(placeholder),
                                       ui::Binding<std::string>{[form, member] { return (*form).*member; },
                                                                [form, member](const std::string& value) {
                                                                    LinkForm next = *form;
                                                                    next.*member = value;
                                                                    form.set(std::move(next));
                                                                }},
                                       ui::TextFieldOptions{.contentType = type});
            f.textFieldStyle(ui::TextFieldStyle::roundedBorder);
            return f;
        };
        const auto typed = m->minor((*form).amount);
        // Needs an amount above zero, a purpose that isn't blank, and an email that is either
        // empty or has an @. The email isn't trimmed here, so a single space is neither empty nor
        // an address and keeps the button off.
        const bool valid = typed && *typed > 0 && !text::trimSpacesAndTabs((*form).what).empty() &&
                           ((*form).email.empty() || (*form).email.find('@') != std::string::npos);
        ui::Node heading =
            kit::Text("Payment link", {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold});
        heading.accessibilityTraits(ui::AccessibilityTrait::header);
        std::vector<ui::Node> rows{
            std::move(heading),
            muted("For a payment you can\u2019t take here: they pay by card on their phone.",
                  ui::TextStyle::callout),
            field("Amount (" + m->currency() + ")", &LinkForm::amount),
            field("What it\u2019s for", &LinkForm::what),
            field("Their name (optional)", &LinkForm::name, ui::ContentType::name),
            field("Their email (optional: we send it)", &LinkForm::email, ui::ContentType::emailAddress)};
        // What the action comes to is said above the buttons, in room taken as it starts.
        rows.push_back(outcomeRoom(m->busy(), *problem));
        rows.push_back(
            ui::HStack({.alignment = ui::VAlign::center},
                       {SecondaryButton{"Cancel", std::nullopt, false, false, close},
                        PrimaryButton{typed ? "Make link for " + m->money(*typed) : std::string("Make link"),
                                      std::string("Making it\u2026"), m->busy(), std::nullopt, !valid,
                                      [m, form, key = key, problem, made] {
                                          // Parsed again from the form as it stands at the press;
                                          // if that gives no amount, nothing is started. The
                                          // sheet's key goes with each try, instead of a new one
                                          // per press.
                                          if (const auto amount = m->minor((*form).amount))
                                              app::start(m, makeLink(m, *amount, *form, key, problem, made));
                                      }}}));
        content = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(rows));
    }
    content.padding(20)
        .frame(ui::FrameSpec{.minWidth = 440, .alignment = ui::Alignment::topLeading()})
        .testId("payment-link-sheet");
    return content;
}

} // namespace tandro
