/*
 * Turns a period report into three lists of nodes, each starting with a SectionHead and going on
 * with panels. Amounts come ready from the response: apart from joining bad debts with their
 * recoveries, the code only chooses which rows to show and how to word them. Download addresses
 * come from the model for a kind of download and the web page, and go into ExportButtons that open
 * them in the browser. The small builders set their own padding, and the panel around them is
 * given 0 or 16 to suit.
 */
#include "TandroApp/kit/amount_row.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/service_day.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/reports/reports_model.hpp"
#include "TandroApp/reports/reports_view.hpp"

#include <algorithm>

// The owed, tax and download sections of the period report, and the heading and export button they are
// built from.

namespace tandro {

namespace {

using Kind = ReportsModel::Download::Kind;

ui::Node divider() {
    ui::Node line = ui::Divider();
    line.foreground(kit::color(Palette::line));
    return line;
}

ui::Node muted(ui::Words text, ui::TextStyle style = ui::TextStyle::body) {
    return kit::Text(std::move(text), {.style = style, .color = Palette::muted});
}

// Takes the place of the rows when a section has none, so its heading is not left over a blank
// space.
ui::Node emptyPanel(ui::Words text) {
    return panel(muted(std::move(text)), 16);
}

// Serves both a customer and the closing line of a currency, which differs only in its bold
// amount. The currency is passed in because one report can hold debts in several.
ui::Node owedRow(const ReportsModel& m, const std::string& name, std::int64_t total,
                 const std::vector<ReportsModel::Age>& ages, const std::string& currency, bool bold) {
    ui::Node amount =
        kit::Text(MoneyWords::money(total, currency, m.locale),
                  {.weight = bold ? ui::Weight::bold : ui::Weight::semibold, .color = Palette::ink});
    amount.monospacedDigit();
    std::string line;
    // The separator goes in only once something is on the line, so two ages read "A · B" and none
    // leave it empty.
    for (const auto& age : ages)
        line += (line.empty() ? "" : " \u00B7 ") + age.text;
    // One late age colours the whole line, since the ages share a single text node. Without ages
    // nothing is late and the line stays muted.
    const bool late = std::any_of(ages.begin(), ages.end(), [](const auto& age) { return age.late; });
    ui::Node row =
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 3},
                   {ui::HStack({.alignment = ui::VAlign::firstTextBaseline, .spacing = 8},
                               {kit::Text(name, {.weight = ui::Weight::semibold, .color = Palette::ink}),
                                ui::Spacer(), std::move(amount)}),
                    kit::Text(std::move(line), {.style = ui::TextStyle::footnote,
                                                .color = late ? Palette::badText : Palette::muted})});
    row.padding(ui::EdgeInsets{10, 14, 10, 14})
        .frame(ui::FrameSpec{.minHeight = 44})
        .accessibilityElement(ui::AccessibilityChildren::combine);
    return row;
}

// The tax to pay is passed in, not worked out from the rows above it. Credits and bad debts are
// compared with zero rather than tested for more than zero, so negative ones show too: a credit of
// -70 gets its row, while a bad debt of 0 gets none.
ui::Node taxBlock(const ReportsModel& m, const std::string& title, std::int64_t net, std::int64_t charged,
                  std::int64_t credit, std::int64_t badDebt, std::int64_t toPay) {
    ui::Node heading = kit::Text(title, {.style = ui::TextStyle::headline, .color = Palette::ink});
    heading.accessibilityTraits(ui::AccessibilityTrait::header);
    std::vector<ui::Node> rows{std::move(heading), AmountRow{"Sales before tax", m.money(net)},
                               AmountRow{"Tax charged", m.money(charged)}};
    if (credit != 0)
        rows.push_back(AmountRow{"Credit notes", m.money(credit)});
    if (badDebt != 0)
        rows.push_back(AmountRow{"Bad debts", m.money(badDebt)});
    rows.push_back(AmountRow{"Tax to pay", m.money(toPay), true});
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(rows));
}

