/*
 * Builds the sheets that change an invoice's money, along with the coroutines their buttons start.
 * The payment sheet parses its amount field on each build and again on the press, then makes one
 * model call and closes when no problem comes back. The credit sheet takes two steps: a review
 * request stores a preview in view state, and only a preview without a problem of its own turns
 * the primary button into the one that saves. Both steps read one form and one review record
 * through shared state handles. The line picker writes its choices back into that form through the
 * binding it is given.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/amount_row.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/sales/invoice_detail_view.hpp"
#include "TandroApp/sales/sales_parts.hpp"
#include "base/text/money_format.hpp"
#include "base/text/trim.hpp"

// The invoice's money sheets: recording a payment taken elsewhere, and a credit note or a cancellation that
// the service previews before anything is saved.

namespace tandro {

using namespace sales;

namespace {

/// A binding to one member of a form kept in view state.
template <class Form, class T> ui::Binding<T> member(ui::State<Form> form, T Form::*field) {
    // Both lambdas hold copies of the state handle and the member pointer, so the binding refers
    // to no local of the body that made it. The setter goes through `update`, so the other fields
    // keep whatever the state holds when the write happens.
    return ui::Binding<T>{
        [form, field] { return (*form).*field; },
        [form, field](T value) { form.update([&](Form& now) { now.*field = std::move(value); }); }};
}

/// Minor units as the amount field reads them back: the digits `minor` takes for the business currency and
/// a point (1000 yen reads "1000", never "10.00").
std::string typedAmount(std::int64_t minorUnits, int digits) {
    // The sign is set aside so that the padding and the point work on digits alone. With two
    // digits, -5 goes "5", "005", "0.05" and comes back as "-0.05".
    const bool negative = minorUnits < 0;
    // The minus is erased from the text rather than the number being negated, because negating the
    // smallest 64-bit value would overflow.
    std::string magnitude = std::to_string(minorUnits);
    if (negative)
        magnitude.erase(0, 1);
    if (digits > 0) {
        // Pads to one digit more than the fraction needs, so there is a zero before the point.
        // With two digits, "50" gets one zero and ends as "0.50", while "123" is long enough
        // already and ends as "1.23".
        if (magnitude.size() <= static_cast<std::size_t>(digits))
            magnitude.insert(0, static_cast<std::size_t>(digits) + 1 - magnitude.size(), '0');
        magnitude.insert(magnitude.size() - static_cast<std::size_t>(digits), ".");
    }
    return (negative ? "-" : "") + magnitude;
}

} // namespace

// Recording a payment.

namespace {

// The amount stays as typed text, so a half-written value survives a rebuild. It becomes minor
// units only where `SalesModel::minor` parses it.
struct PaymentForm {
    std::string amount;
    SalesModel::PaymentMethod method = SalesModel::PaymentMethod::etransfer;
    WallTime paidOn{};
    std::string reference;
    bool receipt = true;
    bool operator==(const PaymentForm&) const = default;
};

// Takes its arguments by value because a coroutine can outlive the button press that started it,
// and references into the sheet might not. `close(true)` runs only when the model returns no
// problem; otherwise the sheet stays open with what was typed.
rt::Task<void> recording(std::shared_ptr<SalesModel> model, std::string invoiceId, std::int64_t amount,
                         PaymentForm form, std::string key, ui::State<std::optional<Problem>> problem,
                         std::function<void(bool)> close) {
    auto saving = model->recordPayment(std::move(invoiceId), amount, form.method, form.paidOn, form.reference,
                                       form.receipt, std::move(key));
    auto result = co_await std::move(saving);
    // Set on success as well: an empty result clears the message left by an earlier failed try.
    problem.set(result);
    if (!result && close)
        close(true);
}

} // namespace

ui::Node RecordPaymentSheet::body(ui::Context& context) const {
    const auto m = model;
    const auto methods = SalesModel::choices(invoice.currency);
    PaymentForm start{};
    // The field starts at the full balance, so settling the invoice needs no typing. A balance of
    // 12550 with two fraction digits starts as "125.50".
    start.amount = typedAmount(invoice.balance, text::currencyFractionDigits(m->currency()));
    // The form's default method may not be among those offered for the invoice's currency. The
    // start value then moves to bank transfer before the state is created.
    if (std::find(methods.begin(), methods.end(), start.method) == methods.end())
        start.method = SalesModel::PaymentMethod::bank_transfer;
    // The start date is the model clock's present moment, and the picker below takes the same
    // clock as its latest date, so a payment can't be dated ahead.
    start.paidOn = m->clock();
    auto form = context.state<PaymentForm>("form", start);
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    const auto money = [&](std::int64_t amount) {
        return MoneyWords::money(amount, invoice.currency, m->locale);
    };
    // Empty when the text can't be read as an amount. That one result decides the overpayment
    // line, the amount in the button's label and whether the button can be pressed.
    const auto parsed = m->minor((*form).amount);
    std::vector<ui::PickerChoice<SalesModel::PaymentMethod>> offered;
    for (const auto method : methods)
        offered.push_back({method, std::string(SalesModel::title(method))});
    std::vector<ui::Node> rows{
        sheetTitle("Record a payment"),
        muted(invoice.number.value_or("Invoice") + " \u00B7 still owed " + money(invoice.balance)),
        sheetField("Amount", member(form, &PaymentForm::amount)),
        ui::Picker("How they paid", member(form, &PaymentForm::method), std::move(offered)),
        ui::DatePicker("Paid on", member(form, &PaymentForm::paidOn),
                       ui::DatePickerOptions{.parts = ui::DateParts::date, .latest = m->clock()}),
        sheetField("Reference (optional)", member(form, &PaymentForm::reference)),
        ui::Toggle("Email them the receipt", member(form, &PaymentForm::receipt))};
    // Paying too much is allowed and only explained. With 5000 owed and 6000 typed, the line
    // speaks of the extra 1000, and the button stays enabled because only an unreadable amount
    // disables it.
    if (parsed && *parsed > invoice.balance)
        rows.push_back(muted("That\u2019s " + money(*parsed - invoice.balance) +
                                 " more than they owe. It\u2019s kept as their credit.",
                             ui::TextStyle::caption));
    // What the action comes to is said above the buttons, in room taken as it starts.
    rows.push_back(outcomeRoom(m->busy(), *problem));
    // Cancel closes with `false` and success closes with `true`, which lets the owner of the sheet
    // tell whether a payment was recorded.
    rows.push_back(ui::HStack(
        {.alignment = ui::VAlign::center},
        {SecondaryButton{"Cancel", std::nullopt, false, false, [close = close] { close(false); }},
         PrimaryButton{"Record " + (parsed ? money(*parsed) : std::string("the payment")),
                       std::string("Recording\u2026"), m->busy(), std::nullopt, !parsed,
                       [m, id = invoice.id, form, problem, key = key, close = close] {
                           // The amount is parsed again from the live form at the press, not taken
                           // from the build that made the button. The key comes from the sheet's
                           // own field, so a second press after a failure sends the same key as
                           // the first.
                           const auto amount = m->minor((*form).amount);
                           if (amount)
                               app::start(m, recording(m, id, *amount, *form, key, problem, close));
                       }}}));
    return sheetColumn(std::move(rows), 440, "record-payment-sheet");
}

// The credit note or cancellation.

namespace {

// The typed amount and the picked lines are kept side by side, and `byLine` says which of the two
// the sheet shows. Switching between them loses neither.
struct CreditForm {
    std::string amount;
    bool byLine = false;
    SalesModel::Picked picked;
    SalesModel::CreditReason reason = SalesModel::CreditReason::wrong_details;
    std::string reasonText;
    // Empty until a preview suggests a value or the person picks one. Once filled it is sent with
    // each later request, and `previewing` no longer replaces it.
    std::optional<std::string> outcome;
    bool notify = true;
    bool operator==(const CreditForm&) const = default;
};

/// What the sheet knows of its preview: the last answer taken, whether one is being asked, the last failure,
/// and the generation of the request whose answer may still land.
struct Review {
    std::optional<CreditPreviewResponse> preview;
    bool reviewing = false;
    std::optional<Problem> problem;
    std::uint64_t generation = 0;
    bool operator==(const Review&) const = default;
};

// The handlers and coroutines each carry a copy of this. The form and the review are state
// handles, so a coroutine that resumes later sees edits made meanwhile, which the generation check
// depends on.
struct CreditState {
    std::shared_ptr<SalesModel> model;
    std::string invoiceId;
    bool cancel = false;
    ui::State<CreditForm> form;
    ui::State<Review> review;

    // Empty for a cancellation, for a credit by amount, and when no line is picked. The sheet
    // relies on the last case to keep Review disabled until there is something to credit.
    [[nodiscard]] std::optional<SalesModel::Picked> lines() const {
        if (cancel || !(*form).byLine || !SalesModel::picks((*form).picked))
            return std::nullopt;
        return (*form).picked;
    }
    /// A change of what is credited drops the preview and any answer still on its way.
    void edited() const {
        // Raising the generation without sending a request is what cancels the pending answer: one
        // asked as 4 returns to find 5 and is ignored. `reviewing` has to be cleared here, because
        // the ignored answer returns before the step that would clear it.
        review.update([](Review& now) {
            now.preview.reset();
            now.reviewing = false;
            ++now.generation;
        });
    }
};

// Asks for a preview of the form as it stands. If two requests overlap as generations 1 and 2,
// answer 1 finds 2 in the state and leaves everything alone, whichever of them arrives first.
rt::Task<void> previewing(CreditState state) {
    std::uint64_t asked = 0;
    state.review.update([&](Review& now) {
        // The old failure goes at once but the old preview stays, so a panel already on screen
        // doesn't vanish while a new answer is worked out.
        now.reviewing = true;
        now.problem.reset();
        asked = ++now.generation;
    });
    // A snapshot taken before the first suspension, so the amount and the outcome in the request
    // belong to the same moment.
    const CreditForm form = *state.form;
    auto asking = state.model->creditPreview(state.invoiceId, state.cancel, state.model->minor(form.amount),
                                             state.lines(), form.outcome);
    auto got = co_await std::move(asking);
    // Only the answer to the latest request lands, so the preview confirmed is the one on screen.
    if ((*state.review).generation != asked)
        co_return;
    // Fills the outcome only while the form has none, taking the preview's own value first and its
    // default second. `p` refers into `got.preview`, so this has to come before the move below.
    if (!(*state.form).outcome && got.preview) {
        const auto& p = *got.preview;
        std::optional<std::string> chosen = p.outcome ? std::optional<std::string>(p.outcome->rawValue)
                                            : p.defaultOutcome
                                                ? std::optional<std::string>(p.defaultOutcome->rawValue)
                                                : std::nullopt;
        if (chosen)
            state.form.update([&](CreditForm& now) { now.outcome = chosen; });
    }
    // An answer without a preview also removes the one on screen, which turns the primary button
    // back into Review.
    state.review.update([&](Review& now) {
        now.preview = std::move(got.preview);
        now.problem = std::move(got.problem);
        now.reviewing = false;
    });
}

// `shown` is the preview the button was built with, handed on to the model so the save carries the
// figures the person saw. As in `recording`, values rather than references have to survive the
// suspension.
rt::Task<void> saving(CreditState state, CreditPreviewResponse shown, std::string key,
                      std::function<void()> close) {
    const CreditForm form = *state.form;
    std::optional<std::string> outcome = form.outcome;
    // The form's outcome wins, and the preview's settled one fills the gap. The default needs no
    // mention here, since `previewing` has already written it into the form.
    if (!outcome && shown.outcome)
        outcome = shown.outcome->rawValue;
    // A cancellation sends neither an amount nor lines: the amount is dropped here and `lines()`
    // comes back empty when `cancel` is set.
    auto issuing = state.model->credit(
        state.invoiceId, shown, state.cancel ? std::nullopt : state.model->minor(form.amount), state.lines(),
        form.reason, form.reasonText, outcome, form.notify, std::move(key));
    auto result = co_await std::move(issuing);
    // A failed save drops the preview, so the primary button becomes Review again and the figures
    // have to be fetched anew before another try. On success the problem is cleared and the
    // preview stays until the sheet closes.
    state.review.update([&](Review& now) {
        now.problem = result;
        if (result)
            now.preview.reset();
    });
    if (!result && close)
        close();
}

// Amounts are worded in the preview's own currency. The panel also holds controls that write to
// the form, so it takes the whole state and not just the response.
ui::Node reviewPanel(const CreditState& state, const CreditPreviewResponse& p, const text::Locale& locale) {
    const auto money = [&](std::int64_t amount) { return MoneyWords::money(amount, p.currency, locale); };
    std::vector<ui::Node> rows{
        kit::Text(p.creditNote.title + " " + p.creditNote.number + " \u00B7 " + money(p.creditNote.total),
                  {.style = ui::TextStyle::headline}),
        kit::Text(p.summary)};
    // The live form can be asked here because switching between amount and lines goes through
    // `edited()`, which drops the preview. A panel on screen therefore matches the mode it was
    // reviewed in.
    if ((*state.form).byLine)
        for (std::size_t i = 0; i < p.creditNote.lines.size(); ++i) {
            const auto& line = p.creditNote.lines[i];
            ui::Node row = AmountRow{InvoiceDetailView::qty(line.qtyMilli, locale) + " \u00D7 " + line.name,
                                     money(line.amount)};
            // The position goes into the id because two lines of a note may have the same name.
            row.id("note-line-" + std::to_string(i));
            rows.push_back(std::move(row));
        }
    // Choices that are allowed go into the picker. A refused one is listed below it with its
    // reason, and a refused one without a reason isn't shown.
    if (p.moneyQuestion) {
        std::vector<ui::PickerChoice<std::string>> allowed;
        for (const auto& choice : p.choices)
            if (choice.allowed)
                allowed.push_back({choice.choice.rawValue, SalesModel::choiceTitle(choice.choice.rawValue)});
        rows.push_back(
            ui::Picker("The money they paid",
                       ui::Binding<std::string>{[form = state.form] { return (*form).outcome.value_or(""); },
                                                [state](std::string chosen) {
                                                    // The choice has to be stored before the new preview
                                                    // starts, because `previewing` copies the form at
                                                    // its beginning. `edited()` is left out on purpose
                                                    // of the flow: the panel holding this picker stays
                                                    // up while the new answer is on its way.
                                                    state.form.update([&](CreditForm& now) {
                                                        now.outcome = std::move(chosen);
                                                    });
                                                    app::start(state.model, previewing(state));
                                                }},
                       std::move(allowed)));
        for (const auto& choice : p.choices)
            if (!choice.allowed && choice.reason)
                rows.push_back(muted(SalesModel::choiceTitle(choice.choice.rawValue) + ": " + *choice.reason,
                                     ui::TextStyle::caption));
    }
    rows.push_back(AmountRow{"Still owed after", money(p.balanceAfter), true});
    // When the notice is locked there is no toggle, only a line saying how the note reaches them.
    // When it isn't locked, the toggle needs an email address, and without one nothing is shown.
    if (p.notifyLocked)
        rows.push_back(muted(p.emailTo ? *p.emailTo + " gets the note by email."
                                       : "They get the note: share its link, since they have no email.",
                             ui::TextStyle::caption));
    else if (p.emailTo)
        rows.push_back(ui::Toggle("Email it to " + *p.emailTo, member(state.form, &CreditForm::notify)));
    if (p.warning)
        rows.push_back(keyedNote(Problem{*p.warning, "", Problem::Tone::attention}, "warning"));
    // Unlike the warning above, a problem inside the preview also withholds the saving button: the
    // sheet offers Review in its place.
    if (p.problem)
        rows.push_back(keyedNote(Problem{*p.problem, "", Problem::Tone::bad}));
    ui::Node block = panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(rows)), 12);
    block.testId("credit-review");
    return block;
}

} // namespace

ui::Node CreditSheet::body(ui::Context& context) const {
    const auto m = model;
    const CreditState state{m, invoice.id, cancel, context.state<CreditForm>("form", CreditForm{}),
                            context.state<Review>("review", Review{})};
    const CreditForm& form = *state.form;
    const Review& review = *state.review;
    // What is credited: a change drops the preview.
    const auto credited = [state](auto CreditForm::*field) {
        using T = std::remove_cvref_t<decltype(std::declval<CreditForm>().*field)>;
        return ui::Binding<T>{[state, field] { return (*state.form).*field; },
                              [state, field](T value) {
                                  // Writing the value already held changes nothing that is
                                  // credited, so it must not cost the person their preview.
                                  if ((*state.form).*field == value)
                                      return;
                                  // The form is changed first and the preview dropped second. The
                                  // reason, the explanation and the email toggle use plain
                                  // `member` bindings instead, since they don't alter the sums.
                                  state.form.update([&](CreditForm& now) { now.*field = std::move(value); });
                                  state.edited();
                              }};
    };
    const std::string number = invoice.number.value_or("the invoice");
    std::vector<ui::Node> rows{sheetTitle(cancel ? "Cancel " + number : "Credit note for " + number)};
    // A cancellation takes the invoice as a whole, so it asks for no amount or lines. An invoice
    // without lines gets no switch either, which leaves `byLine` at false and the amount field
    // showing.
    if (!cancel) {
        if (!invoice.lines.empty())
            rows.push_back(
                ui::Picker(ui::Text("Credit"), credited(&CreditForm::byLine),
                           std::vector<ui::PickerChoice<bool>>{{false, "An amount"}, {true, "Lines"}},
                           ui::PickerStyle::segmented));
        if (form.byLine)
            rows.push_back(CreditLinePicker{invoice, credited(&CreditForm::picked),
                                            [m, currency = invoice.currency](std::int64_t amount) {
                                                return MoneyWords::money(amount, currency, m->locale);
                                            },
                                            m->locale});
        else
            rows.push_back(sheetField("How much to take off (tax included)", credited(&CreditForm::amount)));
    }
    std::vector<ui::PickerChoice<SalesModel::CreditReason>> reasons;
    for (const auto reason : SalesModel::allCreditReasons)
        reasons.push_back({reason, std::string(SalesModel::title(reason))});
    rows.push_back(ui::Picker("Why", member(state.form, &CreditForm::reason), std::move(reasons)));
    const bool other = form.reason == SalesModel::CreditReason::other;
    rows.push_back(sheetField(other ? "Say why" : "A few words (optional)",
                              member(state.form, &CreditForm::reasonText)));
    // The spinner is for a first review only. When a preview is already up, its panel remains in
    // place while the next answer is awaited.
    if (review.reviewing && !review.preview && !review.problem) {
        ui::Node spinner = ui::Spinner();
        spinner.controlSize(ui::ControlSize::small);
        rows.push_back(ui::HStack({.alignment = ui::VAlign::center, .spacing = 8},
                                  {std::move(spinner), muted("Working it out\u2026")}));
    }
    if (review.preview)
        rows.push_back(reviewPanel(state, *review.preview, m->locale));
    // By line, at least one line must be picked; by amount, the text must parse. A cancellation
    // has nothing to fill in here and is complete from the start.
    const bool incomplete =
        !cancel && (form.byLine ? !state.lines().has_value() : !m->minor(form.amount).has_value());
    // Spaces and tabs alone don't count as an explanation when the reason is "other". For the
    // other reasons the text is optional.
    const bool unexplained = other && text::trimSpacesAndTabs(form.reasonText).empty();
    ui::Node primary = ui::Empty();
    // The press handler copies the preview from this build, so what is saved is what this button
    // was drawn beside, even if the state changes later.
    if (review.preview && !review.preview->problem)
        primary = PrimaryButton{cancel ? "Cancel the invoice" : "Issue the credit note",
                                std::string("Saving\u2026"),
                                m->busy(),
                                std::nullopt,
                                false,
                                [state, shown = *review.preview, key = key, close = close] {
                                    app::start(state.model, saving(state, shown, key, close));
                                }};
    else
        primary =
            PrimaryButton{"Review", std::nullopt, false, std::nullopt, incomplete || unexplained, [state] {
                              app::start(state.model, previewing(state));
                          }};
    rows.push_back(outcomeRoom(m->busy(), review.problem));
    rows.push_back(
        ui::HStack({.alignment = ui::VAlign::center},
                   {SecondaryButton{"Back", std::nullopt, false, false, close}, std::move(primary)}));
    return sheetColumn(std::move(rows), 480, "credit-sheet");
}

// The line picker.

ui::Node CreditLinePicker::body(ui::Context&) const {
    std::vector<ui::Node> rows;
    // One snapshot of the picks serves the drawing of all rows. The handlers below don't use it:
    // they read the binding again when they run.
    const auto chosen = picked.get();
    for (const auto& line : invoice.lines) {
        const auto found = chosen.find(line.id);
        // Quantities are in thousandths, so 1000 is one unit. A line missing from the map counts
        // as zero and is drawn unticked.
        const std::int64_t qty = found == chosen.end() ? 0 : found->second;
        const bool checked = qty > 0;
        ui::Node name = kit::Text(line.name, {.weight = ui::Weight::semibold});
        name.lineLimit(2);
        ui::Node amount = kit::Text(money(line.amount));
        amount.monospacedDigit();
        ui::Node label =
            ui::HStack({.alignment = ui::VAlign::center},
                       {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1},
                                   {std::move(name), muted(InvoiceDetailView::qty(line.qtyMilli, locale) +
                                                               " \u00D7 " + money(line.unitPrice),
                                                           ui::TextStyle::caption)}),
                        ui::Spacer(), std::move(amount)});
        ui::Node check =
            ui::Toggle(std::move(label),
                       ui::Binding<bool>{[checked] { return checked; },
                                         [picked = picked, id = line.id, whole = line.qtyMilli](bool on) {
                                             // Starting from the current map keeps picks made on
                                             // other lines since this build. Ticking takes the
                                             // line's whole quantity, such as 2500 for two and a
                                             // half, and unticking erases the entry instead of
                                             // leaving a zero behind.
                                             auto next = picked.get();
                                             if (on)
                                                 next[id] = whole;
                                             else
                                                 next.erase(id);
                                             picked.set(std::move(next));
                                         }});
        check.toggleStyle(ui::ToggleStyle::checkbox);
        std::vector<ui::Node> row{std::move(check)};
        // A stepper makes sense only for a whole number of units above one. A quantity of 3000
        // gets steps from 1 to 3; 1000 has nothing to choose, and 2500 can only be credited in
        // full.
        if (checked && line.qtyMilli >= 2000 && line.qtyMilli % 1000 == 0) {
            const std::int64_t units = line.qtyMilli / 1000;
            const std::int64_t value = qty / 1000;
            const std::string words = std::to_string(value) + " of " + std::to_string(units);
            ui::Node count = kit::Text(words, {.style = ui::TextStyle::callout});
            count.monospacedDigit();
            ui::Node stepper =
                ui::Stepper(std::move(count),
                            ui::Binding<std::int64_t>{[value] { return value; },
                                                      [picked = picked, id = line.id](std::int64_t n) {
                                                          auto next = picked.get();
                                                          // Steps count units, so the value goes back to
                                                          // thousandths: 2 is stored as 2000. The range starts
                                                          // at 1, which leaves the checkbox as the way to take
                                                          // a line out.
                                                          next[id] = n * 1000;
                                                          picked.set(std::move(next));
                                                      }},
                            1, units);
            stepper.padding(ui::Edge::leading, 22)
                .accessibilityLabel("How many of " + line.name)
                .accessibilityValue(words);
            row.push_back(std::move(stepper));
        }
        ui::Node block = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(row));
        block.padding(ui::Edge::vertical, 6).frame(ui::FrameSpec{.minHeight = 44}).id(line.id);
        rows.push_back(std::move(block));
        rows.push_back(ui::Divider());
    }
    ui::Node note =
        muted("Tax is taken off at the invoice\u2019s rates. Review shows the note before anything is saved.",
              ui::TextStyle::caption);
    note.padding(ui::Edge::top, 6);
    rows.push_back(std::move(note));
    ui::Node list = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(rows));
    list.testId("credit-lines");
    return list;
}

} // namespace tandro
