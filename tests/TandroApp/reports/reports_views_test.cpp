/*
 * Mounts the reports and end-of-day screens in a test host and checks what they draw, when they
 * ask the server and what they leave alone. A test first sets the answer for a path, then mounts
 * the view, which loads on appearing, and then works the controls as a person would. Request
 * counts run from the start of a test, so an unchanged count proves that a step sent nothing.
 * Where only the drawing matters, a test writes a changed report straight into the model and
 * settles the host, which redraws without a request.
 */
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/reports/end_of_day_view.hpp"
#include "TandroApp/reports/reports_model.hpp"
#include "TandroApp/reports/reports_view.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "platform/workspace/fake_workspace.hpp"
#include "tests/TandroApp/reports/reports_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::reports_test;

namespace {

const app::WebPage webPage = [](const std::string& path) { return "https://app.example.com" + path; };

/// The day as the reports screen shows it: scrolled, a failure while a day shows past its last row.
struct DayPage {
    std::shared_ptr<ReportsModel> model;
    bool wide = true;

    ui::Node body(ui::Context&) const { return ui::ScrollView(EndOfDayView{model, webPage, wide}); }
};

struct ReportsViews : Fixture {
    // Counts the period requests sent so far, the one made on appearing included.
    std::size_t loads() const { return sent("reports/period").size(); }
    std::size_t dayLoads() const { return sent("reports/end-of-day").size(); }
    // The narrow form is put in a navigation stack, because there the end of day opens as a page
    // of its own; the wide form swaps its content in place and needs no stack.
    ui::test::Host& show(bool wide = true, ui::test::HostOptions options = window()) {
        if (wide)
            return mount(ReportsView{model, webPage, true}, std::move(options));
        return mount(ui::NavigationStack(ReportsView{model, webPage, false}), std::move(options));
    }
    ui::test::Host& showDay(bool wide = true) { return mount(DayPage{model, wide}); }
    // The report is encoded to JSON and served as an answer, so it reaches the screen through the
    // model's own load and decoding.
    void answerPeriod(SalesReportsResponse report) {
        answer("reports/period", Step::json(200, json::encode(report)));
    }
    void answerDay(EndOfDayResponse day) { answer("reports/end-of-day", Step::json(200, json::encode(day))); }
    /// The texts of the section headings in the order they are drawn.
    std::vector<std::string> headings(const Element& within) const {
        std::vector<std::string> out;
        // The header trait alone is not enough: a header in another text style, such as a title,
        // is not a section heading and is left out.
        for (const auto& e : within.findAll(by::kind(ui::Kind::Text)))
            if (e.hasTrait(ui::AccessibilityTrait::header) && e.font().style == ui::TextStyle::headline)
                out.push_back(e.text());
        return out;
    }
};

// The reports screen.

TEST_F(ReportsViews, ANewModelShowsTheLoadingControlUnderThePeriodAndLoadsOnce) {
    // The answer arrives one second late on the test clock, which leaves a moment to see the
    // spinner before advance() delivers it.
    answer("reports/period", Step::json(200, periodJSON()).after(1));
    auto& host = show();
    EXPECT_TRUE(host.has(by::testId("period")));
    EXPECT_TRUE(host.has(by::kind(ui::Kind::Spinner)));
    EXPECT_EQ(host.find(by::testId("period-picker")).selectedOption(), "This month");
    host.advance(rt::secs(1));
    EXPECT_FALSE(host.has(by::kind(ui::Kind::Spinner)));
    EXPECT_TRUE(host.has(by::text("Paid this month")));
    EXPECT_TRUE(host.has(by::text("Dec 1 to Dec 9, 2026")));
    EXPECT_EQ(loads(), 1u);
}

TEST_F(ReportsViews, APresetLoadsOnceAndTheSamePresetAgainDoesNot) {
    answerPeriod(period());
    auto& host = show();
    host.find(by::testId("period-picker")).select("Last quarter");
    EXPECT_EQ(model->preset.peek(), "last-quarter");
    // One load from appearing and one from the new preset. Choosing the same preset again below
    // must leave the count at two.
    EXPECT_EQ(loads(), 2u);
    host.find(by::testId("period-picker")).select("Last quarter");
    EXPECT_EQ(loads(), 2u);
    EXPECT_EQ(query(sent("reports/period").back()), "basis=accrual&period=last-quarter");
}

TEST_F(ReportsViews, ChoosingDatesStartsAtTheShownPeriodAndOnlyShowLoads) {
    answerPeriod(period());
    auto& host = show();
    // Changing the preset to custom sends nothing by itself, since the days copied from the shown
    // report would bring the same figures again.
    host.find(by::testId("period-picker")).select("Choose dates");
    EXPECT_EQ(loads(), 1u) << "a report on the same basis is held";
    const auto from = host.find(by::testId("from"));
    EXPECT_EQ(ReportsModel::ymd(from.props<ui::DatePickerProps>().value, model->zone.calendar()),
              "2026-12-01");
    const auto day = [&](const std::string& text) {
        return *ReportsModel::date(text, model->zone.calendar());
    };
    // Moving a date only changes the choice. Loading at each picker change would ask for ranges
    // the person has not finished choosing.
    host.find(by::testId("from")).setDate(day("2026-11-15"));
    EXPECT_EQ(loads(), 1u);
    // Neither picker offers a day past the other.
    EXPECT_EQ(host.find(by::testId("from")).props<ui::DatePickerProps>().latest, model->to.peek());
    EXPECT_EQ(host.find(by::testId("to")).props<ui::DatePickerProps>().earliest, day("2026-11-15"));
    host.find(by::button("Show")).tap();
    EXPECT_EQ(query(sent("reports/period").back()), "basis=accrual&from=2026-11-15&to=2026-12-09");
    // A new basis loads the same days.
    answerPeriod(period("2026-11-15", "2026-12-09"));
    host.settle();
    host.find(by::testId("basis-picker")).select("By payment date");
    // Appearing, "Show" and the basis make three. Unlike a date, a basis is complete once picked,
    // so it loads without "Show".
    EXPECT_EQ(loads(), 3u);
    EXPECT_EQ(query(sent("reports/period").back()), "basis=cash&from=2026-11-15&to=2026-12-09");
}

TEST_F(ReportsViews, OverdueIsBadOnlyAboveZeroAndTheCardsStackWhenTheyDoNotFit) {
    auto report = period();
    // Zero is the edge of the rule: no overdue money keeps the ordinary ink, and a single cent,
    // set below, turns the figure to the bad colour.
    report.totals.overdue = 0;
    answerPeriod(report);
    auto& host = show();
    EXPECT_EQ(host.find(by::text(model->money(0))).color(), "ink");
    report.totals.overdue = 1;
    // Goes straight into the model, so the screen redraws without a second load.
    model->report = report;
    host.settle();
    EXPECT_EQ(host.find(by::text(model->money(1))).color(), "badText");
    EXPECT_EQ(host.find(by::text(model->money(report.totals.paidThisMonth))).color(), "ink");
    const auto cards = host.find(by::testId("cards"));
    EXPECT_EQ(cards.children().at(0).kind(), ui::Kind::HStack);
    // Selects the second of the two card layouts by hand, so the test does not depend on text
    // widths or a window size. Choice 0 is the row checked above and choice 1 the stack.
    const_cast<ui::Instance&>(cards.instance()).setFittingChoice(1);
    host.settle();
    // Looked up again because the layout has changed: the child found before belonged to the row.
    const auto stacked = host.find(by::testId("cards")).children().at(0);
    EXPECT_EQ(stacked.kind(), ui::Kind::VStack);
    EXPECT_EQ(stacked.props<ui::StackProps>().spacing, 10);
}

TEST_F(ReportsViews, WithoutTheEndOfDayOfferTheOwedSectionFollowsTheCards) {
    auto report = period();
    report.can.endOfDay = false;
    answerPeriod(report);
    auto& host = show();
    EXPECT_FALSE(host.has(by::testId("end-of-day-link")));
    EXPECT_TRUE(host.has(by::text("Owed by age")));
}

TEST_F(ReportsViews, WideTheEndOfDayReplacesTheReportsAndGoingBackReloadsAPreset) {
    answerPeriod(period());
    answerDay(endOfDay());
    auto& host = show();
    host.find(by::testId("end-of-day-link")).tap();
    EXPECT_TRUE(host.has(by::testId("reports-back")));
    EXPECT_FALSE(host.has(by::testId("period")));
    EXPECT_TRUE(host.has(by::text("End of day \u00B7 Wed, Dec 9")));
    EXPECT_EQ(dayLoads(), 1u);
    EXPECT_EQ(query(sent("reports/end-of-day").at(0)), "") << "the link passes no day";
    // The reports appear anew on going back, and with a preset chosen that means a fresh load: the
    // second.
    host.find(by::testId("reports-back")).tap();
    EXPECT_TRUE(host.has(by::testId("period")));
    EXPECT_EQ(loads(), 2u);
    // A custom period on the shown basis waits for "Show" when coming back.
    host.find(by::testId("period-picker")).select("Choose dates");
    host.find(by::testId("end-of-day-link")).tap();
    // The days are custom and the held report is on the same basis, so coming back sends nothing
    // and the count stays at two.
    host.find(by::testId("reports-back")).tap();
    EXPECT_EQ(loads(), 2u);
}

TEST_F(ReportsViews, NarrowTheEndOfDayIsAPageOfItsOwn) {
    answerPeriod(period());
    answerDay(endOfDay());
    auto& host = show(false);
    host.find(by::testId("end-of-day-link")).tap();
    EXPECT_TRUE(host.has(by::testId("end-of-day")));
    // The wide form's own back control must not appear here, since the navigation stack already
    // provides the way back.
    EXPECT_FALSE(host.has(by::testId("reports-back")));
    EXPECT_NE(host.dump().find("End of day"), std::string::npos);
    // The narrow order: how people paid, the drawer, taxes and the rest, who sold.
    EXPECT_EQ(headings(host.find(by::testId("end-of-day"))),
              (std::vector<std::string>{"How people paid", "Cash drawer", "Taxes and the rest", "Who sold"}));
}

TEST_F(ReportsViews, AFailureIsSaidPastTheLastRowKeepsTheRowsAndGoesWithTheNextGoodRead) {
    answerPeriod(period());
    auto& host = show();
    // Taken before the failure and compared after it, so a note that pushed in above the rows or
    // replaced one of them would be noticed.
    const auto rows = rowTexts(host);
    answer("reports/period", refusal(400, "bad_request"));
    host.find(by::testId("period-picker")).select("This year");
    EXPECT_TRUE(host.has(by::text("Paid this month")));
    ASSERT_TRUE(host.find(by::testId("problem-note")).has(by::button("Try again")));
    EXPECT_TRUE(
        host.find(by::testId("problem-note")).has(by::textContaining("That didn\u2019t go through.")));
    EXPECT_EQ(rowTexts(host), rows);
    answerPeriod(period());
    // The retry is the third request, after the first load and the failed preset. Its good answer
    // takes away both the note and its button.
    host.find(by::button("Try again")).tap();
    EXPECT_FALSE(host.has(by::button("Try again")));
    EXPECT_FALSE(host.has(by::textContaining("That didn\u2019t go through.")));
    EXPECT_EQ(loads(), 3u);
}

TEST_F(ReportsViews, ARefusalShowsOnlyTheRoleNoteAndShowingAgainAsksAgain) {
    answer("reports/period", refusal(403, "forbidden"));
    auto& host = show();
    EXPECT_TRUE(host.has(by::textContaining("Your role doesn\u2019t show reports.")));
    EXPECT_FALSE(host.has(by::testId("period")));
    // Mounting an empty view takes the screen down, so the next show() is a new appearance on the
    // same model. An earlier refusal does not stop it from asking: the count goes to two.
    mount(ui::Empty());
    show();
    EXPECT_EQ(loads(), 2u);
}

TEST_F(ReportsViews, WithoutABusinessOnlyThePeriodPanelShows) {
    // The model is replaced before anything is mounted, so the screen never sees the one with a
    // business and has nothing to load.
    model = make(std::nullopt);
    auto& host = show();
    EXPECT_TRUE(host.has(by::testId("period")));
    EXPECT_FALSE(host.has(by::kind(ui::Kind::Spinner)));
    EXPECT_FALSE(host.has(by::testId("cards")));
    EXPECT_EQ(loads(), 0u);
}

TEST_F(ReportsViews, TheSalesScreensReportsTabShowsTheDemoPeriod) {
    onDecember9();
    auto sales = std::make_shared<SalesModel>(client, "org-1", "America/Toronto", "CAD", nullptr,
                                              std::make_shared<demo::Ledger>());
    // The locale is set before the demo and the view, because the texts looked for below are the
    // English ones.
    sales->reports()->locale = text::Locale("en_US");
    sales->showDemo();
    sales->tab = SalesModel::Tab::reports;
    auto& host = mount(SalesView{sales, webPage});
    EXPECT_TRUE(host.has(by::text("Dec 1 to Dec 9, 2026")));
    EXPECT_TRUE(host.has(by::text("Harbourfront Couriers")));
    EXPECT_TRUE(host.has(by::text("Lena Ortiz")));
    EXPECT_TRUE(host.has(by::text("GST")));
    EXPECT_TRUE(host.has(by::text("PST")));
    EXPECT_TRUE(host.has(by::text("Lists and records")));
    EXPECT_TRUE(sent("reports/period").empty()) << "the demo sends nothing";
}

// The sections.

TEST_F(ReportsViews, OwedShowsEachCurrencyWithItsOwnTotalAndLateLinesInTheBadColour) {
    auto report = period();
    // A copy of the first currency's block with one unnamed customer. Its amounts stay as they
    // were, so the same 1,456.00 shows once in dollars and once in euros, and the two lines can be
    // told apart by their sign.
    auto second = report.owed.currencies.at(0);
    second.currency = "EUR";
    second.customers.resize(1);
    second.customers[0].name = "";
    report.owed.currencies.push_back(second);
    answerPeriod(report);
    auto& host = show();
    EXPECT_EQ(host.count(by::text("All customers")), 2u);
    EXPECT_TRUE(host.has(by::text("No name")));
    EXPECT_TRUE(host.has(by::text("Unpaid invoices as of today, Dec 9.")));
    // A line is muted only while all of it is still to come. One late part is enough to colour the
    // whole line, as the totals line below shows with its mix of both.
    EXPECT_EQ(host.find(by::text("Not due yet CA$1,456.00")).color(), "muted");
    EXPECT_EQ(host.find(by::text("1\u201330 days CA$310.00")).color(), "badText");
    EXPECT_EQ(host.find(by::text("Not due yet \u20AC1,456.00")).color(), "muted");
    EXPECT_EQ(host.find(by::text("Not due yet CA$2,128.00 \u00B7 1\u201330 days CA$310.00")).color(),
              "badText");

    // With no currency left the section shows a sentence instead of rows, and the download stays
    // on offer.
    report.owed.currencies.clear();
    model->report = report;
    host.settle();
    EXPECT_TRUE(host.has(by::text("Nothing is owed right now.")));
    EXPECT_TRUE(host.has(by::label("Download owed by age as a spreadsheet")));
}

TEST_F(ReportsViews, TaxShowsABlockPerRowATotalForTwoAndOnlyFiguresThatAreThere) {
    auto report = period("2026-12-01", "2026-12-09", "cash");
    answerPeriod(report);
    // Matches the basis of the answer being served, so the picker and the shown report start out
    // in agreement.
    model->basis = "cash";
    auto& host = show();
    EXPECT_EQ(host.count(by::text("Total")), 1u);
    EXPECT_EQ(host.count(by::text("Credit notes")), 2u) << "the PST row and the total";
    EXPECT_EQ(host.count(by::text("Bad debts")), 0u);
    EXPECT_TRUE(host.has(by::text("Tax on the money you received, Dec 1 to Dec 9, 2026.")));
    // The note follows the shown report while the other basis loads.
    answer("reports/period", Step::json(200, periodJSON()).after(1));
    // The picker shows the new choice at once, but the sentence must describe the figures on the
    // screen, which are still on the old basis until the answer arrives a second later.
    host.find(by::testId("basis-picker")).select("By invoice date");
    EXPECT_EQ(host.find(by::testId("basis-picker")).selectedOption(), "By invoice date");
    EXPECT_TRUE(host.has(by::text("Tax on the money you received, Dec 1 to Dec 9, 2026.")));
    host.advance(rt::secs(1));
    EXPECT_TRUE(
        host.has(by::text("Tax on invoices dated Dec 1 to Dec 9, 2026, with credit notes and bad debts.")));

    // With a single row a total would only repeat it, so none is drawn and "Tax charged" appears
    // once.
    report.tax.rows.resize(1);
    // Bad debts and recoveries share one line showing their sum. 40 and -40 make 0, and a figure
    // of zero gets no line.
    report.tax.rows[0].badDebtTax = 40;
    report.tax.rows[0].recoveryTax = -40;
    model->report = report;
    host.settle();
    EXPECT_EQ(host.count(by::text("Total")), 0u);
    EXPECT_EQ(host.count(by::text("Tax charged")), 1u);
    EXPECT_EQ(host.count(by::text("Bad debts")), 0u) << "the two figures cancel";

    // The basis picker has to stay when there are no rows, since the other basis may well have
    // some.
    report.tax.rows.clear();
    model->report = report;
    host.settle();
    EXPECT_TRUE(host.has(by::text("No tax in this period.")));
    EXPECT_TRUE(host.has(by::testId("basis-picker")));
    EXPECT_TRUE(host.has(by::label("Download the tax summary as a spreadsheet")));
}

TEST_F(ReportsViews, DownloadsOpenTheShownPeriodsPagesInTheBrowserAndOnlyHttps) {
    // Records the calls made to it, so the test can read which addresses would have been opened.
    auto workspace = std::make_shared<platform::FakeWorkspace>("tandro.desktop");
    workspace->setHandler("https", "firefox-esr.desktop");
    auto options = window();
    // The browser is handed over through the host's environment, which has to be complete before
    // the view is mounted with these options.
    options.environment.set(browserEnvironment,
                            std::make_shared<const Browser>(
                                workspace, std::make_shared<app::OffMain>(app::OffMain::workspaceLabel)));
    auto report = period();
    report.can.accounting = false;
    answerPeriod(report);
    auto& host = show(true, options);
    EXPECT_FALSE(host.has(by::text("For your accounting app")));
    EXPECT_TRUE(host.has(by::text("Export records")));
    host.find(by::label("Download the invoices list")).tap();
    host.find(by::label("Export records for this period")).tap();
    // Opening goes through app::OffMain and need not be done when the tap returns, so the world is
    // run until idle first. Lookups of a handler are skipped: only calls that would open something
    // count.
    const auto opened = [&] {
        world.runUntilIdle();
        std::vector<std::string> urls;
        for (const auto& call : workspace->calls())
            if (call.kind != platform::FakeWorkspace::Call::Kind::lookup)
                urls.push_back(call.url);
        return urls;
    };
    EXPECT_EQ(opened(),
              (std::vector<std::string>{
                  "https://app.example.com/sales/reports/csv?from=2026-12-01&to=2026-12-09&report=invoices",
                  "https://app.example.com/sales/reports/export?from=2026-12-01&to=2026-12-09"}));

    // An address that is not https (nor this machine's) is never opened.
    mount(ExportButton{"Export", "Export records for this period",
                       "http://app.example.com/sales/reports/export"});
    host.find(by::label("Export records for this period")).tap();
    // Still the two addresses from before: tapping the plain http button added none.
    EXPECT_EQ(opened().size(), 2u);
    EXPECT_EQ(host.find(by::label("Export records for this period")).hint(), "Opens in your browser");
}

// The end of day.

TEST_F(ReportsViews, WideTheSectionsStandInTwoColumns) {
    answerDay(endOfDay());
    auto& host = showDay(true);
    // From the payments section, the first parent is its column and the second the row holding
    // both columns.
    const auto columns = host.find(by::testId("day-paid")).parent()->parent();
    ASSERT_TRUE(columns);
    EXPECT_EQ(columns->kind(), ui::Kind::HStack);
    // The wide order differs from the narrow one: reading down the left column gives payments and
    // then sellers, while the drawer, second on a narrow page, closes the right column.
    EXPECT_EQ(headings(columns->children().at(0)), (std::vector<std::string>{"How people paid", "Who sold"}));
    EXPECT_EQ(headings(columns->children().at(1)),
              (std::vector<std::string>{"Taxes and the rest", "Cash drawer"}));
}

TEST_F(ReportsViews, TheHeaderNamesTheRegistersAndOffersOnlyThePastFromToday) {
    answerDay(endOfDay());
    auto& host = showDay();
    EXPECT_TRUE(host.has(by::text("In person \u00B7 Front counter and Workshop")));
    EXPECT_TRUE(host.has(by::label("Day before")));
    EXPECT_FALSE(host.has(by::label("Day after")));
    // Now the held day is one before today, so the way forward opens. Clearing the registers at
    // the same time leaves the header without names and without the separating dot.
    auto day = endOfDay("2026-12-08", "2026-12-09");
    day.registers.clear();
    model->endOfDay = day;
    host.settle();
    EXPECT_TRUE(host.has(by::text("In person")));
    EXPECT_TRUE(host.has(by::label("Day after")));
}

TEST_F(ReportsViews, WhileAnotherDayLoadsTheButtonsWaitAndTheDayStays) {
    answerDay(endOfDay());
    auto& host = showDay();
    answer("reports/end-of-day", Step::json(200, endOfDayJSON("2026-12-08")).after(1));
    host.find(by::label("Day before")).tap();
    // Both the old title and a disabled button are expected while the answer is on its way, so a
    // second tap cannot start another move from a day about to change.
    EXPECT_FALSE(host.find(by::label("Day before")).enabled());
    EXPECT_TRUE(host.has(by::text("End of day \u00B7 Wed, Dec 9")));
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::text("End of day \u00B7 Tue, Dec 8")));
    EXPECT_TRUE(host.find(by::label("Day after")).enabled());
    EXPECT_EQ(query(sent("reports/end-of-day").back()), "day=2026-12-08");
    // A failed move says its note past the last row of the day still shown, moving none of its rows.
    const auto rows = rowTexts(host);
    answer("reports/end-of-day", refusal(400, "bad_request"));
    host.find(by::label("Day before")).tap();
    EXPECT_TRUE(
        host.find(by::testId("problem-note")).has(by::textContaining("That didn\u2019t go through.")));
    EXPECT_EQ(rowTexts(host), rows);
    EXPECT_TRUE(host.has(by::text("End of day \u00B7 Tue, Dec 8")));
    // A failure must release the buttons too, or the person could not try the move again.
    EXPECT_TRUE(host.find(by::label("Day before")).enabled());
}