// All five parameters are strings, so a swapped pair would still compile. The name and note are
// the row's text, the title is the button's short word, and the label is its longer wording.
ui::Node downloadRow(const std::string& name, const std::string& note, const std::string& label,
                     const std::string& url, const std::string& title) {
    ui::Node row =
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 12},
                   {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                               {kit::Text(name, {.weight = ui::Weight::semibold, .color = Palette::ink}),
                                muted(note, ui::TextStyle::footnote)}),
                    ui::Spacer(8), ExportButton{title, label, url}});
    row.padding(ui::EdgeInsets{10, 14, 10, 14});
    return row;
}

/// A divider with room above and below, between tax blocks.
ui::Node spacedDivider() {
    ui::Node line = divider();
    line.padding(ui::Edge::vertical, 8);
    return line;
}

} // namespace

// The note and the action are both optional. The action is called here, each time the head is
// built, and without one an empty node fills its place.
ui::Node SectionHead::body(ui::Context&) const {
    ui::Node heading = kit::Text(title, {.style = ui::TextStyle::headline, .color = Palette::ink});
    heading.accessibilityTraits(ui::AccessibilityTrait::header);
    std::vector<ui::Node> words{std::move(heading)};
    if (note) {
        ui::Node text = muted(*note, ui::TextStyle::footnote);
        // The width stays flexible while the height is held at what the text needs, so a long note
        // wraps instead of being cut off.
        text.fixedSize(false, true);
        words.push_back(std::move(text));
    }
    ui::Node head =
        ui::HStack({.alignment = ui::VAlign::bottom, .spacing = 10},
                   {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2}, std::move(words)),
                    ui::Spacer(8), action ? action() : ui::Empty()});
    head.padding(ui::Edge::horizontal, 2);
    return head;
}

// WebButton takes the address before the label, the other way round from ExportButton.
ui::Node ExportButton::body(ui::Context&) const {
    // The browser opens only https addresses and web servers on this machine.
    ui::Node button = WebButton{title, url, label};
    button.buttonStyle(ui::ButtonStyle::bordered).frame(ui::FrameSpec{.minHeight = 28});
    return button;
}

std::vector<ui::Node> ReportsView::owed(const SalesReportsResponse& report) const {
    const ReportsModel& m = *model;
    std::vector<ui::Node> parts{SectionHead{
        "Owed by age",
        "Unpaid invoices as of today, " + ServiceDay::shortDay(report.owed.asOf, m.locale) + ".",
        [url = m.url(ReportsModel::Download::of(Kind::owed), webPage)] {
            // The address was worked out when the section was built and is captured by value, so
            // the action needs neither the model nor this view when the head calls it later.
            return ui::Node(ExportButton{"Spreadsheet", "Download owed by age as a spreadsheet", url});
        }}};
    if (report.owed.currencies.empty())
        parts.push_back(emptyPanel("Nothing is owed right now."));
    for (const auto& entry : report.owed.currencies) {
        std::vector<ui::Node> rows;
        // Dividers go before every customer but the first, and one more sets off the closing line:
        // three customers give four rows and three dividers. An entry without customers would open
        // with that last divider.
        for (std::size_t i = 0; i < entry.customers.size(); ++i) {
            const auto& customer = entry.customers[i];
            if (i > 0)
                rows.push_back(divider());
            rows.push_back(owedRow(m, customer.name.empty() ? "No name" : customer.name,
                                   customer.amounts.total, m.ages(customer.amounts, entry.currency),
                                   entry.currency, false));
        }
        rows.push_back(divider());
        rows.push_back(owedRow(m, "All customers", entry.totals.total, m.ages(entry.totals, entry.currency),
                               entry.currency, true));
        // The panel gets no padding because owedRow brings its own, which lets the dividers run
        // from edge to edge.
        ui::Node shown =
            panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(rows)), 0);
        // The currency as identity relies on each one coming once in the report.
        shown.id(entry.currency);
        parts.push_back(std::move(shown));
    }
    return parts;
}

