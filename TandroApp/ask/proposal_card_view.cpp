/*
 * Draws one proposal as a card whose lower part depends on its status. On top come the title with
 * a status pill, the customer's message it rests on, and a preview box. A pending proposal then
 * gets its notes and the buttons to approve, edit or deny; any other gets a sentence on its
 * outcome and perhaps Undo. The card changes nothing itself: buttons run the callbacks it was
 * given, and `busy` and `takesShortcuts` are set from outside.
 */
#include "TandroApp/ask/proposal_card_view.hpp"

#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/clock.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

#include <limits>

namespace tandro {

namespace {

// The pill stays on one line at its natural size, so a long title beside it has to give way
// instead of squeezing the status.
ui::Node statusPill(const Proposal& proposal) {
    const auto look = ProposalCardView::pill(proposal);
    ui::Node pill = ui::Text(look.text);
    pill.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
        .lineLimit(1)
        .padding(ui::EdgeInsets{3, 8, 3, 8})
        .foreground(ui::Color(std::string(look.textColor)))
        .background(ui::Color(std::string(look.fill)), ui::capsule())
        .fixedSize()
        .testId("status-pill");
    return pill;
}

ui::Node hint(ui::Words keys) {
    ui::Node text = ui::Text(std::move(keys));
    text.font(ui::Font::of(ui::TextStyle::caption).designed(ui::FontDesign::monospaced)).opacity(0.75);
    return text;
}

} // namespace

// Three quite different endings, denied, cancelled and expired, share "Not sent"; the sentence
// from outcome tells them apart. A status not named here, such as "running" or "undoing", reads as
// "Working", so a new one from the service still gets a pill.
ProposalCardView::PillLook ProposalCardView::pill(const Proposal& p) {
    const std::string& s = p.status;
    if (s == "pending")
        return {"Needs your OK", Palette::accentText, Palette::accentSoft};
    if (s == "done")
        return {"Done", Palette::accentText, Palette::accentSoft};
    if (s == "failed")
        return {"Didn\u2019t work", Palette::badText, Palette::badSoft};
    if (s == "denied" || s == "cancelled" || s == "expired")
        return {"Not sent", Palette::muted, Palette::fill3};
    return {"Working", Palette::muted, Palette::fill3};
}

// For done, failed and undone the service's own result text wins, and the fixed sentence is only
// the fallback: a failed proposal with the result "No such customer" shows exactly that. The other
// named statuses ignore `result`.
std::string ProposalCardView::outcome(const Proposal& p) {
    const std::string& s = p.status;
    if (s == "done")
        return p.result.value_or("Done.");
    if (s == "running")
        return "Working on it\u2026";
    if (s == "failed")
        return p.result.value_or("That didn\u2019t work. Nothing was sent.");
    if (s == "denied")
        return "Not sent.";
    if (s == "expired")
        return "This waited too long, so it wasn\u2019t sent.";
    if (s == "cancelled")
        return "Cancelled. Nothing was sent.";
    if (s == "undoing")
        return "Undoing\u2026";
    if (s == "undone")
        return p.result.value_or("Undone.");
    // A status not handled above shows its result, or an empty line when there is none.
    return p.result.value_or("");
}

ui::Node ProposalCardView::body(ui::Context&) const {
    std::vector<ui::Node> rows;

    ui::Node title = ui::Text(proposal.title);
    title.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold)).foreground(kit::color(Palette::ink));
    rows.push_back(ui::HStack(ui::HStackOptions{ui::VAlign::firstTextBaseline, 8},
                              {std::move(title), ui::Spacer(6), statusPill(proposal)}));

    if (const auto& source = proposal.source) {
        // With the name "Ana" the line begins "Based on Ana’s message", without one "Based on a
        // customer’s message".
        const std::string who = source->name ? *source->name + "\u2019s" : "a customer\u2019s";
        ui::Node line = ui::Text("Based on " + who + " message: \u201c" + source->quote + "\u201d");
        line.font(ui::Font::of(ui::TextStyle::caption)).foreground(kit::color(Palette::muted));
        rows.push_back(std::move(line));
    }

    // Without preview lines the box is left out altogether, so no empty panel appears.
    if (const auto lines = proposal.previewLines(); !lines.empty()) {
        std::vector<ui::Node> texts;
        for (const auto& line : lines) {
            ui::Node t = ui::Text(line);
            t.font(ui::Font::of(ui::TextStyle::callout)).foreground(kit::color(Palette::ink)).textSelection();
            texts.push_back(std::move(t));
        }
        ui::Node box = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 4}, std::move(texts));
        // Padding and frame come before the background, so the fill spans the card's width with
        // the text set in from its edge.
        box.padding(ui::EdgeInsets{10, 12, 10, 12})
            .frame(ui::FrameSpec{.maxWidth = std::numeric_limits<double>::infinity(),
                                 .alignment = ui::Alignment::leading()})
            .background(kit::color(Palette::surface2), ui::roundedRectangle(12));
        rows.push_back(std::move(box));
    }

    // Everything that decides a proposal sits in this branch, so a card built after the status has
    // moved on offers no approval or denial.
    if (proposal.isPending()) {
        if (proposal.tainted) {
            ui::Node warning =
                ui::Label("Written after reading a customer\u2019s message. Check it before you approve.",
                          ui::sym::exclamationmark_triangle);
            warning.font(ui::Font::of(ui::TextStyle::caption)).foreground(kit::color(Palette::attnText));
            rows.push_back(std::move(warning));
        }
        // Uses the same isMoney() test as ownerAllows, so the note announces the confirmation on
        // just those cards whose approval asks for it.
        if (proposal.isMoney()) {
            ui::Node money = ui::Text("Money: you confirm with Touch ID.");
            money.font(ui::Font::of(ui::TextStyle::caption)).foreground(kit::color(Palette::muted));
            rows.push_back(std::move(money));
        }

        // The label grows from left to right: a spinner while busy, the word, then the key hint.
        // The hint hangs on the same flag as the shortcut itself, so a card does not advertise
        // keys it ignores.
        std::vector<ui::Node> approveLabel;
        if (busy)
            approveLabel.push_back(ui::Spinner().controlSize(ui::ControlSize::small));
        approveLabel.push_back(ui::Text("Approve"));
        if (takesShortcuts)
            approveLabel.push_back(hint("\u2318\u21a9"));
        ui::Node approveRow = ui::HStack(ui::HStackOptions{ui::VAlign::center, 6}, std::move(approveLabel));
        // The row paints its own fill because the button around it has the plain style. The fill
        // fades to 0.6 while busy, and the content shape makes the whole rounded area take the
        // click, not only the text.
        approveRow.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold))
            .foreground(kit::color(Palette::onAccent))
            .frame(ui::FrameSpec{.maxWidth = std::numeric_limits<double>::infinity(), .minHeight = 30})
            .background(kit::color(Palette::accentFill, busy ? 0.6 : 1), ui::roundedRectangle(8))
            .contentShape(ui::roundedRectangle(8));
        ui::Node approveButton = ui::Button(std::move(approveRow), approve);
        // `busy` disables every button of the card, so no second decision can be pressed from it
        // while one is under way. The shortcut depends on `takesShortcuts`, since several pending
        // cards may be on screen and would otherwise claim the same keys.
        approveButton.buttonStyle(ui::ButtonStyle::plain)
            .disabled(busy)
            .keyboardShortcut(ui::Key::returnKey(), ui::KeyModifiers::command, takesShortcuts)
            .testId("approve");

        std::vector<ui::Node> actions{std::move(approveButton)};
        // Edit appears only when its callback is given, and it has no shortcut.
        if (edit) {
            ui::Node editButton = ui::Button("Edit", *edit);
            editButton.buttonStyle(ui::ButtonStyle::bordered)
                .frame(ui::FrameSpec{.minHeight = 28})
                .disabled(busy)
                .accessibilityHint("Opens it in your browser to change before you approve")
                .testId("edit");
            actions.push_back(std::move(editButton));
        }
        std::vector<ui::Node> denyLabel{ui::Text("Don\u2019t send")};
        if (takesShortcuts)
            denyLabel.push_back(hint("\u2318\u232b"));
        ui::Node denyButton =
            ui::Button(ui::HStack(ui::HStackOptions{ui::VAlign::center, 6}, std::move(denyLabel)), deny);
        // Denying follows the same two flags as approving, with Command and Delete as its keys.
        denyButton.buttonStyle(ui::ButtonStyle::bordered)
            .frame(ui::FrameSpec{.minHeight = 28})
            .disabled(busy)
            .keyboardShortcut(ui::Key::deleteKey(), ui::KeyModifiers::command, takesShortcuts)
            .testId("deny");
        actions.push_back(std::move(denyButton));
        rows.push_back(ui::HStack(ui::HStackOptions{ui::VAlign::center, 8}, std::move(actions)));
    } else {
        ui::Node text = ui::Text(outcome(proposal));
        text.font(ui::Font::of(ui::TextStyle::callout))
            .foreground(kit::color(Palette::muted))
            .testId("outcome");
        // The spacer takes the free width and pushes Undo to the far edge of the row.
        std::vector<ui::Node> outcomeRow{std::move(text), ui::Spacer(0)};
        // Needs both a callback and an open undo window. The clock is read when the card is built,
        // so a button already shown stays after `undoUntil` passes until the card is built again.
        if (undo && proposal.canUndo(rt::clock().wall())) {
            ui::Node undoButton = ui::Button("Undo", undo);
            undoButton.buttonStyle(ui::ButtonStyle::bordered).disabled(busy).testId("undo");
            outcomeRow.push_back(std::move(undoButton));
        }
        rows.push_back(ui::HStack(ui::HStackOptions{ui::VAlign::center, 10}, std::move(outcomeRow)));
    }

    ui::Node card = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 10}, std::move(rows));
    // The accent border marks a card that still waits for an answer; the others get the plain line
    // colour. Containing the children keeps the buttons and texts separate for assistive
    // technology instead of merging them into one element.
    card.padding(14)
        .background(kit::color(Palette::surface), ui::roundedRectangle(12))
        .border(proposal.isPending() ? ui::Paint(kit::color(Palette::accent, 0.45))
                                     : ui::Paint(kit::color(Palette::line)),
                1, ui::roundedRectangle(12))
        .accessibilityElement(ui::AccessibilityChildren::contain);
    return card;
}

} // namespace tandro