TEST_F(ReportsViews, AnEmptyDaySaysSoUnderBothListsAndInTheSummary) {
    auto day = endOfDay();
    // Payments, sellers and the count are emptied separately because each feeds its own text;
    // together they give the sentence three times.
    day.paid.clear();
    day.sellers.clear();
    day.count = 0;
    answerDay(day);
    auto& host = showDay();
    EXPECT_EQ(host.count(by::text("No in-person sales on this day.")), 3u);
}

TEST_F(ReportsViews, PaymentsSellersAndTheDrawerShowWhatTheDayHolds) {
    auto day = endOfDay();
    // Zero tips leave the tips part out of a payment's line.
    day.paid[2].tips = 0;
    // A seller without a name still gets a row, labelled "Not recorded", so the money stays
    // visible.
    day.sellers[1].name = std::nullopt;
    answerDay(day);
    auto& host = showDay();
    EXPECT_TRUE(host.has(by::text("1 sale")));
    EXPECT_TRUE(host.has(by::text("12 sales \u00B7 includes CA$18.60 tips")));
    EXPECT_TRUE(host.has(by::text("Not recorded")));
    EXPECT_TRUE(host.has(by::text("GST collected")));
    EXPECT_TRUE(host.has(by::text("Maya: \u201CGave change from the tip jar\u201D")));
    const auto status = host.find(by::testId("drawer-status"));
    EXPECT_EQ(status.find(by::text("Short")).color(), "warnText");
    // The amount is written without its sign, because the word "Short" already says which way it
    // goes.
    EXPECT_TRUE(status.has(by::text("CA$5.00")));
    EXPECT_TRUE(host.has(by::label("Count the drawer")));

    // A drawer that matches shows only the words "Just right", with no amount beside them, hence
    // the single text. Without the name of who counted, the note is introduced by "Note:".
    day.drawer.difference = 0;
    day.drawer.countedBy = std::nullopt;
    model->endOfDay = day;
    host.settle();
    EXPECT_EQ(host.find(by::text("Just right")).color(), "okText");
    EXPECT_EQ(host.find(by::testId("drawer-status")).count(by::kind(ui::Kind::Text)), 1u);
    EXPECT_TRUE(host.has(by::text("Note: \u201CGave change from the tip jar\u201D")));

    // Not counted is a state of its own: no counted row and no status, but a sentence saying what
    // to do. Whether the count button shows depends on canCount alone, and printing stays
    // available.
    day.drawer.counted = std::nullopt;
    day.drawer.difference = std::nullopt;
    day.drawer.note = std::nullopt;
    day.canCount = false;
    model->endOfDay = day;
    host.settle();
    EXPECT_FALSE(host.has(by::text("Counted")));
    EXPECT_FALSE(host.has(by::testId("drawer-status")));
    EXPECT_TRUE(
        host.has(by::text("Not counted yet. Count it at closing to see if it\u2019s short or over.")));
    EXPECT_FALSE(host.has(by::label("Count the drawer")));
    EXPECT_TRUE(host.has(by::label("Print or email this day\u2019s report")));
}