std::vector<ui::Node> ReportsView::tax(const SalesReportsResponse& report) const {
    const auto m = model;
    // The note follows the report on screen, also while one on the other basis loads.
    const std::string note =
        report.period.basis.rawValue == "cash"
            ? "Tax on the money you received, " + m->range() + "."
            : "Tax on invoices dated " + m->range() + ", with credit notes and bad debts.";
    std::vector<ui::Node> parts{SectionHead{
        "Tax summary", note, [url = m->url(ReportsModel::Download::of(Kind::tax), webPage)] {
            return ui::Node(ExportButton{"Spreadsheet", "Download the tax summary as a spreadsheet", url});
        }}};
    // The picker writes straight into the model's basis. Its values "accrual" and "cash" are raw
    // basis names, and "cash" must stay the same word that the note above compares with. It is
    // added before the check for rows, so the person can change the basis even when the period
    // shows no tax.
    ui::Node picker = ui::Picker("Count tax by", ui::bind(m, &ReportsModel::basis),
                                 std::vector<ui::PickerChoice<std::string>>{{"accrual", "By invoice date"},
                                                                            {"cash", "By payment date"}},
                                 ui::PickerStyle::segmented);
    picker.frame(ui::FrameSpec{.maxWidth = 420}).testId("basis-picker");
    parts.push_back(std::move(picker));
    const auto& rows = report.tax.rows;
    if (rows.empty()) {
        parts.push_back(emptyPanel("No tax in this period."));
        return parts;
    }
    std::vector<ui::Node> blocks;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (i > 0)
            blocks.push_back(spacedDivider());
        // Bad debts and what was later recovered share one row: -500 and 200 show as -300. If the
        // two cancel out, taxBlock leaves the row away.
        blocks.push_back(taxBlock(*m, row.name, row.salesNet, row.salesTax, row.creditTax,
                                  row.badDebtTax + row.recoveryTax, row.netTax));
    }
    // For a single tax the total would only repeat its block. The totals are the report's own and
    // can't be had by adding up the blocks, as two taxes can be charged on the same sales: 1000 of
    // sales with taxes of 50 and 70 has a net of 1000, not 2000, and a tax of 120.
    if (rows.size() >= 2) {
        const auto& t = report.tax.totals;
        blocks.push_back(spacedDivider());
        blocks.push_back(taxBlock(*m, "Total", t.salesNet, t.salesTax, t.creditTax,
                                  t.badDebtTax + t.recoveryTax, t.netTax));
    }
    // Tax blocks have no padding of their own, so the panel supplies it.
    parts.push_back(
        panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(blocks)), 16));
    return parts;
}

std::vector<ui::Node> ReportsView::downloads(const SalesReportsResponse& report) const {
    const ReportsModel& m = *model;
    // Capturing by reference is enough here, since the addresses are all made before this function
    // returns.
    const auto address = [&](Kind kind) { return m.url(ReportsModel::Download::of(kind), webPage); };
    std::vector<ui::Node> rows{downloadRow("Invoices", "With status and what\u2019s left to pay",
                                           "Download the invoices list", address(Kind::invoices), "Download"),
                               divider(),
                               downloadRow("Payments", "Every way of paying, with fees, tips and surcharges",
                                           "Download the payments list", address(Kind::payments),
                                           "Download")};
    // The row and its divider are added together, so leaving both out never puts two dividers side
    // by side: four rows have three dividers, and three rows have two.
    if (report.can.accounting) {
        rows.push_back(divider());
        rows.push_back(downloadRow(
            "For your accounting app", "One month of sales, refunds, fees, payouts and tax, ready to import",
            "Choose a month for your accounting app", address(Kind::accounting), "Choose"));
    }
    rows.push_back(divider());
    rows.push_back(downloadRow(
        "Export records", "Every invoice, estimate and credit note as a PDF, plus the lists, in one file",
        "Export records for this period", address(Kind::records), "Export"));
    // The empty action leaves the head without a button, as each row below carries its own.
    return {SectionHead{"Lists and records",
                        "Everything " + m.range() +
                            ", to open in a spreadsheet or keep for your records. They download on the web.",
                        {}},
            panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(rows)), 0)};
}

} // namespace tandro