TEST_F(ReportsViews, ShowingAgainReloadsTodayButNotAChosenDay) {
    answerDay(endOfDay());
    showDay();
    mount(ui::Empty());
    showDay();
    EXPECT_EQ(dayLoads(), 2u);
    // No day chosen means today, whose figures can still grow, so appearing again reloaded it.
    // With a day set the held report is kept. Only the chosen day is changed here, not the report.
    model->day = std::string("2026-12-08");
    mount(ui::Empty());
    showDay();
    EXPECT_EQ(dayLoads(), 2u);
}

TEST_F(ReportsViews, WithoutABusinessTheDayIsAnEmptyState) {
    model = make(std::nullopt);
    auto& host = showDay();
    // The early return still marks the day as loaded; without that the screen would keep its
    // spinner with no request ever on the way.
    EXPECT_TRUE(model->dayLoaded.peek());
    EXPECT_FALSE(host.has(by::kind(ui::Kind::Spinner)));
    EXPECT_FALSE(host.has(by::button("Try again")));
    EXPECT_EQ(dayLoads(), 0u);
}

TEST_F(ReportsViews, ARefusedDayShowsTheRoleNote) {
    answer("reports/end-of-day", refusal(403, "forbidden"));
    auto& host = showDay();
    EXPECT_TRUE(host.has(by::textContaining("Your role doesn\u2019t show the day\u2019s money.")));
}

TEST_F(ReportsViews, InDemoTheDayButtonsChangeNothing) {
    onDecember9();
    // The demo is in place before the view appears, so neither appearing nor the tap on "Day
    // before" sends a request, and the title stays on the demo's day.
    model->showDemo();
    auto& host = showDay();
    host.find(by::label("Day before")).tap();
    EXPECT_TRUE(host.has(by::text("End of day \u00B7 Wed, Dec 9")));
    EXPECT_TRUE(transport->requests().empty());
}

} // namespace
